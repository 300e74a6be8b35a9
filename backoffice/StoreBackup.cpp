#include "backoffice/StoreBackup.h"
#include "Db.h"
#include "Numbers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <QThread>
#include <cstdio>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

namespace korva::desk {

namespace {

// The file behind the open store connection.
QString storeFile(const QSqlDatabase& store)
{
    QSqlQuery q = sqlExec(store, "PRAGMA database_list");
    while (q.next())
        if (q.value(1).toString() == QLatin1String("main")) return q.value(2).toString();
    return {};
}

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

// A connection of our own to a file that is to be checked, read or (a scratch copy) prepared.
class RawDb {
public:
    explicit RawDb(const QString& file, bool writable = false)
    {
        const int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
            m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("无法打开");
            sqlite3_close(m_db);
            m_db = nullptr;
        } else {
            sqlite3_busy_timeout(m_db, 10000);
        }
    }
    ~RawDb() { sqlite3_close(m_db); }
    sqlite3* get() const { return m_db; }
    const QString& error() const { return m_error; }

    // The first column of every row of `sql` (one bound text), or nullopt with the error kept.
    std::optional<QStringList> column(const char* sql, const QString& bind = {})
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return std::nullopt;
        }
        const QByteArray b = bind.toUtf8();
        if (!bind.isNull()) sqlite3_bind_text(st, 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        QStringList out;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return std::nullopt;
        }
        return out;
    }

    // Runs one statement with bound texts; false with the error kept.
    bool exec(const char* sql, const QStringList& binds = {})
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return false;
        }
        for (int i = 0; i < binds.size(); ++i) {
            const QByteArray b = binds[i].toUtf8();
            sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return false;
        }
        return true;
    }

private:
    sqlite3* m_db = nullptr;
    QString m_error;
};

// An empty file of our own beside `file` for SQLite to write a copy into; "" when none can be made.
QString scratchBeside(const QString& file, const QString& what)
{
    const QFileInfo fi(file);
    QTemporaryFile tmp(fi.absoluteDir().filePath(QStringLiteral(".%1.%2.XXXXXX").arg(fi.fileName(), what)));
    tmp.setAutoRemove(false);
    if (!tmp.open()) return {};
    tmp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return tmp.fileName();
}

struct ScratchRemover {
    QString file;
    ~ScratchRemover() { QFile::remove(file); }
};

// The live store's serial counter when it is above the one in `copy`, else "". Read on a
// connection of its own, which sees the last committed state.
QString liveCounterAbove(const QString& storePath, RawDb& copy)
{
    RawDb live(storePath, true);
    const auto now = live.get() ? live.column("SELECT keyvalue FROM sysinfo WHERE infokey = 'lsh'") : std::nullopt;
    const auto then = copy.column("SELECT keyvalue FROM sysinfo WHERE infokey = 'lsh'");
    if (!now || now->isEmpty() || !then) return {};
    const auto liveValue = toInt(now->first());
    const auto copyValue = then->isEmpty() ? std::nullopt : toInt(then->first());
    if (!liveValue || (copyValue && *copyValue >= *liveValue)) return {};
    return QString::number(*liveValue);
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
        if (sameFile(target, storeFile(store))) return BackupResult::LiveStore;
        const QFileInfo fi(target);
        tmpPath = scratchBeside(fi.absoluteFilePath(), QStringLiteral("part"));
        if (tmpPath.isEmpty()) return BackupResult::Failed;
        // A snapshot of one moment, taken while the tills go on selling.
        sqlExec(store, "VACUUM INTO :f", {{":f", tmpPath}});
        flushToDisk(tmpPath);
        if (std::rename(QFile::encodeName(tmpPath).constData(), QFile::encodeName(fi.absoluteFilePath()).constData()) != 0) {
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
    if (sameFile(file, storeFile(store))) return QStringLiteral("正是当前使用的数据库");
    RawDb src(file);
    if (!src.get()) return src.error();
    const auto check = src.column("PRAGMA integrity_check");
    if (!check) return src.error();
    if (*check != QStringList{QStringLiteral("ok")}) return check->join(QLatin1Char('\n'));

    // Every table of the store, with every column it has here.
    QSqlQuery tables = sqlExec(store, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    QStringList names;
    while (tables.next()) names << tables.value(0).toString();
    tables.finish();
    for (const QString& t : names) {
        const auto have = src.column("SELECT name FROM pragma_table_info(?)", t);
        if (!have) return src.error();
        if (have->isEmpty()) return QStringLiteral("缺少数据表 %1").arg(t);
        const QSet<QString> haveSet(have->begin(), have->end());
        QSqlQuery cols = sqlExec(store, "SELECT name FROM pragma_table_info(:t)", {{":t", t}});
        while (cols.next())
            if (!haveSet.contains(cols.value(0).toString()))
                return QStringLiteral("数据表 %1 缺少列 %2").arg(t, cols.value(0).toString());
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
    try {
        out.reason = checkBackupFile(store, file);
        if (!out.reason.isEmpty()) {
            out.result = RestoreResult::NotAStore;
            return out;
        }
        // The store as it is now stays beside it, under a name the restore dialog lists.
        const QFileInfo live(storeFile(store));
        const QString safety = live.absoluteDir().filePath(
            QStringLiteral("%1-恢复前-%2.hdb").arg(live.completeBaseName(), QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss")));
        if (backupStore(store, safety) != BackupResult::Done) {
            out.reason = QStringLiteral("无法保存恢复前的数据");
            return out;
        }
        out.safetyCopy = safety;

        // The copy is restored from a scratch copy of the chosen file, which stays as it is.
        const QString scratch = scratchBeside(live.absoluteFilePath(), QStringLiteral("restore"));
        if (scratch.isEmpty()) {
            out.reason = QStringLiteral("无法在数据库所在的文件夹中建立临时文件");
            return out;
        }
        const ScratchRemover removeScratch{scratch};
        {
            RawDb chosen(file);
            if (!chosen.get() || !chosen.exec("VACUUM INTO ?1", {scratch})) {
                out.reason = chosen.error();
                return out;
            }
        }
        sqlite3* dest = rawHandle(store);
        RawDb src(scratch, true);
        if (!dest || !src.get()) {
            out.reason = src.error();
            return out;
        }
        sqlite3_backup* b = sqlite3_backup_init(dest, "main", src.get(), "main");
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
            // The serial counter never goes back: a till that drew its number before the restore
            // settles that order after it, and a counter taken back from the copy would hand the
            // same number out again. With the lock held, the store's last counter is final.
            const QString keep = liveCounterAbove(live.absoluteFilePath(), src);
            if (!keep.isEmpty() && !src.exec("UPDATE sysinfo SET keyvalue = ?1 WHERE infokey = 'lsh'", {keep})) {
                sqlite3_backup_finish(b);
                out.reason = src.error();
                return out;
            }
            rc = step(-1);
        }
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE) {
            out.reason = QString::fromUtf8(sqlite3_errstr(rc));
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
