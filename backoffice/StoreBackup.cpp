#include "backoffice/StoreBackup.h"
#include "Db.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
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

sqlite3* rawHandle(const QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// A read-only connection of our own to a file that is to be checked or read.
class RawDb {
public:
    explicit RawDb(const QString& file)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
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

private:
    sqlite3* m_db = nullptr;
    QString m_error;
};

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
        {
            // An empty file of our own beside the target: SQLite writes the copy into it.
            QTemporaryFile tmp(fi.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(fi.fileName())));
            tmp.setAutoRemove(false);
            if (!tmp.open()) return BackupResult::Failed;
            tmp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            tmpPath = tmp.fileName();
        }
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

        sqlite3* dest = rawHandle(store);
        RawDb src(file);
        if (!dest || !src.get()) {
            out.reason = src.error();
            return out;
        }
        // One step copies every page inside one write transaction of the store: all or nothing.
        sqlite3_backup* b = sqlite3_backup_init(dest, "main", src.get(), "main");
        if (!b) {
            out.reason = QString::fromUtf8(sqlite3_errmsg(dest));
            return out;
        }
        int rc = SQLITE_OK;
        for (int tries = 0; tries < 100; ++tries) {
            rc = sqlite3_backup_step(b, -1);
            if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
            QThread::msleep(100);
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
