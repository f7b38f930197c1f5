/*
 * Wraps one named Qt SQLite connection for a file other than the club database. The constructor
 * registers it under a unique name, sets a ten-second busy time-out (and read-only mode when
 * asked) and opens it, keeping the driver's error text on failure. db() looks the connection up by
 * name without reopening it, and the destructor closes and removes it.
 */
#pragma once

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// A private SQLite connection for files that are not the club's open database (backups,
// copies), closed and forgotten when it goes.
class SideConnection {
public:
    SideConnection(const QString& path, bool readOnly)
    {
        // The atomic counter makes names clubfile_0, clubfile_1 and so on, so two wrappers never
        // share one registered connection, even across threads.
        static QAtomicInt counter;
        name_ = QString("clubfile_%1").arg(counter.fetchAndAddOrdered(1));
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name_);
        db.setDatabaseName(path);
        db.setConnectOptions(readOnly ? "QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000" : "QSQLITE_BUSY_TIMEOUT=10000");
        ok_ = db.open();
        if (!ok_)
            error_ = db.lastError().text();
    }
    ~SideConnection()
    {
        {
            // The handle lives in its own block so it is gone before removeDatabase, which expects
            // no handle to the connection still in use.
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    SideConnection(const SideConnection&) = delete;
    SideConnection& operator=(const SideConnection&) = delete;
    bool ok() const { return ok_; }
    const QString& error() const { return error_; }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
    bool ok_ = false;
    QString error_;
};
