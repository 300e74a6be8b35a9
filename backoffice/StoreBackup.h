#pragma once
// Backup and restore of the store database while the tills may be selling.
//
// A backup is a consistent copy made by SQLite itself (never a byte copy of the live file), written
// under a temporary name beside the target and renamed when whole. A restore checks the chosen
// file first, keeps a copy of the current store beside it, and then replaces the store's content
// through SQLite's backup API in one step, so every program sees the restored data at its next
// statement and a failure leaves the store as it was.
#include <QSqlDatabase>
#include <QString>

namespace korva::desk {

enum class BackupResult { Done, LiveStore, Failed };

// Copies the open store to `target`, replacing a file of that name only when the copy is whole.
// The store's own files (by any path) are refused as targets. Scratch files of earlier backups that
// were cut short in the target's folder are removed first. Fails when the connection's log is not
// the store's any more, before or after the copy is read: it would hold an older state.
BackupResult backupStore(const QSqlDatabase& store, const QString& target);

enum class RestoreResult { Done, Missing, NotAStore, Failed };

struct RestoreOutcome {
    RestoreResult result = RestoreResult::Failed;
    QString safetyCopy; // the copy of the store as it was before (set once it was made)
    QString reason;     // why the file was refused or the restore failed (for the log of a support call)
};

// Why `file` cannot be restored into `store`, or empty when it can: it must not be one of the store's
// own files (by any path: those are never opened outside SQLite's connection), and must be an SQLite database
// that passes integrity_check and holds every table of the store with its columns.
QString checkBackupFile(const QSqlDatabase& store, const QString& file);

// Replaces the content of the open store with the backup `file`. Fails, with the store as it was,
// when the connection's log is not the store's any more, before it starts or once the pages are
// written (they went into a log that the store no longer reads).
RestoreOutcome restoreStore(const QSqlDatabase& store, const QString& file);

} // namespace korva::desk
