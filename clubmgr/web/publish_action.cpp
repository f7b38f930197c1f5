#include "publish_action.h"

#include "club_ini.h"
#include "db_error.h"
#include "prompter.h"
#include "site_publish.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>

namespace club::web {

void PublishFromPage(const ClubContext& context, QWidget* parent)
{
    const QString ini = context.paths.iniFile();
    const QString folder = context.prompter->folderName(readIniValue(ini, QStringLiteral("Web"), QStringLiteral("PublishFolder")));
    if (folder.isEmpty()) return;

    QProgressDialog progress(QStringLiteral("Publishing the result site…"), QStringLiteral("Cancel"), 0, 1, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    PublishOutcome outcome;
    try {
        outcome = publishSite(*context.dm, folder, {}, [&progress](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
    } catch (const DbError& e) {
        outcome.error = QStringLiteral("The site was not published: %1").arg(e.message());
    }
    progress.close();
    if (outcome.ok) {
        writeIniValue(ini, QStringLiteral("Web"), QStringLiteral("PublishFolder"), folder);
        context.prompter->message(QStringLiteral("The result site of %1 race(s) is in %2.")
                                      .arg(outcome.races)
                                      .arg(QDir::toNativeSeparators(folder)));
    } else if (!outcome.cancelled)
        context.prompter->error(outcome.error);
    else
        context.prompter->message(outcome.error);
}

}  // namespace club::web
