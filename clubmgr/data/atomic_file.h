#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// File replacement that never leaves a half-written file under the final name: the data
// goes to a temporary file in the same folder, is flushed to disk, and is then renamed over
// the target in one step. A failure at any point removes the temporary file and leaves the
// target as it was.

// A fresh temporary name next to target ("<target>.<pid>-<n>.part").
QString temporaryNameFor(const QString& target);

// Temporary files that a run killed before its rename left behind ("<name>.<pid>-<n>.part"
// in folder, for each name that `ours` accepts, with SQLite's "-journal", "-wal" and "-shm"
// files beside them) are removed; a file whose writer may still
// be running is kept: one whose process is alive and started before the file last changed.
// Returns how many files were removed.
int removeStaleTemporaryFiles(const QString& folder, const std::function<bool(const QString& name)>& ours);
// The same for the temporary files of one target.
int removeStaleTemporaryFilesOf(const QString& target);

// Removes a temporary file and the companions SQLite may have made beside it (its rollback
// journal, write-ahead log and shared-memory index).
void removeTemporaryFile(const QString& tempPath);

// Renames tempPath over target (replacing it), after flushing tempPath to disk.
// On failure removes tempPath and its companions. Returns false with a reason in *error.
bool commitTemporaryFile(const QString& tempPath, const QString& target, QString* error);

// Copies source to target atomically; keepTime sets the copy's last-modification time to
// the source's, as a file copy on the club's original platform did.
bool copyFileAtomically(const QString& source, const QString& target, bool keepTime, QString* error);

// Sets a file's last-modification time.
bool setFileModificationTime(const QString& path, const QDateTime& time);

// Test hook: called with the temporary path just before it is renamed into place; a
// false return makes the operation fail there, as an interruption would.
void setBeforeCommitHookForTesting(std::function<bool(const QString& tempPath)> hook);
