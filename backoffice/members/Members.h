#pragma once
// Members, their stored-value cards and points: the rules behind the members window and its
// dialogs, without any widget. Each action is one transaction; balances and points are changed
// by relative updates, and an edit writes them only over the values it was opened with, so a
// sale or refund at a till in between is never undone.
#include "ListModel.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace korva::desk {

// One member as the dialog edits it.
struct MemberData {
    QString id, name, tel, email, addr;
    int sryue = 1, srri = 1;
    bool srlx = false;
    int xfcs = 0, jf = 0, ydhjf = 0;
    double ye = 0;
    bool boolguoqi = false;
    QString gqrq;   // "yyyy-MM-dd HH:mm:ss"
    double zk = 100;
    QString ps;
};

// The stored row: the edited values and those an edit leaves alone.
struct MemberRecord {
    MemberData data;
    double ljcz = 0;
    QString createtime;
    int st = 0;
};

std::optional<MemberRecord> loadMember(const QSqlDatabase& db, const QString& id);

// The member list: keys of every member (empty text) or of those whose card number, name or
// telephone contains the text anywhere (taken literally: % and _ match themselves).
ListSql memberSearchSql(const QString& text);
// Fetches a page of the member list (see PagedListModel) and turns a record into its sixteen cells.
QString memberRowsSql();
ListRow memberRow(const QSqlRecord& r);
QStringList memberCaptions();
QList<int> memberWidths();

// Range checks of the dialog's numbers: discount 0-100, month 1-12, day 1-31, and a balance typed
// (`yeTyped`: a new member's, or an edit's box whose text differs from the one loaded) a whole
// number of cents (isWholeCents).
enum class MemberCheck { Ok, Discount, Birthday, Balance };
MemberCheck checkMember(const MemberData& d, bool yeTyped = true);

enum class MemberSave {
    Done,
    Exists, // the card number is taken (in any letter case)
    Gone,   // the member was deleted meanwhile: nothing written
    Stale,  // balance or points changed since the dialog was opened: nothing written
};

// Adds a member; `ljcz` starts as the opening balance, status valid. Balances are written as their
// whole cents.
MemberSave addMember(const QSqlDatabase& db, const MemberData& d, const QString& now);

// An edit: balance and points are written only when their boxes were changed, and then only
// while the stored values are still the ones loaded.
struct MemberEdit {
    MemberData data;
    bool yeChanged = false, jfChanged = false, ydhjfChanged = false;
    double loadedYe = 0;
    int loadedJf = 0, loadedYdhjf = 0;
};
MemberSave editMember(const QSqlDatabase& db, const MemberEdit& e);

// Status 0 valid, 1 disabled; false when the member has gone.
bool setMemberStatus(const QSqlDatabase& db, const QString& id, int st);
// False when there was no such member.
bool deleteMember(const QSqlDatabase& db, const QString& id);

// Batch cards: prefix followed by the number with at least `digits` digits, zero-padded.
QString cardNumber(const QString& prefix, qint64 n, int digits);
inline constexpr qint64 kBatchCap = 100000;

struct BatchCards {
    QString prefix;
    qint64 start = 0, end = 0;
    int digits = 6;
};
struct BatchCreate {
    BatchCards cards;
    double amount = 0;
    QString ps;
    bool guoqi = false;
    QString gqrq;
};
struct BatchOutcome {
    enum Status { Done, Reversed, TooMany, Clash, NotWholeCents } status = Done;
    qint64 count = 0;  // cards created or deleted
    QString clash;     // the first card number that exists already
};
// Creates every card of the range in one transaction, or none: a range with a card number that
// exists already (in any letter case) is refused naming the first one, an amount that is not a
// whole number of cents is refused before anything.
BatchOutcome batchCreate(const QSqlDatabase& db, const BatchCreate& req, const QString& now);
// How many members the range would delete.
BatchOutcome batchCount(const QSqlDatabase& db, const BatchCards& cards);
// Deletes the members of the range in one transaction.
BatchOutcome batchDelete(const QSqlDatabase& db, const BatchCards& cards);

// Top-up: the amount added to the balance in whole cents (addToBalance) and its log row, in one
// transaction. An amount not above 0 is a bad one; one that is not a whole number of cents is
// refused, never rounded.
struct TopUpOutcome {
    enum Status { Done, BadAmount, NotWholeCents, Gone } status = Done;
    double ye = 0; // balance after the top-up
};
TopUpOutcome topUp(const QSqlDatabase& db, const QString& id, double amount, const QString& czy, const QString& ps,
                   const QString& now);

// The first member whose card number, name or telephone is exactly the text.
struct FoundMember {
    QString id, name;
};
std::optional<FoundMember> findMemberExact(const QSqlDatabase& db, const QString& text);

// Exchange: points taken only while the member holds them, with its log row, in one transaction.
struct ExchangeOutcome {
    enum Status { Done, BadPoints, Short, Gone } status = Done;
    int remaining = 0;
};
struct ExchangeRequest {
    QString mberid, mbername;
    int points = 0;
    QString sp, czy, ps, now;
};
ExchangeOutcome exchangePoints(const QSqlDatabase& db, const ExchangeRequest& req);

// The exchange log: all rows (empty text) or those of a card number or name, newest first.
ListSql exchangeSearchSql(const QString& text);
QString exchangeRowsSql();
ListRow exchangeRow(const QSqlRecord& r);
QStringList exchangeCaptions();
QList<int> exchangeWidths();
bool deleteExchange(const QSqlDatabase& db, qint64 id);

} // namespace korva::desk
