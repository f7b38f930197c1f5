// The Races page's federation actions on the selected race: "Combine…" it with other
// clubs' races (preview and print, export, publish with the web results), lock and unlock
// its results, print its audit trail.
#include "frm_race.h"

#include "combine_workflow.h"
#include "combined_export.h"
#include "db_error.h"
#include "prompter.h"
#include "publish_action.h"
#include "race_lock.h"
#include "report_sources.h"
#include "result_export.h"

#include <QDir>
#include <QFileInfo>

using namespace club;

// Asks for the other clubs' folders, combines their results for this race, and previews the
// combined result. Export and publishing are then offered as separate, optional steps.
void TfrmRace::combineRace(const SelectedRace& race) {
    // Each other club is chosen by its connection file, the LCXS.udl of its club folder.
    QStringList folders;
    // An empty file name from a cancelled dialog ends the loop, and so does declining another
    // club. Each chosen file adds its folder.
    for (;;) {
        const QString udl = context_.prompter->openFileName(QStringLiteral("Club folders (LCXS.udl)|LCXS.udl"));
        if (udl.isEmpty()) break;
        folders.append(QFileInfo(udl).absolutePath());
        if (!context_.prompter->question(QStringLiteral("Add another club ?"))) break;
    }
    // With no folder chosen, nothing is combined.
    if (folders.isEmpty()) return;
    federation::CombineOutcome outcome;
    try {
        outcome = federation::CombineWithFolders(*context_.dm, context_.paths.clubDir, folders, race.liberCode,
                                                 race.liberDate);
    } catch (const DbError& e) {
        report(e.message());
        return;
    }
    // A combine that fails without a DbError carries its own message, which is shown as it is.
    if (!outcome.ok) {
        context_.prompter->message(outcome.error);
        return;
    }
    try {
        const reports::TfrmPrtCombined form(federation::CombinedPrintInput(*context_.dm, outcome.result));
        // Without a viewer the preview is skipped, but export and publishing are still offered.
        if (viewer_) viewer_(form, this);
    } catch (const DbError& e) {
        report(e.message());
        return;
    }
    // A cancelled save dialog skips the export. An export error is shown, and the publish question
    // still follows.
    const QString chosen = context_.prompter->saveFileName(QStringLiteral("Excel files (*.xlsx)|*.xlsx"));
    if (!chosen.isEmpty()) {
        QString error;
        if (!federation::ExportCombinedResult(ExportFileName(chosen), outcome.result, &error))
            context_.prompter->message(error);
    }
    if (context_.prompter->question(QStringLiteral("Publish the combined result with the web results ?")))
        web::PublishCombinedFromPage(context_, outcome.result, this);
}

void TfrmRace::lockResults(const SelectedRace& race) {
    try {
        // The lock always records this fixed reason, and the outcome's message is always shown.
        const federation::LockOutcome out =
            federation::LockRace(*context_.dm, race.liberCode, race.liberDate, QStringLiteral("locked on the Races page"));
        context_.prompter->message(out.message);
    } catch (const DbError& e) {
        report(e.message());
    }
}

void TfrmRace::unlockResults(const SelectedRace& race) {
    // The prompt names the race by its race code.
    const QString reason = context_.prompter->text(
        QStringLiteral("Why are the results of %1 unlocked ?").arg(RaceCodeFor(race.liberCode, race.liberDate)));
    if (reason.isEmpty()) return;   // cancelled: they stay locked
    try {
        const federation::LockOutcome out = federation::UnlockRace(*context_.dm, race.liberCode, race.liberDate, reason);
        context_.prompter->message(out.message);
    } catch (const DbError& e) {
        report(e.message());
    }
}

void TfrmRace::printAuditTrail(const SelectedRace& race) {
    try {
        // The audit trail is built from the race's code, date and site name. It is shown only when
        // a viewer is set.
        const reports::TfrmPrtAuditTrail form(
            reports::auditTrailOf(*context_.dm, race.liberCode, race.liberDate, race.liberSite));
        if (viewer_) viewer_(form, this);
    } catch (const DbError& e) {
        report(e.message());
    }
}
