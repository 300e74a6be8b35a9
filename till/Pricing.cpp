/*
 * Turns a cashier's entry into a priced SaleLine. A scan is first tested against the scale-code
 * layout. A scale code is cut into a goods code and a quantity text, then becomes a weight line
 * (quantity times unit price) or an amount line (the cut number is the amount). Other entries go
 * to plainLine, which looks the goods up by number, then by exact name, and applies a quantity
 * tier price when one fits. Pricer prepares each statement on first use and keeps it, finishing it
 * after each read so it can run again.
 */
#include "Pricing.h"
#include "Db.h"
#include "Numbers.h"
#include "UnitGL.h"

#include <QSqlError>
#include <algorithm>

namespace korva {

ScaleLayout ScaleLayout::fromGlobals()
{
    // The order follows the struct's fields: dzc, bsm, then the goods, integer and decimal
    // positions.
    return {Dzc, DzcBsm, DzcSpbm1, DzcSpbm2, DzcZsm1, DzcZsm2, DzcXsm1, DzcXsm2};
}

ScaleKind scaleKind(const ScaleLayout& layout, const QString& t)
{
    // The flag code is checked first, so an empty or unmatched flag gives None whatever dzc says.
    if (layout.bsm.isEmpty() || !t.startsWith(layout.bsm, Qt::CaseSensitive)) return ScaleKind::None;
    if (layout.dzc == 1) return ScaleKind::Weight;
    if (layout.dzc == 2) return ScaleKind::Amount;
    return ScaleKind::None;
}

QString cutPiece(const QString& t, int first, int last)
{
    // A start below 1 counts as 1, and mid returns only the characters present. Example: t
    // "2812345001250" at 2..6 gives "81234", and at 10..20 gives "1250".
    first = std::max(first, 1);
    if (last < first || first > t.size()) return {};
    return t.mid(first - 1, last - first + 1);
}

namespace {
bool allDigits(const QString& s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}
} // namespace

ScaleCode cutScaleCode(const ScaleLayout& layout, const QString& t)
{
    ScaleCode c;
    c.kind = scaleKind(layout, t);
    // Not a scale code: it comes back with kind None and no error text.
    if (c.kind == ScaleKind::None) return c;
    c.goods = cutPiece(t, layout.spbm1, layout.spbm2);
    const QString whole = cutPiece(t, layout.zsm1, layout.zsm2);
    const QString frac = cutPiece(t, layout.xsm1, layout.xsm2);
    // Example: whole "01" and frac "250" give qText "01.250", and later q 1.25.
    c.qText = whole + "." + frac;
    // The code must reach the last position any piece uses; a short code is reported before the
    // digit test.
    const int needed = std::max({layout.spbm2, layout.zsm2, layout.xsm2});
    if (t.size() < needed || c.goods.isEmpty() || (whole.isEmpty() && frac.isEmpty())) {
        c.error = QStringLiteral("电子秤条码[%1]长度不足，无法识别！").arg(t);
        return c;
    }
    if (!allDigits(c.goods) || !allDigits(whole) || !allDigits(frac)) {
        c.error = QStringLiteral("电子秤条码[%1]中含有非数字字符，无法识别！").arg(t);
        return c;
    }
    c.q = toDouble(c.qText).value_or(0);
    return c;
}

double memberPrice(double sj, double hyj, double zk) { return hyj > 0 ? hyj : sj * zk / 100; }

double tierPrice(std::optional<double> exactDj, double maxSl, double maxDj, double k)
{
    double qp = exactDj.value_or(-1);
    // Example: the largest tier is 5 at 4.00, so k 6 gives 4.00. For k 3 the result is the tier at
    // 3, or -1 without one. A maxSl of 0 or less turns this off.
    if (k > maxSl && maxSl > 0) qp = maxDj;
    return qp;
}

Pricer::Pricer(const QSqlDatabase& db) : m_db(db) {}

QSqlQuery& Pricer::prepared(QSqlQuery& q, const char* sql)
{
    // An empty last query marks a statement not yet prepared; the first call prepares it and later
    // calls reuse it.
    if (q.lastQuery().isEmpty()) q = sqlPrepare(m_db, QString::fromLatin1(sql));
    return q;
}

namespace {
// The number in `column` of the first row the prepared statement finds for `id`; `none` without a row.
double numberFor(QSqlQuery& q, const QString& id, int column, double none)
{
    sqlRun(q, {{":id", id}});
    const double v = q.next() ? q.value(column).toDouble() : none;
    // Finished so the same prepared statement can run again for the next id.
    q.finish();
    return v;
}

// Shared by maxSl and maxDj through m_maxTier; the two differ only in the column they read.
const char* const kMaxTier = "SELECT sl, dj FROM spdz WHERE spid = :id ORDER BY sl DESC LIMIT 1";
} // namespace

double Pricer::memberZk(const QString& mberId)
{
    return numberFor(prepared(m_zk, "SELECT zk FROM mber WHERE id = :id"), mberId, 0, 100);
}

double Pricer::maxSl(const QString& spid) { return numberFor(prepared(m_maxTier, kMaxTier), spid, 0, -1); }

double Pricer::maxDj(const QString& spid) { return numberFor(prepared(m_maxTier, kMaxTier), spid, 1, -1); }

std::optional<SaleLine> Pricer::plainLine(const QString& t, double inList, const QString& mberId)
{
    const double k = inList + 1; // position of the unit now entered
    // By goods number, with the tier at k and the largest tier in the same lookup.
    QSqlQuery& q = prepared(m_plain,
        "SELECT id, spmc, sj, hyj,"
        " (SELECT dj FROM spdz WHERE spid = :t1 AND sl = :k),"
        " (SELECT sl FROM spdz WHERE spid = :t2 ORDER BY sl DESC LIMIT 1),"
        " (SELECT dj FROM spdz WHERE spid = :t3 ORDER BY sl DESC LIMIT 1)"
        " FROM sp WHERE id = :t4");
    // The same t is bound under four names, one for each use in the statement.
    sqlRun(q, {{":t1", t}, {":k", k}, {":t2", t}, {":t3", t}, {":t4", t}});
    SaleLine l;
    double qp = -1;
    if (q.next()) {
        l.spid = q.value(0).toString();
        l.spmc = q.value(1).toString();
        l.dj = q.value(2).toDouble();
        l.hyj = q.value(3).toDouble();
        const QVariant exact = q.value(4);
        const QVariant msl = q.value(5);
        // Without any tier row, qp stays -1 and the line gets ordinary or member pricing.
        if (!msl.isNull())
            qp = tierPrice(exact.isNull() ? std::nullopt : std::optional<double>(exact.toDouble()), msl.toDouble(),
                           q.value(6).toDouble(), k);
        q.finish();
    } else {
        q.finish();
        // By exact name; an entry by name never gets a tier price.
        QSqlQuery& n = prepared(m_byName, "SELECT id, spmc, sj, hyj FROM sp WHERE spmc = :t ORDER BY id LIMIT 1");
        sqlRun(n, {{":t", t}});
        if (!n.next()) {
            n.finish();
            return std::nullopt;
        }
        l.spid = n.value(0).toString();
        l.spmc = n.value(1).toString();
        l.dj = n.value(2).toDouble();
        l.hyj = n.value(3).toDouble();
        n.finish();
    }
    // The retail price is kept here before a tier price replaces dj.
    const double sj = l.dj;
    l.sl = 1;
    l.zk = 100;
    // A tier price is charged as it is, with no member pricing.
    if (qp >= 0) {
        l.dj = qp;
        l.je = qp;
    } else {
        l.je = unitPrice(sj, l.hyj, mberId);
    }
    return l;
}

std::optional<SaleLine> Pricer::weightLine(const ScaleCode& code, const QString& mberId)
{
    QSqlQuery& q = prepared(m_byId, "SELECT spmc, sj, hyj FROM sp WHERE id = :id");
    sqlRun(q, {{":id", code.goods}});
    if (!q.next()) {
        q.finish();
        return std::nullopt;
    }
    SaleLine l;
    l.spid = code.goods;
    l.spmc = q.value(0).toString();
    l.dj = q.value(1).toDouble();
    l.hyj = q.value(2).toDouble();
    q.finish();
    // Example: q 1.25 at 8.00 for a non-member gives je 10.00.
    l.sl = code.q;
    l.slText = code.qText;
    l.zk = 100;
    l.je = code.q * unitPrice(l.dj, l.hyj, mberId);
    return l;
}

SaleLine Pricer::amountLine(const ScaleCode& code)
{
    QSqlQuery& q = prepared(m_name, "SELECT spmc FROM sp WHERE id = :id");
    sqlRun(q, {{":id", code.goods}});
    SaleLine l;
    l.spid = code.goods;
    if (q.next()) l.spmc = q.value(0).toString();
    q.finish();
    // The cut number is both unit price and amount for one unit; the texts keep the digits as cut
    // for display.
    l.dj = l.hyj = l.je = code.q;
    l.djText = l.hyjText = l.jeText = code.qText;
    l.sl = 1;
    l.zk = 100;
    return l;
}

double Pricer::unitPrice(double dj, double hyj, const QString& mberId)
{
    if (mberId.isEmpty()) return dj;
    // The discount is looked up only when the member price is not above 0. Example: dj 10, hyj 0
    // and zk 90 give 9.
    return hyj > 0 ? hyj : memberPrice(dj, hyj, memberZk(mberId));
}

double Pricer::repricedAmount(const SaleLine& line, double quantity, const QString& mberId)
{
    // dj is the line's unit price cell, which plainLine may already have set to a tier price.
    return quantity * unitPrice(line.dj, line.hyj, mberId);
}

} // namespace korva
