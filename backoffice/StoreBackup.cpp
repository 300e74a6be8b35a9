#include "backoffice/StoreBackup.h"
#include "backoffice/ScratchFile.h"
#include "Db.h"
#include "Numbers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QVector>
#include <cstdio>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

namespace korva::desk {

namespace {

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

// A file that a backup must not replace nor a restore read: the open store, or any file SQLite
// keeps for the program's store and terminal file (opening one of those outside SQLite, or renaming
// over it, would cost the program its locks or its log). Decided from the names and inodes alone.
bool isLiveFile(const QSqlDatabase& store, const QString& file)
{
    return isStoreFile(file) || sameFile(file, dbFilePath(store));
}

// A backup that was cut short (the program ended in the middle of it) leaves its scratch file, and
// maybe the journal SQLite kept beside it. The next backup into that folder removes them: hidden
// files named as backups name their scratch files (".<name>.hdb.XXXXXX"), or as this one would.
void removeCutShortBackups(const QFileInfo& target)
{
    static const QRegularExpression backupScratch(QStringLiteral(R"(^\..+\.hdb\.[A-Za-z0-9]{6}(-journal)?$)"));
    const QRegularExpression ownScratch(QStringLiteral("^%1[A-Za-z0-9]{6}(-journal)?$")
                                            .arg(QRegularExpression::escape(QLatin1Char('.') + target.fileName() + QLatin1Char('.'))));
    const QDir folder = target.absoluteDir();
    for (const QString& f : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (backupScratch.match(f).hasMatch() || ownScratch.match(f).hasMatch()) QFile::remove(folder.filePath(f));
}

struct ScratchRemover {
    QString file;
    ~ScratchRemover() { QFile::remove(file); }
};

// The serial counter never goes back: a till that drew its number before a restore settles that
// order after it, and a counter taken back from the copy would hand the same number out again.
// Raises the counter in `copy` to the live store's, read on a connection of its own (which sees the
// last committed state), when that one is higher.
void keepLiveCounter(const QString& storePath, RawConnection& copy)
{
    const QString sql = QStringLiteral("SELECT keyvalue FROM sysinfo WHERE infokey = 'lsh'");
    const QStringList now = RawConnection(storePath, RawConnection::ReadWrite).column(sql);
    const QStringList then = copy.column(sql);
    if (now.isEmpty()) return;
    const std::optional<int> liveValue = toInt(now.first());
    if (!liveValue) return;
    const int live = *liveValue;
    if (!then.isEmpty()) {
        const std::optional<int> copyValue = toInt(then.first());
        if (copyValue && *copyValue >= live) return;
    }
    copy.exec(QStringLiteral("UPDATE sysinfo SET keyvalue = :v WHERE infokey = 'lsh'"), {{":v", QString::number(live)}});
}

void flushToDisk(const QString& file)
{
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) ::fsync(f.handle());
}

} // namespace

BackupResult backupStore(const QSqlDatabase& store, const QString& target)
{
    QString tmpPath;
    try {
        if (isLiveFile(store, target)) return BackupResult::LiveStore;
        // A connection whose log was lost under it reads an older state than the store's.
        if (!logStillOwn(store)) return BackupResult::Failed;
        const QFileInfo fi(target);
        removeCutShortBackups(fi);
        tmpPath = scratchBeside(fi.absoluteFilePath());
        if (tmpPath.isEmpty()) return BackupResult::Failed;
        // A snapshot of one moment, taken while the tills go on selling.
        sqlExec(store, "VACUUM INTO :f", {{":f", tmpPath}});
        if (!logStillOwn(store)) { // lost while it was read: the copy may be of that older state
            QFile::remove(tmpPath);
            return BackupResult::Failed;
        }
        flushToDisk(tmpPath);
        if (!replaceFile(tmpPath, fi.absoluteFilePath())) {
            QFile::remove(tmpPath);
            return BackupResult::Failed;
        }
        return BackupResult::Done;
    } catch (const DbError&) {
        if (!tmpPath.isEmpty()) QFile::remove(tmpPath);
        return BackupResult::Failed;
    }
}

QString checkBackupFile(const QSqlDatabase& store, const QString& file)
{
    if (!QFileInfo(file).isFile()) return QStringLiteral("不是文件");
    if (isLiveFile(store, file)) return QStringLiteral("正是当前使用的数据库的文件");
    // Every table of the store, with every column it has here.
    QVector<QPair<QString, QStringList>> tables;
    {
        QSqlQuery q = sqlExec(store, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        while (q.next()) tables.append({q.value(0).toString(), {}});
    }
    for (auto& [t, cols] : tables) cols = sqlColumn(store, "SELECT name FROM pragma_table_info(:t)", {{":t", t}});
    try {
        RawConnection src(file, RawConnection::ReadOnly);
        const QStringList check = src.column(QStringLiteral("PRAGMA integrity_check"));
        if (check != QStringList{QStringLiteral("ok")}) return check.join(QLatin1Char('\n'));
        for (const auto& [t, cols] : tables) {
            const QStringList have = src.column(QStringLiteral("SELECT name FROM pragma_table_info(:t)"), {{":t", t}});
            if (have.isEmpty()) return QStringLiteral("缺少数据表 %1").arg(t);
            const QSet<QString> haveSet(have.begin(), have.end());
            for (const QString& c : cols)
                if (!haveSet.contains(c)) return QStringLiteral("数据表 %1 缺少列 %2").arg(t, c);
        }
    } catch (const DbError& e) {
        return e.text();
    }
    return {};
}

RestoreOutcome restoreStore(const QSqlDatabase& store, const QString& file)
{
    RestoreOutcome out;
    if (!QFileInfo::exists(file)) {
        out.result = RestoreResult::Missing;
        return out;
    }
    if (!logStillOwn(store)) {
        out.reason = walLostText();
        return out;
    }
    try {
        out.reason = checkBackupFile(store, file);
        if (!out.reason.isEmpty()) {
            out.result = RestoreResult::NotAStore;
            return out;
        }
        // The store as it is now stays beside it, under a name the restore dialog lists.
        const QFileInfo live(dbFilePath(store));
        const QString safety = live.absoluteDir().filePath(
            QStringLiteral("%1-恢复前-%2.hdb").arg(live.completeBaseName(), QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss")));
        if (backupStore(store, safety) != BackupResult::Done) {
            out.reason = QStringLiteral("无法保存恢复前的数据");
            return out;
        }
        out.safetyCopy = safety;

        // The copy is restored from a scratch copy of the chosen file, which stays as it is.
        const QString scratch = scratchBeside(live.absoluteFilePath());
        if (scratch.isEmpty()) {
            out.reason = QStringLiteral("无法在数据库所在的文件夹中建立临时文件");
            return out;
        }
        const ScratchRemover removeScratch{scratch};
        RawConnection(file, RawConnection::ReadOnly).exec(QStringLiteral("VACUUM INTO :f"), {{":f", scratch}});
        sqlite3* dest = rawHandle(store);
        if (!dest) throw DbError(QStringLiteral("数据库没有打开"));
        RawConnection src(scratch, RawConnection::ReadWrite);
        sqlite3_backup* b = sqlite3_backup_init(dest, "main", src.handle(), "main");
        if (!b) {
            out.reason = QString::fromUtf8(sqlite3_errmsg(dest));
            return out;
        }
        // The first step takes the store's write lock and keeps it until the last page is copied,
        // so the replacement is all or nothing and no till writes in between.
        auto step = [&](int pages) {
            int rc = SQLITE_OK;
            for (int tries = 0; tries < 100; ++tries) {
                rc = sqlite3_backup_step(b, pages);
                if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
                QThread::msleep(100);
            }
            return rc;
        };
        int rc = step(1);
        if (rc == SQLITE_OK) {
            try {
                keepLiveCounter(live.absoluteFilePath(), src); // the lock is held: the counter is final
            } catch (const DbError&) {
                sqlite3_backup_finish(b);
                throw;
            }
            rc = step(-1);
        }
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE) {
            out.reason = QString::fromUtf8(sqlite3_errstr(rc));
            return out;
        }
        // The pages went into the connection's log, which the commit guard does not watch here: a
        // log lost meanwhile took them with it, and the store holds what it held.
        if (!logStillOwn(store)) {
            out.reason = walLostText();
            return out;
        }
        // The store keeps working in WAL mode for the tills.
        sqlExec(store, "PRAGMA journal_mode=WAL");
        out.result = RestoreResult::Done;
    } catch (const DbError& e) {
        out.reason = e.text();
    }
    return out;
}

} // namespace korva::desk
