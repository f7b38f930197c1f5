/*
 * Checks and writes the Setup page's settings in one database transaction, and makes the manual
 * "Back Now" backup. saveSetup checks the backup age with parseBackupDays before any transaction
 * opens, so a bad entry writes nothing. Inside the transaction it may add the club abbreviation to
 * the club list, then updates or replaces the settings row and sets the three federation options,
 * committing only after every write has succeeded. A DbError at any step skips the commit and
 * becomes a Failed result shown through the prompter. manualBackup names its file with
 * manualBackupFileName and reports the outcome.
 */
#include "setup_logic.h"

#include "club_options.h"
#include "club_queries.h"
#include "db_backup.h"
#include "db_transaction.h"
#include "dm_lcxs.h"
#include "prompter.h"

namespace {

// Empty is allowed and stored as empty; otherwise a whole number the column can hold.
bool parseBackupDays(const QString& text, QVariant* out)
{
    // Trimming makes " 7 " read as 7, and makes text of only spaces count as empty.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *out = QVariant();
        return true;
    }
    bool ok = false;
    // toInt fails on text such as "7.5" or "abc". "300" parses but is above 255, and "-1" is below
    // 0, so both are refused.
    const int days = t.toInt(&ok);
    if (!ok || days < 0 || days > 255)
        return false;
    *out = days;
    return true;
}

} // namespace

SetupSaveResult saveSetup(TdmLCXS& dm, const SetupForm& form, Prompter& prompter)
{
    // For empty text, days stays an invalid QVariant, and the row stores no age.
    QVariant days;
    if (!parseBackupDays(form.backupDaysText, &days)) {
        prompter.error(QString("'%1' is not a valid backup age: enter a whole number of days from 0 to 255. "
                               "Club data setup fail !").arg(form.backupDaysText));
        return SetupSaveResult::BadBackupDays;
    }
    try {
        // One transaction covers the club-list insert, the settings row and the options. The
        // DuplicateClub return and any thrown DbError both leave before tx.commit().
        DbTransaction tx(dm);
        if (form.clubListText == "Custom") {
            // "Custom" needs an abbreviation the list does not hold yet. An existing one stops the
            // save before anything is written.
            if (clubMapHasId(dm, form.clubAbbreviation)) {
                prompter.message("Club Abbrivation duplicate ! Club data setup fail !");
                return SetupSaveResult::DuplicateClub;
            }
            insertClubMap(dm, form.clubAbbreviation, form.clubName);
        } else if (!form.clubAbbreviation.trimmed().isEmpty() && !clubMapHasId(dm, form.clubAbbreviation)) {
            // The club's own abbreviation joins the club list too, so the Races page offers
            // it and a new club can save its first race without knowing about "Custom".
            insertClubMap(dm, form.clubAbbreviation,
                          form.clubName.trimmed().isEmpty() ? form.clubAbbreviation : form.clubName);
        }
        ClubDataRow row;
        row.associationCode = form.association;
        row.clubId = form.clubAbbreviation;
        row.clubName = form.clubName;
        row.street = form.street;
        row.city = form.city;
        row.postCode = form.postCode;
        row.language = form.language;
        row.mode = form.mode;
        row.dbBackupDays = days;
        SetupSaveResult result;
        // A row with this association and abbreviation is updated in place. Otherwise
        // replaceClubData writes the row, and the result is Replaced.
        if (clubDataExists(dm, form.association, form.clubAbbreviation)) {
            updateClubData(dm, row);
            result = SetupSaveResult::Updated;
        } else {
            replaceClubData(dm, row);
            result = SetupSaveResult::Replaced;
        }
        clubopt::setClubDistanceOnEllipsoid(dm, form.distanceOnEllipsoid);
        clubopt::setLockOnOfficial(dm, form.lockOnOfficial);
        clubopt::setLockOnPublish(dm, form.lockOnPublish);
        // The commit comes last, so the options and the row are stored together or not at all.
        tx.commit();
        return result;
    } catch (const DbError& e) {
        prompter.error(e.message());
        return SetupSaveResult::Failed;
    }
}

namespace {

QString withReason(const QString& text, const QString& reason)
{
    // The reason is trimmed before use. A reason of "  disk full " gives the text, a newline, then
    // "disk full". A blank reason leaves the text alone.
    return reason.trimmed().isEmpty() ? text : text + '\n' + reason.trimmed();
}

} // namespace

QString manualBackupFileName(const QString& chosenName, const QDate& today)
{
    // The date is added as two-digit year, month and day, so "Club" becomes "Club_" followed by
    // those six digits and ".Bak".
    return chosenName + "_" + today.toString("yyMMdd") + ".Bak";
}

bool manualBackup(TdmLCXS& dm, const QString& chosenName, const QDate& today, Prompter& prompter)
{
    QString error;
    // error receives backupDatabase's reason, which withReason then adds to the message.
    const bool ok = backupDatabase(dm, manualBackupFileName(chosenName, today), &error);
    // The described text first; the reason on a second line, so the secretary knows what to fix.
    prompter.message(ok ? QStringLiteral("backup was successful!") : withReason("backup failed, please retry!", error));
    return ok;
}
