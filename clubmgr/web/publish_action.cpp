/*
 * Runs a publishing of the result site from the Races page. It asks for a folder, prefilled with
 * the club ini's [Web] PublishFolder, then publishes with a progress window that can cancel, and
 * reports what happened. A PublishLocks on the stack is handed to publishSite as the request's
 * commit. Both public functions go through publishFromPage and differ only in the request and in
 * the callback that words a success.
 */
#include "publish_action.h"

#include "club_ini.h"
#include "combined_result.h"
#include "db_error.h"
#include "prompter.h"
#include "publish_lock.h"
#include "site_publish.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>

namespace club::web {
namespace {

// Asks for the folder, publishes `request` there with a progress window and tells the
// user; `done` makes the message of a publishing that succeeded.
void publishFromPage(const ClubContext& context, QWidget* parent, PublishRequest request,
                     const std::function<QString(const PublishOutcome&, const QString& folder)>& done)
{
    const QString ini = context.paths.iniFile();
    const QString folder = context.prompter->folderName(readIniValue(ini, QStringLiteral("Web"), QStringLiteral("PublishFolder")));
    // An empty folder name ends it here, and nothing is written or remembered.
    if (folder.isEmpty()) return;

    QProgressDialog progress(QStringLiteral("Publishing the result site…"), QStringLiteral("Cancel"), 0, 1, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // The total comes from publishSite, so the maximum is set again on each call. processEvents
    // keeps the window painted and Cancel clickable, and the callback returns false once Cancel
    // was pressed.
    request.progress = [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
    PublishLocks locks(*context.dm);
    request.commit = &locks;
    PublishOutcome outcome;
    // Only DbError is turned into an outcome; any other exception leaves this function.
    try {
        outcome = publishSite(*context.dm, folder, request);
    } catch (const DbError& e) {
        outcome.error = QStringLiteral("The site was not published: %1").arg(e.message());
    }
    progress.close();
    // The folder is remembered only after a success, and the lock note, if any, goes on its own
    // line after the message. A cancelled publishing is shown as a plain message rather than an
    // error.
    if (outcome.ok) {
        writeIniValue(ini, QStringLiteral("Web"), QStringLiteral("PublishFolder"), folder);
        QString text = done(outcome, QDir::toNativeSeparators(folder));
        if (!locks.note().isEmpty()) text += QLatin1Char('\n') + locks.note();
        context.prompter->message(text);
    } else if (!outcome.cancelled)
        context.prompter->error(outcome.error);
    else
        context.prompter->message(outcome.error);
}

}  // namespace

void PublishFromPage(const ClubContext& context, QWidget* parent)
{
    publishFromPage(context, parent, {}, [](const PublishOutcome& outcome, const QString& folder) {
        return QStringLiteral("The result site of %1 race(s) is in %2.").arg(outcome.races).arg(folder);
    });
}

void PublishCombinedFromPage(const ClubContext& context, const federation::CombinedResult& combined, QWidget* parent)
{
    PublishRequest request;
    request.combined = &combined;
    publishFromPage(context, parent, request, [&combined](const PublishOutcome& outcome, const QString& folder) {
        // value(0) gives a default SiteRace when nothing was published, so the folder part of the
        // text is then empty.
        return QStringLiteral("The combined result of %1 is in %2 (races/%3/combined.html).")
            .arg(combined.raceCode(), folder, outcome.published.value(0).folder);
    });
}

}  // namespace club::web
