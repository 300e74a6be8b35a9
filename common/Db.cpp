#include "Db.h"
#include "Prompt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QUrl>

#include <sys/vfs.h>

namespace korva {

QString ConnStr;

namespace {
QString g_appDir;
std::optional<qint64> g_fsTypeForTests;
QHash<QString, int> g_txDepth;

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
    closeAllDbs();
    g_appDir = withSlash(QDir(dir).absolutePath());
    ConnStr.clear();
}

QString confPath() { return appDir() + kConfFile; }

QString networkFileSystemOfType(qint64 fsType)
{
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
    if (statfs(QFile::encodeName(path).constData(), &st) != 0) return {};
    return networkFileSystemOfType(static_cast<qint64>(st.f_type));
}

QSqlDatabase openDb(const QString& connName, const QString& path)
{
    if (QSqlDatabase::contains(connName)) {
        QSqlDatabase db = QSqlDatabase::database(connName, false);
        if (db.databaseName().endsWith(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + "?mode=rw")
            && db.isOpen())
            return db;
        closeDb(connName);
    }
    QFileInfo fi(path);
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
    db.setConnectOptions("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000");
    if (!db.open()) {
        QString err = db.lastError().text();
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
        q = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connName);
        throw DbError(QStringLiteral("无法打开数据库文件“%1”：%2").arg(fi.absoluteFilePath(), err));
    }
    return db;
}

QSqlDatabase storeDb()
{
    if (ConnStr.isEmpty()) ConnStr = appDir() + kStoreFile;
    return openDb("store", ConnStr);
}

QSqlDatabase confDb() { return openDb("conf", confPath()); }

void closeDb(const QString& connName)
{
    if (!QSqlDatabase::contains(connName)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(connName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connName);
    g_txDepth.remove(connName);
}

void closeAllDbs()
{
    for (const QString& n : QSqlDatabase::connectionNames()) closeDb(n);
}

QSqlQuery sqlPrepare(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DbError(q.lastError().text());
    return q;
}

void sqlRun(QSqlQuery& q, const Binds& binds)
{
    for (const auto& [name, value] : binds) {
        if (value.typeId() == QMetaType::QString && value.toString().isNull())
            q.bindValue(name, QString(QLatin1String("")));
        else
            q.bindValue(name, value);
    }
    if (!q.exec()) throw DbError(q.lastError().text());
}

QSqlQuery sqlExec(const QSqlDatabase& db, const QString& sql, const Binds& binds)
{
    QSqlQuery q = sqlPrepare(db, sql);
    sqlRun(q, binds);
    return q;
}

QVariant sqlValue(const QSqlDatabase& db, const QString& sql, const Binds& binds)
{
    QSqlQuery q = sqlExec(db, sql, binds);
    if (q.next()) return q.value(0);
    return {};
}

int sqlChanged(QSqlQuery& q) { return q.numRowsAffected(); }

Transaction::Transaction(const QSqlDatabase& db) : m_db(db)
{
    int& depth = g_txDepth[m_db.connectionName()];
    m_outer = depth == 0;
    if (m_outer) {
        QSqlQuery q(m_db);
        if (!q.exec("BEGIN IMMEDIATE")) throw DbError(q.lastError().text());
    }
    ++depth;
}

Transaction::~Transaction()
{
    if (!m_done) {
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
        if (!q.exec("COMMIT")) throw DbError(q.lastError().text());
    }
    m_done = true;
    --g_txDepth[m_db.connectionName()];
}

QString likeEscaped(QString text)
{
    text.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    return text;
}

QString nowText() { return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"); }

void showDbError(const DbError& e, QWidget* owner)
{
    MsgWarn(e.text(), owner, QStringLiteral("数据库错误"));
}

} // namespace korva
