/*
 * Runs runStartupBackup on a QThread with its own TdmLCXS connection, built from a copy of the
 * club's settings. Progress is sent back to this object's thread as queued percent signals, only
 * when the whole percent changes. The callback's return value lets stop() end the copy through
 * stop_. The thread's finished signal is passed on as finished.
 */
#include "startup_backup_job.h"

#include "dm_lcxs.h"

#include <QThread>

StartupBackupJob::StartupBackupJob(const ConnectionSettings& club, const ClubPaths& paths, QObject* parent)
    : QObject(parent), club_(club), paths_(paths)
{
}

StartupBackupJob::~StartupBackupJob()
{
    stop();
}

void StartupBackupJob::start()
{
    // thread_ is never cleared, so a second call does nothing, even after the job has finished.
    if (thread_)
        return;
    thread_ = QThread::create([this] {
        ConnectionSettings own = club_;
        // A server connection only reads (the window's has brought the club up to date). A
        // SQLite one stays a plain seat: VACUUM INTO refuses a query-only connection.
        own.readOnly = own.engine == DbEngine::PostgreSQL;
        TdmLCXS dm(own);
        if (!dm.isOpen()) {
            result_.ok = false;
            result_.error = dm.openError();
            return;
        }
        int shown = -1;
        result_ = runStartupBackup(dm, paths_, QDateTime::currentDateTime(), [this, &shown](qint64 done, qint64 total) {
            // For example, 1234 of 5000 rows gives 24. A total of zero gives 0.
            const int percent = total > 0 ? int(done * 100 / total) : 0;
            if (percent != shown) {
                shown = percent;
                // The emit is queued so it runs on this object's thread, not on the worker.
                QMetaObject::invokeMethod(this, [this, percent] { emit progress(percent); }, Qt::QueuedConnection);
            }
            // Returns false once stop_ is set, which asks the copy to stop.
            return !stop_.load();
        });
    });
    thread_->setParent(this);
    connect(thread_, &QThread::finished, this, &StartupBackupJob::finished);
    thread_->start();
}

bool StartupBackupJob::isRunning() const
{
    return thread_ && thread_->isRunning();
}

void StartupBackupJob::stop()
{
    if (!thread_)
        return;
    stop_ = true;
    // The destructor calls stop, so the thread has ended before the members its lambda uses are
    // destroyed.
    thread_->wait();
}
