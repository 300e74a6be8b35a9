/*
 * Builds one day's report from four queries that share one filter: settled rows of that day,
 * limited to one operator when czy is given. The queries fetch the order heads, per-goods totals
 * of the lines with names from sp, the summary count and sums, and the total quantity. Money read
 * back is rounded to cents.
 */
#include "DailyReport.h"
#include "Db.h"
#include "Numbers.h"

namespace korva {

RtjReport buildDailyReport(const QSqlDatabase& db, const QDate& day, const QString& czy)
{
    // Dates are compared as text, so the range works only because "yyyy-MM-dd" sorts in date
    // order. A stored "D 23:59:59" sorts below the next day's "D+1" and is therefore still inside
    // the range.
    const QString from = day.toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = day.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    const bool byCzy = !czy.isEmpty();
    // All four queries take the same binds. :czy is bound only when the clause that names it is
    // appended.
    Binds binds{{":from", from}, {":to", to}};
    if (byCzy) binds.push_back({":czy", czy});
    const QString who = byCzy ? QStringLiteral(" AND czy = :czy") : QString();
    const QString range = QStringLiteral(" createtime >= :from AND createtime < :to AND st = 1") + who;

    RtjReport r;
    {
        QSqlQuery q = sqlExec(db,
                              "SELECT conid, ssje, ylfk, czfk, mberid, czy FROM con WHERE" + range +
                                  " ORDER BY createtime DESC",
                              binds);
        while (q.next()) {
            RtjOrder o;
            o.conid = q.value(0).toString();
            o.ssje = roundCents(q.value(1).toDouble());
            o.ylfk = roundCents(q.value(2).toDouble());
            o.czfk = roundCents(q.value(3).toDouble());
            o.mberid = q.value(4).toString();
            o.czy = q.value(5).toString();
            r.orders.append(o);
        }
    }
    {
        // Lines are summed per goods before the join, so each goods gives one row. The LEFT JOIN
        // keeps a goods with no sp row, whose name and category then read as empty.
        QSqlQuery q = sqlExec(db,
                              "SELECT g.spid, g.spsl, g.spje, sp.spmc, sp.splb FROM"
                              " (SELECT spid, sum(sl) AS spsl, sum(je) AS spje FROM xiangxi WHERE" +
                                  range +
                                  " GROUP BY spid) g"
                                  " LEFT JOIN sp ON sp.id = g.spid ORDER BY g.spid",
                              binds);
        while (q.next()) {
            RtjGoods g;
            g.spid = q.value(0).toString();
            g.sl = q.value(1).toDouble();
            g.je = q.value(2).toDouble();
            g.spmc = q.value(3).toString();
            g.splb = q.value(4).toString();
            r.goods.append(g);
        }
    }
    {
        QSqlQuery q = sqlExec(db,
                              "SELECT count(*), sum(ylfk), sum(czfk), sum(ssje) FROM con WHERE" + range, binds);
        // count(*) returns a row even with no orders, but the sums are then NULL. The summary is
        // therefore left unset instead of filled with zeros.
        if (q.next() && q.value(0).toInt() > 0) {
            RtjSummary s;
            s.ct = q.value(0).toInt();
            s.yl = roundCents(q.value(1).toDouble());
            s.cz = roundCents(q.value(2).toDouble());
            s.xse = roundCents(q.value(3).toDouble());
            r.summary = s;
        }
    }
    {
        const QVariant v = sqlValue(db, "SELECT sum(sl) FROM xiangxi WHERE" + range, binds);
        // A sum over no rows is NULL, which leaves slzj unset.
        if (v.isValid() && !v.isNull()) r.slzj = v.toDouble();
    }
    return r;
}

} // namespace korva
