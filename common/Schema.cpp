/*
 * Builds the store and conf database files from SQL resources. statements splits a resource into
 * statements, and run executes them. createFile runs a fill step in one transaction on a scratch
 * file and renames that file into place only when every step succeeded. createStoreFile also adds
 * the built-in operator with all rights and a password hashed from the stored default-password
 * setting.
 */
#include "Schema.h"
#include "Db.h"
#include "Password.h"
#include "Rights.h"
#include "Sysinfo.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>

// The resources live in a static library: register them before the first use.
static void initKorvaResources() { Q_INIT_RESOURCE(korva); }

namespace korva {

namespace {

QStringList statements(const QString& resource)
{
    // The static initializer registers the resources once, on the first call, before the first
    // QFile open.
    static const bool registered = (initKorvaResources(), true);
    Q_UNUSED(registered);
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("缺少资源：") + resource);
    QString text;
    // A line is dropped whole when its trimmed text starts with "--"; a "--" after code on the
    // same line stays.
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n'))
        if (!line.trimmed().startsWith(QLatin1String("--"))) text += line + '\n';
    QStringList out;
    // A statement ends only at a semicolon directly followed by a newline, so a ";" inside a line
    // does not split it. Every kept line gets a newline appended, so the last statement ends the
    // same way.
    for (const QString& s : text.split(QStringLiteral(";\n")))
        if (!s.trimmed().isEmpty()) out << s.trimmed();
    return out;
}

// Builds the file under a scratch name and renames it into place, so that no half-made file
// is ever left under the real name.
template <typename Fill>
void createFile(const QString& path, Fill fill)
{
    QFileInfo fi(path);
    if (fi.exists())
        throw DbError(QStringLiteral("文件“%1”已存在，不会覆盖。").arg(fi.absoluteFilePath()));
    const QString tmp = fi.absoluteFilePath() + ".new";
    // Clears a scratch file left by an earlier failed run.
    QFile::remove(tmp);
    const QString conn = "create:" + fi.absoluteFilePath();
    try {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", conn);
            db.setDatabaseName(tmp);
            if (!db.open()) throw DbError(db.lastError().text());
            // DELETE journaling while building; WAL mode is then recorded in the file itself, so
            // the finished file opens in WAL.
            sqlExec(db, "PRAGMA journal_mode=DELETE");
            {
                Transaction tx(db);
                fill(db);
                tx.commit();
            }
            sqlExec(db, "PRAGMA journal_mode=WAL");
            db.close();
        }
        // The inner block has already destroyed the db handle, because removeDatabase expects no
        // live handle to the connection.
        QSqlDatabase::removeDatabase(conn);
        if (!QFile::rename(tmp, fi.absoluteFilePath()))
            throw DbError(QStringLiteral("无法写入文件“%1”。").arg(fi.absoluteFilePath()));
    } catch (...) {
        // On any failure the connection is closed and the scratch file and its WAL companions are
        // deleted before rethrowing.
        if (QSqlDatabase::contains(conn)) closeDb(conn);
        QFile::remove(tmp);
        QFile::remove(tmp + "-wal");
        QFile::remove(tmp + "-shm");
        throw;
    }
}

void run(const QSqlDatabase& db, const QString& resource)
{
    for (const QString& s : statements(resource)) sqlExec(db, s);
}

} // namespace

void createStoreFile(const QString& path, bool demo)
{
    createFile(path, [demo](const QSqlDatabase& db) {
        run(db, ":/sql/schema_store.sql");
        run(db, ":/sql/settings_store.sql");
        if (demo) run(db, ":/sql/demo_store.sql");
        // readSetting reads the default password from this same transaction, so the settings
        // script must run before this insert.
        sqlExec(db, "INSERT INTO czy (czyname, pwd, per) VALUES (:n, :p, :per)",
                {{":n", kAdminName}, {":p", hashPassword(readSetting(db, kDefaultPasswordKey))}, {":per", kAllRights}});
    });
}

void createConfFile(const QString& path)
{
    createFile(path, [](const QSqlDatabase& db) { run(db, ":/sql/schema_conf.sql"); });
}

} // namespace korva
