#pragma once
// Stock outside the till: purchases and returns to suppliers, stock changes, stock-taking and the
// low-stock threshold. Each action is one transaction; the stock that the tills lower at the same
// moment is only ever changed by one relative statement (a count replaces it, as a count must).
// Every function throws DbError on a data error; nothing half-written stays.
#include "ListModel.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace korva::desk {

// ---------------------------------------------------------------- purchases and returns

// Every supplier name, in table order.
QStringList supplierNames(const QSqlDatabase& db);

struct JthRequest {
    QString spid;
    bool purchase = true; // false: a return to the supplier
    double q = 0;         // quantity as entered (any sign)
    double p = 0;         // purchase price; ignored for a return (stored as 0)
    QString jhpc, ghs, ps, czy, createtime;
};

struct JthOutcome {
    enum Status {
        Done,    // record stored and stock (and price) changed
        NoGoods, // the goods is gone: nothing stored
        BadQuantity, // the stock would go beyond any finite number: nothing stored
    } status = Done;
    qint64 id = 0;     // the record's number
    double kc = 0;     // the goods' stock after the change
};

// A purchase raises the stock by q and sets the purchase price; a return lowers it by q but never
// below 0 (what the floor kept is written to kctz). The record and the change go together or not
// at all.
JthOutcome saveJth(const QSqlDatabase& db, const JthRequest& req);

struct AverageOutcome {
    enum Status {
        Done,
        NoGoods,   // the goods is gone
        TooLarge,  // the numbers overflow: no finite average
    } status = Done;
    double price = 0;
};
// The average purchase price after buying q at p: ((kc + sc) * jj + p * q) / (kc + sc + q), which
// lies between jj and p. Where kc + sc or q is 0 or below (a stock loss can leave kc + sc there) the
// two weights are not both real amounts and the price proposed is p itself.
AverageOutcome averagePrice(const QSqlDatabase& db, const QString& spid, double q, double p);

// The record search of the purchase tab. Empty texts and "any" choices add no condition.
struct JthFilter {
    QDate start, end;  // from the start day 00:00 through the whole end day
    QString pcbh;      // batch number, whole
    QString czy;       // operator name, whole; empty: any
    QString text;      // part of the record number, article number or goods name
    int kind = 0;      // 0 any, 1 purchases, 2 returns
    QString ghs;       // supplier name, whole; empty: any
    QString huohao;    // article number, whole
};
// The keys (record numbers) of the search, newest first.
ListSql jthSearch(const JthFilter& f);
// Columns of the record list and the page statement that fills them.
QStringList jthCaptions();
extern const char* const kJthRowsSql;
ListRow jthRow(const QSqlRecord& r);

// Deletes the records in one transaction; the stock is not given back. Returns how many went.
int deleteJth(const QSqlDatabase& db, const QVariantList& ids);

// ---------------------------------------------------------------- stock changes

struct YdRequest {
    QString spid;
    double q = 0;      // taken out of stock (a negative quantity adds)
    QString yy;        // reason, as typed
    QDate ydrq;
    QString ps;
};
struct YdOutcome {
    enum Status { Done, NoGoods, BadQuantity /* stock beyond any finite number: nothing stored */ } status = Done;
    qint64 id = 0;
    QString spname;    // the goods' name at the moment of saving
};
// Stores the change with the goods' current name and lowers the stock by q (no floor).
YdOutcome saveYd(const QSqlDatabase& db, const YdRequest& req);
// Deletes the changes in one transaction; the stock is not given back.
int deleteYd(const QSqlDatabase& db, const QVariantList& ids);

QStringList ydCaptions();
extern const char* const kYdRowsSql;
ListRow ydRow(const QSqlRecord& r);
ListSql ydListing();

// ---------------------------------------------------------------- stock-taking

// A goods number as the store's keys compare it (NOCASE): ASCII letters in lower case, every
// other character as it is. "ab" and "AB" are one goods; "Ä" and "ä" are two.
QString goodsKey(const QString& id);

// One counted code.
struct PdRow {
    QString code, spmc, splb;
    double ykc = 0;   // the goods' stock when the row was read (0 for an unknown code)
    double pdkc = 0;  // the count
};
// The saved count, in saved order, with each goods' stock as it is now.
QVector<PdRow> loadPandian(const QSqlDatabase& db);
// The goods' stock as it is now (0 for a code that no goods has), for every row.
void refreshStock(const QSqlDatabase& db, QVector<PdRow>& rows);
// Replaces the saved count by these rows.
void savePandian(const QSqlDatabase& db, const QVector<PdRow>& rows);
// How many goods have a number that is none of the codes (letter case ignored, as the keys do).
int countUncounted(const QSqlDatabase& db, const QVector<PdRow>& rows);

struct PdOutcome {
    int updated = 0, created = 0, deleted = 0;
};
// Sets the stock of every counted goods to its count, creates goods for unknown codes and, with
// deleteOthers, deletes every goods that no row counts; all in one transaction. Rows whose codes
// are one goods (letter case aside) count together: the goods gets the sum of their counts, and an
// unknown one is created from the first of them. Each stock set is written to kctz with the stock
// it replaced, so the stock stays derivable from the records.
PdOutcome updateStock(const QSqlDatabase& db, const QVector<PdRow>& rows, bool deleteOthers, const QString& now);

inline const QString kPdNewGoodsPs = QStringLiteral("盘点库存自动增加的商品");

// ---------------------------------------------------------------- low stock

// The store's reminder threshold: "txsl" as a number; empty or no number counts as 0 (no reminder).
double lowStockThreshold(const QSqlDatabase& db);
// The keys of the goods whose stock is below t, in table order.
ListSql lowStockListing(double t);
QStringList lowStockCaptions();
extern const char* const kLowStockRowsSql;
ListRow lowStockRow(const QSqlRecord& r);

// The date part of a stored date/time text.
QString dateOnly(const QString& stored);

} // namespace korva::desk
