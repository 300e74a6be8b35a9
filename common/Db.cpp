/*
 * Opens and keeps the named Qt SQLite connections to the store and to the configuration file
 * beside the program, and guards each against its write-ahead log being deleted or replaced while
 * it is open. openDb reuses a named connection while its URI still matches and its log is still
 * the one it opened; otherwise it closes it, refuses a missing file or one on a network file
 * system, opens with mode=rw, switches to WAL and checks that the file is a database, then hooks
 * every commit so that a commit becomes a rollback once the log at its path is another file. The
 * sql* helpers prepare and run statements through Qt and throw DbError, with the log guard's text
 * when the hook refused the commit. Transaction nests by a depth kept per connection name, so only
 * the outermost one issues BEGIN IMMEDIATE and COMMIT; RowStream, RawConnection and
 * ReadTransaction work on the engine's handle directly.
 */
#include "Db.h"
#include "Numbers.h"
#include "Prompt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>

#include <cmath>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace korva {

// The store's path; when empty, storeDb fills it with appDir() plus kStoreFile, and setAppDir
// empties it again.
QString ConnStr;

namespace {
// Cached with a trailing slash; filled at the first appDir() call.
QString g_appDir;
const QString kStoreConn = QStringLiteral("store");
const QString kConfConn = QStringLiteral("conf");
// When set, networkFileSystemName reports this file system type instead of asking the file system.
std::optional<qint64> g_fsTypeForTests;
// How many Transaction objects are open per connection name; nonzero means the outermost holds
// BEGIN IMMEDIATE. closeDb drops the entry.
QHash<QString, int> g_txDepth;

// The log a named connection writes into, as it was when the connection opened it.
struct WalWatch {
    QByteArray path;
    // Device and inode of the log when it was watched: stillOurs compares the file now at path
    // with them.
    dev_t dev = 0;
    ino_t ino = 0;
    bool tripped = false; // a commit was refused: the connection is opened anew at its next use

    // False when nothing is at the path any more or the path now leads to a file with another
    // device or inode.
    bool stillOurs() const
    {
        struct stat st {};
        return ::stat(path.constData(), &st) == 0 && st.st_dev == dev && st.st_ino == ino;
    }
};
// Filled by watchWal and emptied by closeDb; the shared_ptr keeps each WalWatch alive while the
// commit hook holds its raw pointer.
QHash<sqlite3*, std::shared_ptr<WalWatch>> g_walWatch; // by the connection's engine handle

// The engine's handle behind a driver (nullptr when it is not an open SQLite one).
sqlite3* driverHandle(const QSqlDriver* driver)
{
    const QVariant v = driver ? driver->handle() : QVariant();
    // The type name check makes a handle of any other driver read as nullptr instead of being
    // reinterpreted.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// Runs inside every commit of a watched connection; a non-zero answer turns it into a rollback.
int walCommitHook(void* arg)
{
    auto* w = static_cast<WalWatch*>(arg);
    if (w->stillOurs()) return 0;
    // Recorded so that failureText reports walLostText and openDb opens the connection anew at its
    // next use.
    w->tripped = true;
    return 1;
}

// Watches the log of a connection just opened: its first read opened the log (or made it), and the
// connection keeps it open until it closes. A store that is not in WAL mode has none to watch.
void watchWal(const QSqlDatabase& db)
{
    sqlite3* h = rawHandle(db);
    const char* wal = h ? sqlite3_filename_wal(sqlite3_db_filename(h, "main")) : nullptr;
    if (!wal) return;
    auto w = std::make_shared<WalWatch>();
    w->path = QByteArray(wal);
    struct stat st {};
    // A log that cannot be stat'ed gets no watch, so the connection runs without the hook.
    if (::stat(w->path.constData(), &st) != 0) return;
    w->dev = st.st_dev;
    w->ino = st.st_ino;
    g_walWatch.insert(h, w);
    // The pointer stays valid until closeDb removes the hook, since g_walWatch holds the
    // shared_ptr until then.
    sqlite3_commit_hook(h, walCommitHook, w.get());
}

// No transaction open on the connection and no statement of it stepping: it can be closed and
// opened anew without cutting any work short.
bool idle(const QString& connName, sqlite3* h)
{
    // The autocommit check also catches transactions begun outside Transaction, such as
    // ReadTransaction's BEGIN.
    if (g_txDepth.value(connName) != 0 || !sqlite3_get_autocommit(h)) return false;
    // A statement still stepping means a read is in progress on the connection.
    for (sqlite3_stmt* st = sqlite3_next_stmt(h, nullptr); st; st = sqlite3_next_stmt(h, st))
        if (sqlite3_stmt_busy(st)) return false;
    return true;
}

// The text of a failed statement: the refusal of the log guard when it refused the commit.
QString failureText(const QSqlDriver* driver, const QSqlError& error)
{
    // A driver without a handle gives nullptr, finds no watch, and the error's own text is used.
    const auto w = g_walWatch.value(driverHandle(driver));
    return w && w->tripped ? walLostText() : error.text();
}

QString withSlash(QString d)
{
    if (!d.endsWith('/')) d += '/';
    return d;
}
} // namespace

QString appDir()
{
    if (g_appDir.isEmpty()) g_appDir = withSlash(QCoreApplication::applicationDirPath());
    return g_appDir;
}

void setAppDir(const QString& dir)
{
    // The connections to the old folder are closed first, and ConnStr is emptied so that storeDb
    // derives the store's path from the new folder.
    closeAllDbs();
    g_appDir = withSlash(QDir(dir).absolutePath());
    ConnStr.clear();
}

QString confPath() { return appDir() + kConfFile; }

QString networkFileSystemOfType(qint64 fsType)
{
    // Maps the statfs f_type values listed here to a file system name; any other value, local
    // disks included, gives an empty string. Two values both map to AFS.
    switch (static_cast<quint32>(fsType)) {
    case 0x6969: return QStringLiteral("NFS");
    case 0x517B: return QStringLiteral("SMB");
    case 0xFF534D42: return QStringLiteral("CIFS");
    case 0xFE534D42: return QStringLiteral("SMB2");
    case 0x564C: return QStringLiteral("NCP");
    case 0x5346414F: return QStringLiteral("AFS");
    case 0x6B414653: return QStringLiteral("AFS");
    case 0x73757245: return QStringLiteral("Coda");
    case 0x00C36400: return QStringLiteral("Ceph");
    default: return {};
    }
}

void setFileSystemTypeForTests(std::optional<qint64> fsType) { g_fsTypeForTests = fsType; }

QString networkFileSystemName(const QString& path)
{
    if (g_fsTypeForTests) return networkFileSystemOfType(*g_fsTypeForTests);
    struct statfs st {};
    // A path statfs cannot read counts as local: the empty name lets openDb go on.
    if (statfs(QFile::encodeName(path).constData(), &st) != 0) return {};
    return networkFileSystemOfType(static_cast<qint64>(st.f_type));
}

QString walLostText()
{
    return QStringLiteral("数据库的日志文件（%1-wal）在本程序运行时被删除或替换了，这次的修改没有保存，以免数据丢失。"
                          "程序已重新打开数据库，请再操作一次。")
        .arg(QLatin1String(kStoreFile));
}

namespace {

// The path SQLite names a database's companion files after: the one of its open named connection,
// else the path with every link resolved, as SQLite resolves it when it opens the file.
QString sqlitePath(const QString& connName, const QString& path)
{
    // An open connection's own file name, as the engine reports it, wins over resolving the path
    // again.
    if (QSqlDatabase::contains(connName)) {
        const QString open = dbFilePath(QSqlDatabase::database(connName, false));
        if (!open.isEmpty()) return open;
    }
    const QString resolved = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty when the path does not exist; the path is then used as given.
    return resolved.isEmpty() ? path : resolved;
}

} // namespace

bool logStillOwn(const QSqlDatabase& db)
{
    // True when nothing is watched, as for a closed connection, a store not in WAL mode or a log
    // that could not be stat'ed.
    const auto w = g_walWatch.value(rawHandle(db));
    return !w || w->stillOurs();
}

bool isStoreFile(const QString& path)
{
    // The same file: one device and inode, whatever path leads there (nullopt: nothing there).
    using Id = std::optional<std::pair<dev_t, ino_t>>;
    auto idOf = [](const QString& p) -> Id {
        struct stat st {};
        if (::stat(QFile::encodeName(p).constData(), &st) != 0) return std::nullopt;
        return std::make_pair(st.st_dev, st.st_ino);
    };
    const QFileInfo target(path);
    // Identity of the target itself; when it does not exist, the name in the same folder decides
    // instead.
    const Id file = idOf(target.absoluteFilePath());
    // Lets a companion file that does not exist yet, such as a "-journal" beside the store, still
    // be recognized by its name and folder.
    const Id folder = idOf(target.absolutePath());
    // The same default path storeDb would use when no store has been opened yet.
    const QString store = ConnStr.isEmpty() ? appDir() + kStoreFile : ConnStr;
    // SQLite names the log, the shared memory and the journal after the path it opened, with every
    // link resolved: with "sydb.hdb" a link into another folder, they lie in that folder. The names
    // beside the program's own paths stay refused as well.
    for (const QString& base : {sqlitePath(kStoreConn, store), sqlitePath(kConfConn, confPath()), store, confPath()}) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            const QFileInfo own(base + QLatin1String(suffix));
            if (file ? idOf(own.absoluteFilePath()) == file
                     : folder && target.fileName() == own.fileName() && idOf(own.absolutePath()) == folder)
                return true;
        }
    }
    return false;
}

QSqlDatabase openDb(const QString& connName, const QString& path)
{
    if (QSqlDatabase::contains(connName)) {
        QSqlDatabase db = QSqlDatabase::database(connName, false);
        sqlite3* h = rawHandle(db);
        const auto watch = g_walWatch.value(h);
        // Reused only when it points at this path, is open, and its log guard has not tripped; a
        // replaced log on a busy connection is kept for now, and the hook refuses its next commit.
        if (db.databaseName().endsWith(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + "?mode=rw")
            && db.isOpen() && !(watch && (watch->tripped || (!watch->stillOurs() && idle(connName, h)))))
            return db;
        closeDb(connName);
    }
    QFileInfo fi(path);
    // With mode=rw SQLite would fail anyway; this gives a message naming the file and folder.
    if (!fi.exists()) {
        throw DbError(QStringLiteral("找不到数据库文件“%1”，请检查文件夹：%2")
                          .arg(fi.fileName(), QDir::toNativeSeparators(fi.absolutePath())));
    }
    const QString netFs = networkFileSystemName(fi.absoluteFilePath());
    if (!netFs.isEmpty()) {
        throw DbError(QStringLiteral("数据库文件“%1”位于网络文件系统（%2）上，不能在这里使用：多台电脑同时打开网络上的数据库文件会损坏数据。"
                                     "请把数据库文件放在运行本程序的电脑的本地磁盘上。")
                          .arg(QDir::toNativeSeparators(fi.absoluteFilePath()), netFs));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connName);
    // mode=rw: SQLite must never create the file itself.
    db.setDatabaseName(QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded) + "?mode=rw");
    // QSQLITE_OPEN_URI makes the driver read the "?mode=rw" part of the name; the busy timeout is
    // ten seconds.
    db.setConnectOptions("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000");
    if (!db.open()) {
        QString err = db.lastError().text();
        // The handle is released before removeDatabase so that no copy still refers to the
        // connection being removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connName);
        throw DbError(QStringLiteral("无法打开数据库文件“%1”：%2").arg(fi.absoluteFilePath(), err));
    }
    QSqlQuery q(db);
    q.exec("PRAGMA journal_mode=WAL");
    q.exec("PRAGMA busy_timeout=10000");
    q.exec("PRAGMA synchronous=NORMAL");
    // A file that is not a database fails here rather than at the first real statement.
    if (!q.exec("SELECT count(*) FROM sqlite_master")) {
        QString err = q.lastError().text();
        // The query is released before the connection closes and is removed.
        q = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connName);
        throw DbError(QStringLiteral("无法打开数据库文件“%1”：%2").arg(fi.absoluteFilePath(), err));
    }
    q = QSqlQuery();
    // Watched only after the first read, which opened or made the log whose identity the watch
    // records.
    watchWal(db);
    return db;
}

QSqlDatabase storeDb()
{
    if (ConnStr.isEmpty()) ConnStr = appDir() + kStoreFile;
    return openDb(kStoreConn, ConnStr);
}

QSqlDatabase confDb() { return openDb(kConfConn, confPath()); }

void closeDb(const QString& connName)
{
    if (!QSqlDatabase::contains(connName)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(connName, false);
        sqlite3* h = rawHandle(db);
        if (const auto w = g_walWatch.take(h)) {
            // The hook is removed before the connection closes, while w still keeps the WalWatch
            // alive.
            sqlite3_commit_hook(h, nullptr, nullptr);
            // A log that is no longer the one at its path holds nothing the store lacks, or frames
            // older than the store's: never fold it into the file on the way out.
            if (!w->stillOurs()) sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connName);
    // Any Transaction depth left for the name is dropped with it.
    g_txDepth.remove(connName);
}

void closeAllDbs()
{
    // Closes every named connection, including names other than the store and the configuration.
    for (const QString& n : QSqlDatabase::connectionNames()) closeDb(n);
}

QSqlQuery sqlPrepare(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    // Forward only: rows are read once, in order, without being cached.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DbError(failureText(q.driver(), q.lastError()));
    return q;
}

void sqlRun(QSqlQuery& q, const Binds& binds)
{
    for (const auto& [name, value] : binds) {
        // A null text is bound as an empty string, so it is stored as '' rather than NULL.
        if (value.typeId() == QMetaType::QString && value.toString().isNull())
            q.bindValue(name, QString(QLatin1String("")));
        else
            q.bindValue(name, value);
    }
    if (!q.exec()) throw DbError(failureText(q.driver(), q.lastError()));
}

QSqlQuery sqlExec(const QSqlDatabase& db, const QString& sql, const Binds& binds)
{
    QSqlQuery q = sqlPrepare(db, sql);
    sqlRun(q, binds);
    return q;
}

QStringList sqlColumn(const QSqlDatabase& db, const QString& sql, const Binds& binds)
{
    QStringList out;
    QSqlQuery q = sqlExec(db, sql, binds);
    while (q.next()) out << (q.value(0).isNull() ? QString() : q.value(0).toString());
    return out;
}

QVariant sqlValue(const QSqlDatabase& db, const QString& sql, const Binds& binds)
{
    QSqlQuery q = sqlExec(db, sql, binds);
    // No row gives an invalid QVariant.
    if (q.next()) return q.value(0);
    return {};
}

int sqlChanged(QSqlQuery& q) { return q.numRowsAffected(); }

Transaction::Transaction(const QSqlDatabase& db) : m_db(db)
{
    int& depth = g_txDepth[m_db.connectionName()];
    // Only the first Transaction on a connection name begins one; nested ones only count.
    m_outer = depth == 0;
    if (m_outer) {
        QSqlQuery q(m_db);
        // IMMEDIATE takes the write lock at the start; when BEGIN fails the depth is not raised.
        if (!q.exec("BEGIN IMMEDIATE")) throw DbError(failureText(q.driver(), q.lastError()));
    }
    ++depth;
}

Transaction::~Transaction()
{
    if (!m_done) {
        // An inner Transaction left uncommitted rolls nothing back: its writes stay in the outer
        // one, which may still commit them.
        --g_txDepth[m_db.connectionName()];
        if (m_outer) {
            QSqlQuery q(m_db);
            q.exec("ROLLBACK");
        }
    }
}

void Transaction::commit()
{
    if (m_done) return;
    if (m_outer) {
        QSqlQuery q(m_db);
        // When COMMIT fails, m_done stays false, so the destructor still lowers the depth and
        // rolls back.
        if (!q.exec("COMMIT")) throw DbError(failureText(q.driver(), q.lastError()));
    }
    m_done = true;
    --g_txDepth[m_db.connectionName()];
}

namespace {

BalanceMove moveBalance(const QSqlDatabase& db, const QString& mberId, double delta, bool spend)
{
    // Each early return leaves tx uncommitted; its destructor rolls the read-only transaction
    // back.
    Transaction tx(db);
    QSqlQuery q = sqlExec(db, "SELECT ye, st FROM mber WHERE id = :id", {{":id", mberId}});
    if (!q.next()) return {BalanceMove::NoMember, 0};
    const QVariant stored = q.value(0);
    const int st = q.value(1).toInt();
    // The read statement is finished before the update runs on the same connection.
    q.finish();
    const double ye = roundCents(stored.toDouble());
    // Only spending is refused for a member whose st is not zero; adding goes ahead whatever st
    // holds.
    if (spend && st != 0) return {BalanceMove::Disabled, ye};
    // Compared in cents through toCents: spending 12.00 from a balance of 10.00 returns Short with
    // 10.00 and changes nothing.
    if (spend && toCents(-delta) > toCents(ye)) return {BalanceMove::Short, ye};
    const double after = roundCents(ye + roundCents(delta));
    // A sum that is no finite number is refused before anything is written.
    if (!std::isfinite(after)) return {BalanceMove::TooLarge, ye};
    QSqlQuery u = sqlExec(db, "UPDATE mber SET ye = :new WHERE id = :id AND ye = :old",
                          {{":new", after}, {":id", mberId}, {":old", stored}});
    // Nothing else writes while this transaction holds the write lock: a balance that is not the
    // one read means the row holds what no number reads back as.
    if (sqlChanged(u) != 1)
        throw DbError(QStringLiteral("会员[%1]的余额“%2”无法读取为金额。").arg(mberId, stored.toString()));
    tx.commit();
    return {BalanceMove::Done, after};
}

} // namespace

BalanceMove spendBalance(const QSqlDatabase& db, const QString& mberId, double amount)
{
    // The amount is negated: spending 5.00 moves the balance by -5.00.
    return moveBalance(db, mberId, -amount, true);
}

BalanceMove addToBalance(const QSqlDatabase& db, const QString& mberId, double amount)
{
    // Adds without checking st or any bound but TooLarge.
    return moveBalance(db, mberId, amount, false);
}

sqlite3* rawHandle(const QSqlDatabase& db)
{
    return db.isOpen() ? driverHandle(db.driver()) : nullptr;
}

QString dbFilePath(const QSqlDatabase& db)
{
    sqlite3* h = rawHandle(db);
    // The engine's file name of the main database; empty when the connection is not open.
    const char* f = h ? sqlite3_db_filename(h, "main") : nullptr;
    return f ? QFile::decodeName(f) : QString();
}

RawConnection::RawConnection(const QString& path, Mode mode)
{
    // NOMUTEX: the connection is used by one thread at a time.
    const int flags = (mode == ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        // The engine may hand back a handle even when opening fails, so its message is read and
        // the handle closed before throwing.
        const QString err = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
        sqlite3_close(m_db);
        throw DbError(QStringLiteral("无法打开数据库文件“%1”：%2").arg(path, err));
    }
    sqlite3_busy_timeout(m_db, 10000);
}

RawConnection::~RawConnection() { sqlite3_close(m_db); }

QStringList RawConnection::column(const QString& sql, const Binds& binds)
{
    RowStream rows(m_db, sql, binds);
    QStringList out;
    while (rows.next()) {
        const std::string_view t = rows.text(0);
        // A NULL column yields an empty view, so it reads as an empty string, not a null one.
        out << QString::fromUtf8(t.data(), qsizetype(t.size()));
    }
    return out;
}

void RawConnection::exec(const QString& sql, const Binds& binds)
{
    RowStream rows(m_db, sql, binds);
    // Steps until done, so a failure in any step throws through next().
    while (rows.next()) {
    }
}

RowStream::RowStream(const QSqlDatabase& db, const QString& sql, const Binds& binds) : RowStream(rawHandle(db), sql, binds) {}

RowStream::RowStream(sqlite3* handle, const QString& sql, const Binds& binds) : m_db(handle)
{
    // Thrown for a closed QSqlDatabase, whose rawHandle is nullptr.
    if (!m_db) throw DbError(QStringLiteral("数据库没有打开"));
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    for (const auto& [name, value] : binds) {
        const int i = sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
        // A name not in the statement throws; the statement is finalized here because a throwing
        // constructor never runs the destructor.
        if (i == 0) {
            sqlite3_finalize(m_stmt);
            throw DbError(QStringLiteral("参数 %1 不在语句中").arg(name));
        }
        if (!bind(i, value)) {
            const QString err = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_finalize(m_stmt);
            throw DbError(err);
        }
    }
}

bool RowStream::bind(int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    // Integers and bool bind as 64-bit integers, double and float as reals, anything else as text;
    // a null value therefore binds as empty text.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
        break;
    default: {
        // A null text binds as '', like sqlRun does.
        const QByteArray v = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the bytes, since v ends with this block.
        rc = sqlite3_bind_text(m_stmt, index, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    }
    return rc == SQLITE_OK;
}

void RowStream::restart(const QVariantList& values)
{
    // Reset keeps earlier bindings: values are bound by position from 1, and any parameter past
    // the list keeps its previous value.
    sqlite3_reset(m_stmt);
    for (int i = 0; i < values.size(); ++i)
        if (!bind(i + 1, values[i])) throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
}

RowStream::~RowStream() { sqlite3_finalize(m_stmt); }

bool RowStream::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Any other result, such as a busy timeout or a constraint, throws the engine's message.
    throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
}

std::string_view RowStream::text(int col) const
{
    // The view points into the engine's memory and holds only until the next step, reset or
    // finalize.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    return p ? std::string_view(p, size_t(sqlite3_column_bytes(m_stmt, col))) : std::string_view();
}

double RowStream::real(int col) const { return sqlite3_column_double(m_stmt, col); }

int RowStream::columns() const { return sqlite3_column_count(m_stmt); }

QString RowStream::name(int col) const { return QString::fromUtf8(sqlite3_column_name(m_stmt, col)); }

QVariant RowStream::value(int col) const
{
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(m_stmt, col)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, col));
    // NULL gives a null QVariant of type QString.
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(m_stmt, col));
        return QVariant(QByteArray(p, sqlite3_column_bytes(m_stmt, col)));
    }
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, col)));
    }
    }
}

ReadTransaction::ReadTransaction(const QSqlDatabase& db) : m_db(rawHandle(db))
{
    if (!m_db) throw DbError(QStringLiteral("数据库没有打开"));
    // Begins only when the connection is in autocommit; inside a transaction already open it
    // neither begins nor rolls back.
    m_outer = sqlite3_get_autocommit(m_db) != 0;
    if (m_outer && sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
}

ReadTransaction::~ReadTransaction()
{
    // Never commits: the transaction only holds one snapshot for the reads made under it.
    if (m_outer) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

QString likeEscaped(QString text)
{
    // Backslash is doubled first so the escapes added after it are not doubled; "50%_a" becomes
    // "50\%\_a", for a LIKE with backslash as its escape.
    text.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    return text;
}

// Local time, seconds included.
QString nowText() { return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"); }

QString storedTimeText(const QString& stored)
{
    // Cuts the nine-character " 00:00:00" so a midnight time shows as its date alone; any other
    // text is kept whole.
    if (stored.endsWith(QLatin1String(" 00:00:00"))) return stored.left(stored.size() - 9);
    return stored;
}

void showDbError(const DbError& e, QWidget* owner)
{
    // Shows the error's text in a warning titled as a database error, over owner.
    MsgWarn(e.text(), owner, QStringLiteral("数据库错误"));
}

} // namespace korva
