#pragma once
// Data layer: the store file "sydb.hdb" and the terminal file "sydconf.hdb" on SQLite.
// Every statement binds its values; every multi-row write runs inside a Transaction.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace korva {

// A data error: the engine's own text is kept for the one error box.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }
private:
    QString m_text;
};

inline constexpr const char* kStoreFile = "sydb.hdb";
inline constexpr const char* kConfFile = "sydconf.hdb";

// Folder of the running executable, with a trailing '/'. Tests point it at a scratch folder.
QString appDir();
void setAppDir(const QString& dir);

// Path of the store database; built at login from appDir().
extern QString ConnStr;
QString confPath();

// Named connections, opened on first use. Opening never creates a file: a missing file throws
// DbError with a clear message naming the file and its folder.
//
// Each named connection watches the write-ahead log it writes into. SQLite's locks are the
// process's record locks, which any other opener of the file in the process drops on close; the
// next program that closes the store then takes itself for the last one and deletes the log under
// this one, whose later writes would land in a deleted file. So before every commit the file at
// the "-wal" path must still be the one opened with the connection: when it is missing or another
// one, the commit is rolled back, the statement fails with DbError(walLostText()) and the
// connection is opened anew at its next use (without folding the lost log into the file). Its
// reads would be older than the store's too: a connection taken up with no transaction open and no
// statement stepping finds out (one stat) and is opened anew before it is handed out.
QSqlDatabase storeDb();
QSqlDatabase confDb();
QSqlDatabase openDb(const QString& connName, const QString& path);
void closeDb(const QString& connName);
void closeAllDbs();
// The message of a write refused because the store's log was deleted or replaced under the program.
QString walLostText();
// True while the log the connection writes into is still the one it opened (or it keeps none).
// Work that the commit guard does not see (a backup reads, a restore writes through the backup
// interface, which makes no commit of the guarded kind) checks before it starts and before it
// reports done.
bool logStillOwn(const QSqlDatabase& db);

// True when `path` names one of the files SQLite keeps for the store or the terminal file
// ("sydb.hdb", "sydconf.hdb" and their "-wal", "-shm", "-journal") by any path: the same file
// (device and inode, through links), or that name in their folder when it does not exist yet. The
// names are those SQLite gives them, after the path of the open connection with its links resolved
// (a "sydb.hdb" that links into another folder has its log there), and beside the program's paths.
// No code but SQLite may open, replace or write those files while a program holds the store open.
// Decided from names and inodes alone: nothing is opened.
bool isStoreFile(const QString& path);

// The network file system that holds the file ("NFS", "SMB/CIFS", ...), or "" for a local one.
// A store on a network share is refused when it is opened: in WAL mode every program that opens
// the file must run on the machine that holds it, so tills on other machines would corrupt it.
QString networkFileSystemName(const QString& path);
// The name of a statfs file-system type when it is a network one, else "".
QString networkFileSystemOfType(qint64 fsType);
// Tests: take this file-system type for every file instead of asking the system (nullopt: ask).
void setFileSystemTypeForTests(std::optional<qint64> fsType);

using Binds = std::vector<std::pair<QString, QVariant>>;

// Prepares a statement that is run many times; throws DbError.
QSqlQuery sqlPrepare(const QSqlDatabase& db, const QString& sql);
// Binds the values and executes a prepared statement; throws DbError. A null text binds as ''
// (text columns hold '', never NULL), any other value as it is.
void sqlRun(QSqlQuery& q, const Binds& binds = {});
// Prepares, binds and executes; throws DbError on any failure.
QSqlQuery sqlExec(const QSqlDatabase& db, const QString& sql, const Binds& binds = {});
// The first column of every row as text (NULL as "").
QStringList sqlColumn(const QSqlDatabase& db, const QString& sql, const Binds& binds = {});
// First column of the first row, or an invalid QVariant when there is no row.
QVariant sqlValue(const QSqlDatabase& db, const QString& sql, const Binds& binds = {});
// Rows changed by the last statement.
int sqlChanged(QSqlQuery& q);

// One write transaction (BEGIN IMMEDIATE): committed by commit(), rolled back otherwise.
// Nested guards on the same connection join the outer transaction.
class Transaction {
public:
    explicit Transaction(const QSqlDatabase& db);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
private:
    QSqlDatabase m_db;
    bool m_outer = false;
    bool m_done = false;
};

// A member's stored-value balance (`ye` of `mber`), kept in whole cents. Every change of a balance by
// an amount (a payment, a refund, a top-up) goes through these two, each one transaction (joining
// the caller's): the balance is read, taken as its whole cents (a remainder left by older writes,
// 1.4499999999999993, counts as the 1.45 it shows), moved by the amount in whole cents (roundCents),
// and written over the value read with the row count checked. The write lock is held from the read
// on (Transaction begins IMMEDIATE), so a till or the back office changing the same balance waits
// and then moves the new one. A balance set to a typed figure (a new member, a batch card, an edit
// over the value loaded) is written as roundCents of a figure already refused unless whole cents.
struct BalanceMove {
    enum Status {
        Done,
        NoMember,  // no such member: nothing written
        Disabled,  // spending from a card whose status is not valid: nothing written
        Short,     // spending more than the balance: nothing written
        TooLarge,  // the new balance would be beyond any number: nothing written
    } status = Done;
    double ye = 0; // the balance after the move (Done), or as read, in whole cents
};
// Takes `amount` off the balance of a valid member's card, never below 0 (compared in cents).
BalanceMove spendBalance(const QSqlDatabase& db, const QString& mberId, double amount);
// Adds `amount` (a top-up, a refund) to the balance, whatever the member's status.
BalanceMove addToBalance(const QSqlDatabase& db, const QString& mberId, double amount);

// The engine's own handle behind a connection (nullptr when it is not an open SQLite one).
sqlite3* rawHandle(const QSqlDatabase& db);

// A forward-only reader for the few loops that step through millions of rows (a year of sale
// lines): the engine's statement stepped directly, without a QVariant per cell, which costs more
// than the engine itself there. Values are bound as sqlRun binds them; every failure throws
// DbError. Outside a transaction the statement reads one snapshot from first row to last.
class RowStream {
public:
    RowStream(const QSqlDatabase& db, const QString& sql, const Binds& binds = {});
    RowStream(sqlite3* handle, const QString& sql, const Binds& binds = {});
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;
    // Runs the statement again from its start, its parameters bound to these values in order (the
    // first parameter of the text to the first value).
    void restart(const QVariantList& values);
    // Steps to the next row; false after the last one.
    bool next();
    // The column as UTF-8 bytes, valid until the next step.
    std::string_view text(int col) const;
    double real(int col) const;
    // The number of result columns, and the name of one.
    int columns() const;
    QString name(int col) const;
    // The column as a QSqlQuery gives it: a whole number as qlonglong, a real as double, a text as
    // QString, a blob as QByteArray, NULL as a null QString.
    QVariant value(int col) const;
private:
    bool bind(int index, const QVariant& value);
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// One read transaction: every statement on the connection reads the same moment of the store until
// the guard goes (in WAL mode the tills go on selling meanwhile). Nothing is written through it; it
// ends by ROLLBACK. Inside a transaction already open on the connection it joins that one. Throws
// DbError.
class ReadTransaction {
public:
    explicit ReadTransaction(const QSqlDatabase& db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
private:
    sqlite3* m_db = nullptr;
    bool m_outer = false;
};

// The file behind an open connection.
QString dbFilePath(const QSqlDatabase& db);

// A connection of its own on a database file, apart from the named ones: for a worker thread (a
// Qt connection belongs to the thread that opened it) or for a file that is not the open store (a
// backup to check or to prepare). It never creates the file and waits for locks as the named
// connections do; on the live store it reads the last committed state. Throws DbError when the
// file cannot be opened.
class RawConnection {
public:
    enum Mode { ReadOnly, ReadWrite };
    RawConnection(const QString& path, Mode mode);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    sqlite3* handle() const { return m_db; }
    // The first column of every row as text; runs a statement to its end. Both throw DbError.
    QStringList column(const QString& sql, const Binds& binds = {});
    void exec(const QString& sql, const Binds& binds = {});
private:
    sqlite3* m_db = nullptr;
};

// A text to be matched literally by LIKE ... ESCAPE '\\': backslash, % and _ escaped.
QString likeEscaped(QString text);

// The current moment as stored in date/time columns: "yyyy-MM-dd HH:mm:ss".
QString nowText();
// A stored moment as lists and receipts show it: the time is left out at exactly midnight.
QString storedTimeText(const QString& stored);
// Shows one "数据库错误" box with the engine's text.
void showDbError(const DbError& e, QWidget* owner = nullptr);

} // namespace korva
