#pragma once
// What must hold in a store after any number of sales, holds, recalls and returns, however they
// were interrupted. Used by the crash and the two-till tests on a store worked by till_worker,
// whose return pattern makes the effect of every return derivable from the rows (see there).
#include "Db.h"
#include "Numbers.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace korva::test {

// Stock and balances before the worker started.
struct Opening {
    QHash<QString, double> kc, sc, ye;

    static Opening of(const QSqlDatabase& db)
    {
        Opening o;
        QSqlQuery q = sqlExec(db, "SELECT id, kc, sc FROM sp");
        while (q.next()) {
            o.kc.insert(q.value(0).toString(), q.value(1).toDouble());
            o.sc.insert(q.value(0).toString(), q.value(2).toDouble());
        }
        QSqlQuery m = sqlExec(db, "SELECT id, ye FROM mber");
        while (m.next()) o.ye.insert(m.value(0).toString(), m.value(1).toDouble());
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
};

// Every broken promise, one line each; empty when the store is sound.
inline QStringList storeProblems(const QSqlDatabase& db, const Opening& open, StoreFigures* figures = nullptr)
{
    QStringList bad;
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
    struct Sums { double je = 0, thje = 0; int wrongSt = 0; };
    QHash<QString, Sums> sums;
    QSqlQuery x = rows("SELECT x.conid, sum(x.je), sum(x.st <> c.st) FROM xiangxi x JOIN con c ON c.conid = x.conid "
                       "GROUP BY x.conid");
    while (x.next()) {
        sums[x.value(0).toString()].je = x.value(1).toDouble();
        sums[x.value(0).toString()].wrongSt = x.value(2).toInt();
    }
    QSqlQuery t = rows("SELECT conid, sum(je) FROM thjl GROUP BY conid");
    while (t.next()) sums[t.value(0).toString()].thje = t.value(1).toDouble();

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
            const double expect = std::max(0.0, paid - s.thje);
            if (!near(ssje, expect))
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

    // Goods: stock + sold count conserved; the sold count is what the lines and the returns
    // that did not go back into stock say.
    QHash<QString, double> sold;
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
    QSqlQuery g = rows("SELECT id, kc, sc FROM sp");
    while (g.next()) {
        const QString id = g.value(0).toString();
        const double kc = g.value(1).toDouble(), sc = g.value(2).toDouble();
        if (!near(kc + sc, open.kc.value(id) + open.sc.value(id)))
            bad << QStringLiteral("%1: kc %2 + sc %3 != %4").arg(id, numText(kc), numText(sc), numText(open.kc.value(id) + open.sc.value(id)));
        if (!near(sc - open.sc.value(id), sold.value(id)))
            bad << QStringLiteral("%1: sold count grew by %2, the rows say %3").arg(id, numText(sc - open.sc.value(id)), numText(sold.value(id)));
    }

    // Members: balance = opening - stored-value payments + card refunds.
    QSqlQuery m = rows("SELECT id, ye FROM mber");
    while (m.next()) {
        const QString id = m.value(0).toString();
        const double ye = m.value(1).toDouble();
        const double expect = open.ye.value(id) + memberDelta.value(id);
        if (!near(ye, expect)) bad << QStringLiteral("%1: balance %2, the rows say %3").arg(id, numText(ye), numText(expect));
        if (ye < -1e-9) bad << id + ": balance below 0";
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
