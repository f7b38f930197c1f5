#pragma once

#include "club_context.h"
#include "startup_backup.h"
#include "udl_file.h"

#include <QObject>

#include <atomic>

class QThread;

// The start-up backup off the window's thread, on a connection of its own, so the window
// works meanwhile (a PostgreSQL club of national size takes seconds to copy). Everything is
// written under temporary names and renamed into place, so stopping it (closing the program)
// leaves the backups as they were.
class StartupBackupJob : public QObject {
    Q_OBJECT
public:
    StartupBackupJob(const ConnectionSettings& club, const ClubPaths& paths, QObject* parent = nullptr);
    // Stops the copy and waits for the thread.
    ~StartupBackupJob() override;

    void start();
    bool isRunning() const;
    // Asks the copy to stop and waits until it has (at most one batch of rows).
    void stop();
    const StartupBackupResult& result() const { return result_; }

signals:
    // Percent of the rows copied (PostgreSQL; a SQLite copy is one step).
    void progress(int percent);
    void finished();

private:
    ConnectionSettings club_;
    ClubPaths paths_;
    QThread* thread_ = nullptr;
    std::atomic<bool> stop_{false};
    StartupBackupResult result_;
};
