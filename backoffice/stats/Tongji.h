#pragma once
// Sales statistics and the purging of old sales: plain queries and deletions on the store, no widget.
//
// Day ranges are half-open on the stored "yyyy-MM-dd HH:mm:ss" text: [start 00:00:00, end + 1 day
// 00:00:00), so an order stamped at the midnight after a range belongs to the next range only.
// Only settled orders (st = 1) are counted. An empty operator name means every operator.
#include "ListModel.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <functional>

namespace korva::desk {

// A date as the window writes it ("2025-03-01"), and a stored stamp as a list shows it: the time
// is left out when it is exactly midnight.
QString dateText(const QDate& d);
QString stampText(const QString& createtime);

// One bar of a chart, and the list row beside it.
struct StatBar {
    QString caption; // the list's first cell ("2025年03月", "2025年", "2025-03-01")
    QString label;   // the bar's label ("2025-03", "2025年", "2025-03-01")
    double value = 0;
};

struct PeriodStats {
    QVector<StatBar> bars;
    double total = 0;
};

// The settled orders of [start, end], newest first, as the keys (rowids of con) of a paged listing.
ListSql dayOrdersListing(const QDate& start, const QDate& end, const QString& czy);
// Statement that fetches one page of that listing: rowid, conid, ssje, mberid, mbername, czy, createtime.
QString dayOrdersRowsSql();
// A fetched row as the list shows it.
ListRow dayOrderRow(const QSqlRecord& rec);

// Sales per day of [start, end]: one bar per day with settled orders, by day; the total of them all.
PeriodStats dayStats(const QSqlDatabase& db, const QDate& start, const QDate& end, const QString& czy);
// Sales per month from the month of start to the month of end: every month gets a bar, 0 without sales.
PeriodStats monthStats(const QSqlDatabase& db, const QDate& start, const QDate& end, const QString& czy);
// Sales per year from start to end: every year gets a bar, 0 without sales.
PeriodStats yearStats(const QSqlDatabase& db, int start, int end, const QString& czy);

// The same month sums, one statement per month, as the older form did; kept for comparison.
PeriodStats monthStatsPerMonth(const QSqlDatabase& db, const QDate& start, const QDate& end, const QString& czy);

struct GoodsStat {
    QString id;
    bool exists = false; // the goods is still in sp
    QString name, category;
    double zsl = 0, zje = 0;
    double jj = 0;       // today's purchase price (only when it exists)
    double profit = 0;   // zje - jj * zsl (only when it exists)
    QString profitText;  // as the list shows it
};

struct GoodsStats {
    QVector<GoodsStat> rows; // by goods number
    double total = 0;        // amounts of every row
    double profitTotal = 0;  // profits of the goods that still exist
};

// Quantity and amount sold per goods in [start, end]; category empty: every goods (those deleted
// since included), otherwise only the goods of that category.
GoodsStats goodsStats(const QSqlDatabase& db, const QDate& start, const QDate& end, const QString& czy,
                      const QString& category);

// How a purge works through a large range: whole orders in batches, each its own short write
// transaction, with a pause after each (at least as long as the batch) so that the tills get the
// write lock between them.
struct PurgeOptions {
    int batchOrders = 50;    // orders (with their lines and return records) per transaction
    int pauseMsec = 5;       // least rest between two batches
    std::function<void()> afterBatch; // called between batches (the window keeps painting)
};

struct PurgeResult {
    qint64 orders = 0, lines = 0, returns = 0;
};

// Deletes every order (held ones too) stamped before `before` ("yyyy-MM-dd[ HH:mm:ss]") with all
// its lines and return records, the return records and order lines stamped before it that have
// no order left.
PurgeResult purgeBefore(const QSqlDatabase& db, const QString& before, const PurgeOptions& opt = {});
// The same for the stamps of [from, to], both ends included ("yyyy-MM-dd HH:mm:ss").
PurgeResult purgeRange(const QSqlDatabase& db, const QString& from, const QString& to, const PurgeOptions& opt = {});

// Deletes one order, head and lines, in one transaction. Returns false when it was not there.
bool deleteOrder(const QSqlDatabase& db, const QString& conid);

} // namespace korva::desk
