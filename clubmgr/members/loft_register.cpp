/*
 * Writes the loft register. saveLoft checks the required fields, then in one transaction either
 * updates an edited loft or inserts a new one with a distance row per liberation site. deleteLoft
 * removes a loft's pigeons, row and distance rows the same way. Each return before commit() leaves
 * its transaction uncommitted, which is how every refusal writes nothing.
 */
#include "loft_register.h"

#include "db_transaction.h"
#include "distance_table.h"
#include "dm_lcxs.h"
#include "pigeon_codes.h"
#include "pigeon_table.h"
#include "site_table.h"

namespace members {

LoftSaveResult saveLoft(TdmLCXS& dm, LoftRow loft, const QDateTime& now, const std::optional<LoftRow>& editing)
{
    LoftSaveResult result;
    // This check runs before the transaction opens, so an empty number or name never reaches the
    // database.
    if (loft.loftNo.isEmpty() || loft.loftName.isEmpty()) {
        result.message = QStringLiteral("Set new Member find data entry error !");
        return result;
    }
    loft.notes = withoutLineBreaks(loft.notes);
    DbTransaction tx(dm);
    // The stored row is read inside the transaction, so the existence check and the write that
    // depends on it belong to the same transaction.
    const std::optional<LoftRow> stored = findLoft(dm, loft.loftNo);
    if (editing) {
        if (!stored) {
            result.changedElsewhere = true;
            result.message = QStringLiteral("Loft %1 was deleted by another program since you opened it; nothing "
                                            "was saved.")
                                 .arg(loft.loftNo);
            return result;
        }
        if (!updateLoft(dm, loft, *editing, now)) {
            result.changedElsewhere = true;
            result.message = QStringLiteral("Loft %1 was changed by another program since you opened it; nothing "
                                            "was saved. Its current values are shown again.")
                                 .arg(loft.loftNo);
            return result;
        }
    } else {
        // A number already stored is refused, and the message names the existing loft, e.g. "Loft
        // number A12 already exists (North Loft) !".
        if (stored) {
            result.message =
                QStringLiteral("Loft number %1 already exists (%2) !").arg(loft.loftNo, stored->loftName);
            return result;
        }
        insertLoft(dm, loft, now);
        // One distance row per site code; a club with three sites gets three rows for the new
        // loft.
        for (const QString& site : selectSiteCodes(dm))
            insertLoftDistanceRow(dm, site, loft.loftNo);
        result.inserted = true;
    }
    tx.commit();
    result.saved = true;
    return result;
}

QString deleteLoftQuestion(int pigeonCount)
{
    return QStringLiteral("This Loft has %1 pigeon records, Do you want delete all data ?").arg(pigeonCount);
}

void deleteLoft(TdmLCXS& dm, const QString& loftNo, bool withPigeons)
{
    // One transaction: a failure (or the program stopped) midway leaves the loft, its
    // pigeons and its distance rows all there.
    DbTransaction tx(dm);
    // Pigeons go first when asked for, then the loft row, then its distance rows, all before the
    // one commit.
    if (withPigeons)
        deleteLoftPigeons(dm, loftNo);
    deleteLoftRow(dm, loftNo);
    deleteLoftDistanceRows(dm, loftNo);
    tx.commit();
}

}  // namespace members
