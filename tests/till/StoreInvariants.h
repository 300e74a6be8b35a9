#pragma once
// What must hold in a whole store after any number of sales, holds, recalls and returns at the
// tills and purchases, supplier returns, stock changes, stock-taking updates, top-ups, exchanges,
// goods and member edits and purges in the back office, however they were interrupted. One checker
// for every reliability test of both programs, on a store worked by till_worker and desk_worker,
// whose return pattern makes the effect of every till return derivable from the rows (see there).
//
// Everything is derived from the records since the opening snapshot, so the record tables must
// hold nothing that touches the opening's goods and members when it is taken (old orders of goods
// no longer in the shop, as the purge tests seed, touch nothing):
//   stock  = opening + purchases - supplier returns - stock changes - sales + returns into stock
//            + stock sets (kctz: a stock-taking update, a supplier return stopped at 0);
//   sold   = opening + sales - returns into stock;
//   (a sale lowers the stock by what it sold, whether selling short is allowed (kcbz) or not)
//   balance = opening + top-ups - stored-value payments + refunds onto the card;
//   points = opening + earned at the tills - exchanged; exchanged = opening + exchanged.
// A goods added since opens with 0 stock and 0 sold; a member added since with the balance it was
// made with (ljcz, which a batch card leaves at 0: the workers make their cards with no balance)
// and no points.
#include "Db.h"
#include "Numbers.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace korva::test {

// Stock, balances and points before the workers started.
struct Opening {
    QHash<QString, double> kc, sc, ye;
    QHash<QString, qint64> jf, ydhjf;
    // The workers' points rule: one point per this many yuan of the lines of goods that earn points.
    double jfYuan = 10;

    static Opening of(const QSqlDatabase& db)
    {
        Opening o;
        QSqlQuery q = sqlExec(db, "SELECT id, kc, sc FROM sp");
        while (q.next()) {
            o.kc.insert(q.value(0).toString(), q.value(1).toDouble());
            o.sc.insert(q.value(0).toString(), q.value(2).toDouble());
        }
        QSqlQuery m = sqlExec(db, "SELECT id, ye, jf, ydhjf FROM mber");
        while (m.next()) {
            o.ye.insert(m.value(0).toString(), m.value(1).toDouble());
            o.jf.insert(m.value(0).toString(), m.value(2).toLongLong());
            o.ydhjf.insert(m.value(0).toString(), m.value(3).toLongLong());
        }
        return o;
    }
};

inline bool near(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); }

// The worker's patterns: returned goods go back into stock unless the serial is a multiple of 3;
// refunds go onto the card for every member but M3.
inline bool restocks(const QString& conid) { return conid.toLongLong() % 3 != 0; }
inline bool refundsToCard(const QString& mberid) { return !mberid.isEmpty() && mberid != QLatin1String("M3"); }

struct StoreFigures {
    int settled = 0, held = 0, returnedLines = 0, lines = 0;
    int purchases = 0, supplierReturns = 0, stockChanges = 0, stockSets = 0, topUps = 0, exchanges = 0;
};

// Reads the whole store in one snapshot, while tills and a back office may go on writing.
class ReadSnapshot {
public:
    explicit ReadSnapshot(const QSqlDatabase& db) : m_db(db) { sqlExec(m_db, "BEGIN"); }
    ~ReadSnapshot()
    {
        try {
            sqlExec(m_db, "ROLLBACK");
        } catch (const DbError&) {
        }
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    QSqlDatabase m_db;
};

// Every broken promise, one line each; empty when the store is sound.
inline QStringList storeProblems(const QSqlDatabase& db, const Opening& open, StoreFigures* figures = nullptr)
{
    QStringList bad;
    ReadSnapshot snapshot(db);
    auto rows = [&](const QString& sql) { return sqlExec(db, sql); };

    QSqlQuery ic = rows("PRAGMA integrity_check");
    if (!ic.next() || ic.value(0).toString() != QLatin1String("ok")) bad << "integrity_check: " + ic.value(0).toString();

    // Serial numbers: one head per serial, none beyond the counter (the next draw must be new).
    if (sqlValue(db, "SELECT count(*) - count(DISTINCT conid) FROM con").toInt() != 0) bad << "a serial number has two heads";
    const qint64 lsh = sqlValue(db, "SELECT keyvalue FROM sysinfo WHERE infokey = 'lsh'").toLongLong();
    const qint64 maxSerial = sqlValue(db, "SELECT max(CAST(conid AS INTEGER)) FROM con").toLongLong();
    if (maxSerial > lsh) bad << QStringLiteral("serial %1 beyond the counter %2").arg(maxSerial).arg(lsh);

    // Lines and returned lines belong to a head.
    QSqlQuery orphan = rows("SELECT DISTINCT conid FROM xiangxi WHERE conid NOT IN (SELECT conid FROM con)");
    while (orphan.next()) bad << "lines without a head: " + orphan.value(0).toString();
    orphan = rows("SELECT DISTINCT conid FROM thjl WHERE conid NOT IN (SELECT conid FROM con WHERE st = 1)");
    while (orphan.next()) bad << "returned lines without a settled head: " + orphan.value(0).toString();

    // Each head: its lines carry its state; remaining plus returned lines make its amount due;
    // a settled order charges what was paid, less the refunds (never below 0).
    struct Sums { double je = 0, thje = 0; int wrongSt = 0, returned = 0; };
    QHash<QString, Sums> sums;
    QSqlQuery x = rows("SELECT x.conid, sum(x.je), sum(x.st <> c.st) FROM xiangxi x JOIN con c ON c.conid = x.conid "
                       "GROUP BY x.conid");
    while (x.next()) {
        sums[x.value(0).toString()].je = x.value(1).toDouble();
        sums[x.value(0).toString()].wrongSt = x.value(2).toInt();
    }
    QSqlQuery t = rows("SELECT conid, sum(je), count(*) FROM thjl GROUP BY conid");
    while (t.next()) {
        sums[t.value(0).toString()].thje = t.value(1).toDouble();
        sums[t.value(0).toString()].returned = t.value(2).toInt();
    }

    QHash<QString, double> memberDelta; // expected ye - opening ye
    QSqlQuery h = rows("SELECT conid, st, xjfk, ylfk, czfk, ysje, ssje, mberid FROM con");
    StoreFigures f;
    while (h.next()) {
        const QString id = h.value(0).toString();
        const bool settled = h.value(1).toInt() != 0;
        const double paid = h.value(2).toDouble() + h.value(3).toDouble() + h.value(4).toDouble();
        const double ysje = h.value(5).toDouble(), ssje = h.value(6).toDouble();
        const QString mber = h.value(7).toString();
        const Sums s = sums.value(id);
        settled ? ++f.settled : ++f.held;
        if (s.wrongSt) bad << QStringLiteral("%1: %2 lines not in the head's state").arg(id).arg(s.wrongSt);
        if (!near(s.je + s.thje, ysje))
            bad << QStringLiteral("%1: lines %2 + returned %3 != ysje %4").arg(id, numText(s.je), numText(s.thje), numText(ysje));
        if (settled) {
            // A return refunds the sum of its lines in whole cents: half a cent at most off their
            // amounts each time, and never below 0.
            const double expect = std::max(0.0, paid - s.thje);
            if (!near(ssje, expect) && std::fabs(ssje - expect) > 0.005 * s.returned + 1e-9)
                bad << QStringLiteral("%1: ssje %2, paid %3 less returns %4 gives %5")
                           .arg(id, numText(ssje), numText(paid), numText(s.thje), numText(expect));
            if (!mber.isEmpty()) {
                memberDelta[mber] -= h.value(4).toDouble();
                if (refundsToCard(mber)) memberDelta[mber] += paid - ssje;
            }
        } else if (paid != 0) {
            bad << id + ": a held order with a payment";
        }
    }

    // Goods: the sold count is what the lines and the returns that did not go back into stock say;
    // the stock is the opening's moved by every record.
    QHash<QString, double> sold, moved;
    QSqlQuery xs = rows("SELECT spid, sum(sl), count(*) FROM xiangxi WHERE st = 1 GROUP BY spid");
    while (xs.next()) {
        sold[xs.value(0).toString()] += xs.value(1).toDouble();
        f.lines += xs.value(2).toInt();
    }
    QSqlQuery ts = rows("SELECT conid, spid, sl FROM thjl");
    while (ts.next()) {
        ++f.returnedLines;
        if (!restocks(ts.value(0).toString())) sold[ts.value(1).toString()] += ts.value(2).toDouble();
    }
    QSqlQuery jt = rows("SELECT spid, xz, sum(sl), count(*) FROM jthjl GROUP BY spid, xz");
    while (jt.next()) {
        const bool purchase = jt.value(1).toInt() != 0;
        moved[jt.value(0).toString()] += purchase ? jt.value(2).toDouble() : -jt.value(2).toDouble();
        (purchase ? f.purchases : f.supplierReturns) += jt.value(3).toInt();
    }
    QSqlQuery yd = rows("SELECT spid, sum(sl), count(*) FROM kcyd GROUP BY spid");
    while (yd.next()) {
        moved[yd.value(0).toString()] -= yd.value(1).toDouble();
        f.stockChanges += yd.value(2).toInt();
    }
    QSqlQuery tz = rows("SELECT spid, sum(sl), count(*) FROM kctz GROUP BY spid");
    while (tz.next()) {
        moved[tz.value(0).toString()] += tz.value(1).toDouble();
        f.stockSets += tz.value(2).toInt();
    }
    // A stock record of a goods that is not in the shop moved no stock that anyone can see (the
    // workers delete only goods of their own that no record names).
    QSqlQuery lost = rows("SELECT 'jthjl', spid FROM jthjl WHERE spid NOT IN (SELECT id FROM sp) UNION "
                          "SELECT 'kcyd', spid FROM kcyd WHERE spid NOT IN (SELECT id FROM sp) UNION "
                          "SELECT 'kctz', spid FROM kctz WHERE spid NOT IN (SELECT id FROM sp)");
    while (lost.next()) bad << QStringLiteral("%1 records of goods %2, which is not in the shop").arg(lost.value(0).toString(), lost.value(1).toString());
    // Keys compare without regard to letter case, as the store's do.
    auto fold = [](QHash<QString, double>& h) {
        QHash<QString, double> out;
        for (auto it = h.cbegin(); it != h.cend(); ++it) out[it.key().toLower()] += it.value();
        h = out;
    };
    fold(sold);
    fold(moved);
    QSqlQuery g = rows("SELECT id, kc, sc FROM sp");
    while (g.next()) {
        const QString id = g.value(0).toString(), key = id.toLower();
        const double kc = g.value(1).toDouble(), sc = g.value(2).toDouble();
        const double kc0 = open.kc.value(id), sc0 = open.sc.value(id);
        if (!near(sc - sc0, sold.value(key)))
            bad << QStringLiteral("%1: sold count grew by %2, the rows say %3").arg(id, numText(sc - sc0), numText(sold.value(key)));
        const double expect = kc0 + moved.value(key) - sold.value(key);
        if (!near(kc, expect))
            bad << QStringLiteral("%1: stock %2, the records say %3 (opening %4, purchases/returns/changes/sets %5, sold %6)")
                       .arg(id, numText(kc), numText(expect), numText(kc0), numText(moved.value(key)), numText(sold.value(key)));
    }

    // Members: balance = opening + top-ups - stored-value payments + card refunds.
    QSqlQuery cz = rows("SELECT mberid, sum(je), count(*) FROM czjl GROUP BY mberid");
    while (cz.next()) {
        memberDelta[cz.value(0).toString()] += cz.value(1).toDouble();
        f.topUps += cz.value(2).toInt();
    }
    // Points earned by each settled order of a member: its lines at settling (those on it and
    // those returned since) of goods that earn points, one point per jfYuan, cut down. The till
    // adds in line order, this in another: a sum that lands on a whole step may cut either way.
    QHash<QString, qint64> earnedLo, earnedHi, exchanged;
    if (open.jfYuan > 0) {
        QSqlQuery e = rows("SELECT c.mberid, "
                           " (SELECT coalesce(sum(x.je), 0) FROM xiangxi x JOIN sp ON sp.id = x.spid "
                           "   WHERE x.conid = c.conid AND sp.booljf <> 0) + "
                           " (SELECT coalesce(sum(t.je), 0) FROM thjl t JOIN sp ON sp.id = t.spid "
                           "   WHERE t.conid = c.conid AND sp.booljf <> 0) "
                           "FROM con c WHERE c.st = 1 AND c.mberid <> ''");
        while (e.next()) {
            const double s = e.value(1).toDouble();
            const QString m = e.value(0).toString();
            earnedLo[m] += qint64(std::max(0.0, std::trunc((s - 1e-6) / open.jfYuan)));
            earnedHi[m] += qint64(std::max(0.0, std::trunc((s + 1e-6) / open.jfYuan)));
        }
    }
    QSqlQuery dh = rows("SELECT mberid, sum(jf), count(*) FROM jfdhjl GROUP BY mberid");
    while (dh.next()) {
        exchanged[dh.value(0).toString()] += dh.value(1).toLongLong();
        f.exchanges += dh.value(2).toInt();
    }
    QSqlQuery m = rows("SELECT id, ye, jf, ydhjf, ljcz FROM mber");
    while (m.next()) {
        const QString id = m.value(0).toString();
        const double ye = m.value(1).toDouble();
        const qint64 jf = m.value(2).toLongLong(), ydhjf = m.value(3).toLongLong();
        const bool old = open.ye.contains(id);
        const double expect = (old ? open.ye.value(id) : m.value(4).toDouble()) + memberDelta.value(id);
        if (!near(ye, expect)) bad << QStringLiteral("%1: balance %2, the rows say %3").arg(id, numText(ye), numText(expect));
        if (ye < -1e-9) bad << id + ": balance below 0";
        const qint64 jf0 = open.jf.value(id), x = exchanged.value(id);
        const qint64 lo = jf0 + earnedLo.value(id) - x, hi = jf0 + earnedHi.value(id) - x;
        if (jf < lo || jf > hi)
            bad << QStringLiteral("%1: points %2, the rows say %3%4").arg(id).arg(jf).arg(lo).arg(hi != lo ? QStringLiteral(" to %1").arg(hi) : QString());
        if (jf < 0) bad << id + ": points below 0";
        if (ydhjf != open.ydhjf.value(id) + x)
            bad << QStringLiteral("%1: exchanged points %2, the log says %3").arg(id).arg(ydhjf).arg(open.ydhjf.value(id) + x);
    }
    if (figures) *figures = f;
    return bad;
}

// A small shop for the workers: decimal prices, member prices, price tiers, a goods that allows
// no line discount, one with little stock (so some sales are refused), three members with a balance.
inline void seedShop(const QSqlDatabase& db, double stock, double balance, double lowStock)
{
    sqlExec(db,
            "INSERT INTO sp (id, spmc, sj, hyj, kc, sc, booldz, booljf) VALUES "
            "('G1', '可乐', 3.5, 3.2, :k, 0, 1, 1), ('G2', '薯片', 6.8, 0, :k, 2, 1, 1), "
            "('G3', '大米', 1.1, 0, :k, 0, 0, 0), ('G4', '牛奶', 12.35, 11.9, :k, 7, 1, 1), "
            "('G5', '面包', 2.2, 2, :k, 0, 1, 0), ('G6', '鸡蛋', 0.45, 0, :low, 0, 1, 1)",
            {{":k", stock}, {":low", lowStock}});
    // Quantity price tiers: the 2nd bread costs 1.8, the 4th and every later one 1.5.
    sqlExec(db, "INSERT INTO spdz (spid, sl, dj) VALUES ('G5', 2, 1.8), ('G5', 4, 1.5)");
    sqlExec(db,
            "INSERT INTO mber (id, mbername, ye, jf, st, zk) VALUES "
            "('M1', '会员M1', :b, 0, 0, 100), ('M2', '会员M2', :b, 0, 0, 95), ('M3', '会员M3', :b, 0, 0, 100)",
            {{":b", balance}});
}

} // namespace korva::test
