#include "backoffice/stats/Tongji.h"
#include "Numbers.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <future>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korva::desk {

namespace {

// The settled orders or lines stamped in [from, to) ("yyyy-MM-dd" texts), of one operator or of all.
struct Range {
    QString cond;
    Binds binds;
};

Range salesRange(const QString& from, const QString& to, const QString& czy)
{
    Range r;
    r.cond = QStringLiteral("st = 1 AND createtime >= :s AND createtime < :e");
    r.binds = {{":s", from}, {":e", to}};
    if (!czy.isEmpty()) {
        r.cond += QStringLiteral(" AND czy = :c");
        r.binds.push_back({":c", czy});
    }
    return r;
}

// The same for the whole days of [start, end].
Range dayRange(const QDate& start, const QDate& end, const QString& czy)
{
    return salesRange(dateText(start), dateText(end.addDays(1)), czy);
}

// Sums of ssje grouped on the first `width` characters of the stamp, over [from, to).
QHash<QString, double> groupedSums(const QSqlDatabase& db, int width, const QString& from, const QString& to,
                                   const QString& czy)
{
    const Range r = salesRange(from, to, czy);
    QHash<QString, double> out;
    QSqlQuery q = sqlExec(db,
                          QStringLiteral("SELECT substr(createtime, 1, %1) AS k, sum(ssje) FROM con WHERE ").arg(width)
                              + r.cond + QStringLiteral(" GROUP BY k"),
                          r.binds);
    while (q.next()) out.insert(q.value(0).toString(), q.value(1).toDouble());
    return out;
}

QDate firstOfMonth(const QDate& d) { return QDate(d.year(), d.month(), 1); }

QString yearText(int y) { return QStringLiteral("%1").arg(y, 4, 10, QChar('0')); }

} // namespace

QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QString stampText(const QString& createtime)
{
    if (createtime.size() == 19 && createtime.endsWith(QLatin1String(" 00:00:00"))) return createtime.left(10);
    return createtime;
}

ListSql dayOrdersListing(const QDate& start, const QDate& end, const QString& czy)
{
    const Range r = dayRange(start, end, czy);
    return {QStringLiteral("SELECT rowid FROM con WHERE ") + r.cond + QStringLiteral(" ORDER BY createtime DESC, rowid DESC"),
            r.binds};
}

QString dayOrdersRowsSql()
{
    return QStringLiteral("SELECT rowid, conid, ssje, mberid, mbername, czy, createtime FROM con WHERE rowid IN (%1)");
}

ListRow dayOrderRow(const QSqlRecord& rec)
{
    ListRow r;
    const double ssje = rec.value(2).toDouble();
    r.cells << rec.value(1).toString() << numText(ssje) << rec.value(3).toString() << rec.value(4).toString()
            << rec.value(5).toString() << stampText(rec.value(6).toString());
    r.values << rec.value(1) << ssje << rec.value(3) << rec.value(4) << rec.value(5) << rec.value(6);
    return r;
}

PeriodStats dayStats(const QSqlDatabase& db, const QDate& start, const QDate& end, const QString& czy)
{
    const Range r = dayRange(start, end, czy);
    PeriodStats out;
    QSqlQuery q = sqlExec(db,
                          QStringLiteral("SELECT substr(createtime, 1, 10) AS d, sum(ssje) FROM con WHERE ") + r.cond
                              + QStringLiteral(" GROUP BY d ORDER BY d"),
                          r.binds);
    while (q.next()) {
        const QString d = q.value(0).toString();
        const double v = q.value(1).toDouble();
        out.bars.append({d, d, v});
        out.total += v;
    }
    return out;
}

PeriodStats monthStats(const QSqlDatabase& db, const QDate& start, const QDate& end, const QString& czy)
{
    PeriodStats out;
    const QDate first = firstOfMonth(start), last = firstOfMonth(end);
    if (last < first) return out;
    const QHash<QString, double> sums = groupedSums(db, 7, dateText(first), dateText(last.addMonths(1)), czy);
    for (QDate m = first; m <= last; m = m.addMonths(1)) {
        const double v = sums.value(m.toString(QStringLiteral("yyyy-MM")), 0.0);
        out.bars.append({m.toString(QStringLiteral("yyyy年MM月")), m.toString(QStringLiteral("yyyy-MM")), v});
        out.total += v;
    }
    return out;
}

PeriodStats monthStatsPerMonth(const QSqlDatabase& db, const QDate& start, const QDate& end, const QString& czy)
{
    PeriodStats out;
    QString sql = QStringLiteral("SELECT ssje FROM con WHERE st = 1 AND substr(createtime, 1, 7) = :m");
    if (!czy.isEmpty()) sql += QStringLiteral(" AND czy = :c");
    QSqlQuery q = sqlPrepare(db, sql);
    for (QDate m = firstOfMonth(start); m <= firstOfMonth(end); m = m.addMonths(1)) {
        Binds b{{":m", m.toString(QStringLiteral("yyyy-MM"))}};
        if (!czy.isEmpty()) b.push_back({":c", czy});
        sqlRun(q, b);
        double sum = 0;
        while (q.next()) sum += q.value(0).toDouble();
        q.finish();
        out.bars.append({m.toString(QStringLiteral("yyyy年MM月")), m.toString(QStringLiteral("yyyy-MM")), sum});
        out.total += sum;
    }
    return out;
}

PeriodStats yearStats(const QSqlDatabase& db, int start, int end, const QString& czy)
{
    PeriodStats out;
    if (end < start) return out;
    const QHash<QString, double> sums = groupedSums(db, 4, yearText(start) + "-01-01", yearText(end + 1) + "-01-01", czy);
    for (int y = start; y <= end; ++y) {
        const double v = sums.value(yearText(y), 0.0);
        const QString t = QString::number(y) + QStringLiteral("年");
        out.bars.append({t, t, v});
        out.total += v;
    }
    return out;
}

namespace {

// Goods numbers compare as the store's NOCASE collation does: ASCII letters folded, bytes otherwise.
void foldCase(std::string& k)
{
    for (char& c : k)
        if (c >= 'A' && c <= 'Z') c = char(c + ('a' - 'A'));
}

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
};

// Quantity and amount per goods, in the order the goods were first met.
struct GoodsSums {
    struct Sum {
        std::string id; // as first met in the lines (shown for goods deleted since)
        double sl = 0, je = 0;
    };
    std::vector<Sum> sums;
    std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> index; // folded number -> sums

    Sum& of(std::string_view id, std::string& key)
    {
        key.assign(id);
        foldCase(key);
        auto it = index.find(std::string_view(key));
        if (it == index.end()) {
            it = index.emplace(key, sums.size()).first;
            sums.push_back({std::string(id)});
        }
        return sums[it->second];
    }
};

// The lines are summed here rather than by GROUP BY: the engine sorts every line of the range by
// goods number before it adds them up, which takes several times as long as stepping the lines.
void addLines(GoodsSums& out, RowStream&& lines)
{
    std::string key;
    while (lines.next()) {
        GoodsSums::Sum& sum = out.of(lines.text(0), key);
        sum.sl += lines.real(1);
        sum.je += lines.real(2);
    }
}

const QString kLinesSql = QStringLiteral("SELECT spid, sl, je FROM xiangxi WHERE ");

// The lines of [start, end]. A long range is read in a few parts at once, each by a worker thread
// on a connection of its own: a year holds millions of lines and one core steps through them at
// about two million a second. Each part reads its own moment; an order's lines share their stamp,
// so an order settled meanwhile counts whole or not at all.
GoodsSums sumLines(const QSqlDatabase& db, const QDate& start, const QDate& end, const QString& czy)
{
    const int days = int(start.daysTo(end)) + 1;
    const int parts = std::min({std::max(1, QThread::idealThreadCount()), 4, std::max(1, days / 31)});
    GoodsSums total;
    if (parts == 1) {
        const Range r = dayRange(start, end, czy);
        addLines(total, RowStream(db, kLinesSql + r.cond, r.binds));
        return total;
    }
    const QString path = dbFilePath(db);
    std::vector<std::future<GoodsSums>> work;
    for (int i = 0; i < parts; ++i) {
        const QDate from = start.addDays(qint64(days) * i / parts);
        const QDate to = start.addDays(qint64(days) * (i + 1) / parts - 1);
        work.push_back(std::async(std::launch::async, [path, from, to, czy] {
            const Range r = dayRange(from, to, czy);
            RawConnection c(path, RawConnection::ReadWrite);
            GoodsSums part;
            addLines(part, RowStream(c.handle(), kLinesSql + r.cond, r.binds));
            return part;
        }));
    }
    std::string key;
    for (auto& w : work) {
        const GoodsSums part = w.get(); // a part's DbError is thrown here
        for (const GoodsSums::Sum& s : part.sums) {
            GoodsSums::Sum& sum = total.of(s.id, key);
            sum.sl += s.sl;
            sum.je += s.je;
        }
    }
    return total;
}

} // namespace

GoodsStats goodsStats(const QSqlDatabase& db, const QDate& start, const QDate& end, const QString& czy,
                      const QString& category)
{
    const GoodsSums lines = sumLines(db, start, end, czy);
    std::vector<std::pair<std::string_view, size_t>> order(lines.index.begin(), lines.index.end());
    std::sort(order.begin(), order.end());

    QString look = QStringLiteral("SELECT spmc, splb, jj, id");
    Binds lookBinds;
    if (!category.isEmpty()) {
        look += QStringLiteral(", splb = :lb");
        lookBinds.push_back({":lb", category});
    }
    look += QStringLiteral(" FROM sp WHERE id = :id");
    QSqlQuery goods = sqlPrepare(db, look);
    lookBinds.push_back({":id", QString()});

    GoodsStats out;
    for (const auto& [key, i] : order) {
        const GoodsSums::Sum& sum = lines.sums[i];
        GoodsStat g;
        g.id = QString::fromUtf8(sum.id.data(), qsizetype(sum.id.size()));
        g.zsl = sum.sl;
        g.zje = sum.je;
        lookBinds.back().second = g.id;
        sqlRun(goods, lookBinds);
        g.exists = goods.next();
        if (g.exists) {
            g.name = goods.value(0).toString();
            g.category = goods.value(1).toString();
            g.jj = goods.value(2).toDouble();
            g.id = goods.value(3).toString(); // the goods' own spelling of its number
        }
        const bool inCategory = category.isEmpty() || (g.exists && goods.value(4).toInt() != 0);
        goods.finish();
        // A category lists only its goods; without one, goods deleted since the sale keep a row.
        if (!inCategory) continue;
        out.total += g.zje;
        if (g.exists) {
            g.profit = g.zje - g.jj * g.zsl;
            g.profitText = numText(g.profit);
            // The total adds the profits as the list shows them.
            out.profitTotal += toDouble(g.profitText).value_or(g.profit);
        }
        out.rows.append(g);
    }
    return out;
}

namespace {

Binds withValue(Binds b, const QString& name, const QVariant& v)
{
    b.push_back({name, v});
    return b;
}

// Between two batches: the pages just written go into the store at once, by this connection, so a
// till's next commit never finds a long log to copy (and sync) first; then the write lock stays
// free at least as long as the batch held it, so that a till waiting for it gets its turn.
void rest(const QSqlDatabase& db, const PurgeOptions& opt, const QElapsedTimer& batch)
{
    QSqlQuery cp = sqlExec(db, QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    cp.finish();
    if (opt.afterBatch) opt.afterBatch();
    const qint64 pause = std::max<qint64>(opt.pauseMsec, batch.elapsed());
    if (pause > 0) QThread::msleep(ulong(pause));
}

// Deletes the rows of `table` whose rowids are listed, in batches, each row only while `keep` holds.
qint64 deleteRowids(const QSqlDatabase& db, const QString& table, const QString& keep, const Binds& binds,
                    const QVector<qint64>& rowids, const PurgeOptions& opt)
{
    QSqlQuery del = sqlPrepare(db, QStringLiteral("DELETE FROM %1 WHERE rowid = :r AND %2").arg(table, keep));
    qint64 n = 0;
    const int batch = std::max(1, opt.batchOrders) * 5;
    for (int i = 0; i < rowids.size();) {
        QElapsedTimer clock;
        clock.start();
        Transaction tx(db);
        for (int k = 0; k < batch && i < rowids.size(); ++k, ++i) {
            sqlRun(del, withValue(binds, ":r", rowids[i]));
            n += sqlChanged(del);
        }
        tx.commit();
        rest(db, opt, clock);
    }
    return n;
}

QVector<qint64> rowidsOf(const QSqlDatabase& db, const QString& sql, const Binds& binds)
{
    QVector<qint64> out;
    QSqlQuery q = sqlExec(db, sql, binds);
    while (q.next()) out.append(q.value(0).toLongLong());
    return out;
}

// `cond` selects by createtime, with the bound values `binds`.
PurgeResult purge(const QSqlDatabase& db, const QString& cond, const Binds& binds, const PurgeOptions& opt)
{
    PurgeResult r;
    // 1. The orders of the range, oldest first, each with every line and return record of its
    //    serial number whatever their own stamps: a batch never leaves half an order.
    QSqlQuery pick = sqlPrepare(db, QStringLiteral("SELECT rowid, conid FROM con WHERE ") + cond
                                        + QStringLiteral(" ORDER BY createtime LIMIT :n"));
    QSqlQuery delLines = sqlPrepare(db, QStringLiteral("DELETE FROM xiangxi WHERE conid = :c"));
    QSqlQuery delReturns = sqlPrepare(db, QStringLiteral("DELETE FROM thjl WHERE conid = :c"));
    QSqlQuery delHead = sqlPrepare(db, QStringLiteral("DELETE FROM con WHERE rowid = :r"));
    for (;;) {
        QElapsedTimer clock;
        clock.start();
        Transaction tx(db);
        sqlRun(pick, withValue(binds, ":n", std::max(1, opt.batchOrders)));
        QVector<QPair<qint64, QString>> heads;
        while (pick.next()) heads.append({pick.value(0).toLongLong(), pick.value(1).toString()});
        pick.finish();
        if (heads.isEmpty()) {
            tx.commit();
            break;
        }
        for (const auto& [rowid, conid] : heads) {
            sqlRun(delLines, {{":c", conid}});
            r.lines += sqlChanged(delLines);
            sqlRun(delReturns, {{":c", conid}});
            r.returns += sqlChanged(delReturns);
            sqlRun(delHead, {{":r", rowid}});
            r.orders += sqlChanged(delHead);
        }
        tx.commit();
        rest(db, opt, clock);
    }
    // 2. Return records of the range whose order lies outside it.
    r.returns += deleteRowids(db, QStringLiteral("thjl"), cond, binds,
                              rowidsOf(db, QStringLiteral("SELECT rowid FROM thjl WHERE ") + cond, binds), opt);
    // 3. Lines of the range that have no order at all (left over from earlier damage); the lines
    //    of an order outside the range stay with it.
    const QString orphan =
        QStringLiteral("NOT EXISTS (SELECT 1 FROM con AS c WHERE c.conid = xiangxi.conid)");
    r.lines += deleteRowids(db, QStringLiteral("xiangxi"), orphan, {},
                            rowidsOf(db, QStringLiteral("SELECT rowid FROM xiangxi WHERE ") + cond + " AND " + orphan,
                                     binds),
                            opt);
    return r;
}

} // namespace

PurgeResult purgeBefore(const QSqlDatabase& db, const QString& before, const PurgeOptions& opt)
{
    return purge(db, QStringLiteral("createtime < :to"), {{":to", before}}, opt);
}

PurgeResult purgeRange(const QSqlDatabase& db, const QString& from, const QString& to, const PurgeOptions& opt)
{
    return purge(db, QStringLiteral("createtime >= :from AND createtime <= :to"), {{":from", from}, {":to", to}}, opt);
}

bool deleteOrder(const QSqlDatabase& db, const QString& conid)
{
    Transaction tx(db);
    sqlExec(db, QStringLiteral("DELETE FROM xiangxi WHERE conid = :c"), {{":c", conid}});
    QSqlQuery h = sqlExec(db, QStringLiteral("DELETE FROM con WHERE conid = :c"), {{":c", conid}});
    const bool gone = sqlChanged(h) > 0;
    tx.commit();
    return gone;
}

} // namespace korva::desk
