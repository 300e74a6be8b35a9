#include "Checkout.h"
#include "Db.h"
#include "Numbers.h"

#include <QHash>
#include <QSqlError>
#include <cmath>

namespace korva {

std::optional<double> paymentAmount(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0.0;
    const auto v = toDouble(t);
    if (!v) return std::nullopt;
    return *v + 0.0; // no -0
}

bool paymentCovers(double cash, double card, double stored, double zje)
{
    return toCents(cash + card + stored) >= toCents(zje);
}

double changeOf(double paid, double zje)
{
    // Beyond any count of cents roundCents leaves the figures as they are.
    return roundCents(roundCents(paid) - roundCents(zje));
}

QString KcBiandong(const QSqlDatabase& db, const QVector<SaleLine>& lines, bool sellShort)
{
    // Distinct goods numbers in order of first appearance, with their total quantity.
    QVector<QString> ids;
    QHash<QString, double> qty;
    for (const SaleLine& l : lines) {
        auto it = qty.find(l.spid);
        if (it == qty.end()) {
            ids.append(l.spid);
            qty.insert(l.spid, l.sl);
        } else {
            *it += l.sl;
        }
    }

    QString report;
    QVector<QString> existing;
    QSqlQuery find = sqlPrepare(db, "SELECT kc, spmc FROM sp WHERE id = :id");
    for (const QString& id : ids) {
        sqlRun(find, {{":id", id}});
        if (!find.next()) {
            report += QStringLiteral("编号为[") + id + QStringLiteral("]的商品不存在。\r\n");
            continue;
        }
        existing.append(id);
        if (find.value(0).toDouble() < qty.value(id))
            report += QStringLiteral("编号为[") + id + QStringLiteral("]，商品名称为[") + find.value(1).toString()
                      + QStringLiteral("]的库存不足。\r\n");
        find.finish();
    }
    if (!report.isEmpty() && !sellShort) return report;

    QSqlQuery change = sqlPrepare(db, "UPDATE sp SET kc = kc - :q, sc = sc + :q WHERE id = :id");
    for (const QString& id : existing) sqlRun(change, {{":q", qty.value(id)}, {":id", id}});
    return report;
}

namespace {

CheckoutResult refusal(CheckoutStatus status, const QString& text, const QString& caption = QStringLiteral("提示"))
{
    CheckoutResult r;
    r.status = status;
    r.message = text;
    r.caption = caption;
    return r;
}

void insertLines(const QSqlDatabase& db, const CheckoutOrder& o, const QString& czy, const QString& now)
{
    QSqlQuery q = sqlPrepare(db, "INSERT INTO xiangxi (conid, spid, spmc, dj, sl, zk, hyj, je, st, czy, createtime) "
                                 "VALUES (:conid, :spid, :spmc, :dj, :sl, :zk, :hyj, :je, 1, :czy, :t)");
    for (const SaleLine& l : o.lines)
        sqlRun(q, {{":conid", o.lsdh}, {":spid", l.spid}, {":spmc", l.spmc}, {":dj", l.dj}, {":sl", l.sl},
                   {":zk", l.zk}, {":hyj", l.hyj}, {":je", l.je}, {":czy", czy}, {":t", now}});
}

} // namespace

std::optional<CheckoutResult> paymentRefusal(double cash, double card, double stored, double zje)
{
    if (cash < 0 || card < 0 || stored < 0)
        return refusal(CheckoutStatus::NegativeAmount, QStringLiteral("付款金额不能为负数！"));
    for (const double amount : {cash, card, stored})
        if (std::isnan(amount)) return refusal(CheckoutStatus::NotANumber, QStringLiteral("输入的金额必须是数值！"));
    // What each box takes is a whole-cent figure: more decimals, or more digits than cents can be
    // told in, are refused, never rounded. Each box is judged on its own, so boxes too large to add
    // up are told so, and those taken add up to a finite sum.
    for (const double amount : {cash, card, stored})
        if (!isWholeCents(amount)) return refusal(CheckoutStatus::NotWholeCents, wholeCentsRefusal(amount));
    // Change is paid out of the drawer: only cash may exceed what is due. Both are taken in cents,
    // so a card and stored-value split that adds up to the total exactly is never refused for the
    // residue of its sum. (A total below 0 takes neither card nor stored value.)
    const double nonCash = card + stored;
    if (nonCash > 0 && toCents(nonCash) > toCents(zje))
        return refusal(CheckoutStatus::NonCashOverDue,
                       QStringLiteral("银联付款与储值付款合计不能超过应付总金额，只有现金可以找零！"));
    return std::nullopt;
}

CheckoutResult settleOrder(const QSqlDatabase& db, const CheckoutOrder& order)
{
    // What is charged is whole cents, whoever computed the total.
    CheckoutOrder o = order;
    o.zje = roundCents(order.zje);
    if (auto refused = paymentRefusal(o.cash, o.card, o.stored, o.zje)) return *refused;
    // Each amount is stored as the whole-cent figure it was judged to be.
    o.cash = roundCents(o.cash);
    o.card = roundCents(o.card);
    o.stored = roundCents(o.stored);

    Transaction tx(db);
    CheckoutResult result;

    // Already settled? A held order (st 0) is settled in place and keeps the operator and time
    // of its hold, on its head and its lines alike.
    QString czy = o.czy, now = nowText();
    {
        QSqlQuery q = sqlExec(db, "SELECT st, czy, createtime FROM con WHERE conid = :id", {{":id", o.lsdh}});
        if (q.next()) {
            if (q.value(0).toInt() != 0) return refusal(CheckoutStatus::AlreadySettled, QStringLiteral("此单已结账！"));
            result.recalled = true;
            czy = q.value(1).toString();
            now = q.value(2).toString();
        }
    }

    // Stored value: the member must exist, be valid and hold enough, compared in whole cents. It is
    // taken here, inside the transaction: a refusal further on rolls it back with the rest.
    if (o.stored > 0) {
        switch (spendBalance(db, o.mberId, o.stored).status) {
        case BalanceMove::Done: break;
        case BalanceMove::NoMember: return refusal(CheckoutStatus::NoMember, QStringLiteral("会员不存在！"));
        case BalanceMove::Disabled:
            return refusal(CheckoutStatus::MemberDisabled,
                           QStringLiteral("会员卡号[") + o.mberId + QStringLiteral("]当前状态为无效！"));
        case BalanceMove::Short:
        case BalanceMove::TooLarge: // a balance stored beyond any number cannot be spent
            return refusal(CheckoutStatus::BalanceShort, QStringLiteral("会员余额不足！"));
        }
    }

    // Stock.
    const bool sellShort = o.kcbz == QLatin1String("yes");
    result.stockReport = KcBiandong(db, o.lines, sellShort);
    if (!result.stockReport.isEmpty() && !sellShort) {
        CheckoutResult r = refusal(CheckoutStatus::StockShort, result.stockReport, QStringLiteral("库存提示"));
        r.stockReport = result.stockReport;
        return r; // the transaction rolls back
    }

    // Head and lines.
    if (result.recalled) {
        // Settled only while still held; the amounts and lines are those on the screen.
        QSqlQuery q = sqlExec(db,
                              "UPDATE con SET st = 1, xjfk = :xj, ylfk = :yl, czfk = :cz, ysje = :ysje, ssje = :ssje, "
                              "mberid = :mid, mbername = :mname WHERE conid = :id AND st = 0",
                              {{":xj", o.cash}, {":yl", o.card}, {":cz", o.stored}, {":ysje", o.ysje},
                               {":ssje", o.zje}, {":mid", o.mberId}, {":mname", o.mberName}, {":id", o.lsdh}});
        if (q.numRowsAffected() != 1) return refusal(CheckoutStatus::AlreadySettled, QStringLiteral("此单已结账！"));
        sqlExec(db, "DELETE FROM xiangxi WHERE conid = :id", {{":id", o.lsdh}});
    } else {
        sqlExec(db,
                "INSERT INTO con (conid, xjfk, ylfk, czfk, mberid, mbername, czy, createtime, ysje, ssje, st) "
                "VALUES (:id, :xj, :yl, :cz, :mid, :mname, :czy, :t, :ysje, :ssje, 1)",
                {{":id", o.lsdh}, {":xj", o.cash}, {":yl", o.card}, {":cz", o.stored}, {":mid", o.mberId},
                 {":mname", o.mberName}, {":czy", o.czy}, {":t", now}, {":ysje", o.ysje}, {":ssje", o.zje}});
    }
    insertLines(db, o, czy, now);

    // Points from the line amounts of goods that earn points; a disabled member gets none.
    if (o.jfYuan > 0 && !o.mberId.isEmpty()) {
        QHash<QString, bool> earns;
        QSqlQuery find = sqlPrepare(db, "SELECT booljf FROM sp WHERE id = :id");
        double s = 0;
        for (const SaleLine& l : o.lines) {
            auto it = earns.find(l.spid);
            if (it == earns.end()) {
                sqlRun(find, {{":id", l.spid}});
                it = earns.insert(l.spid, find.next() && find.value(0).toInt() != 0);
                find.finish();
            }
            if (*it) s += l.je;
        }
        const double p = std::trunc(s / o.jfYuan);
        if (p > 0) {
            QSqlQuery q = sqlExec(db, "UPDATE mber SET jf = jf + :p WHERE id = :id AND st = 0",
                                  {{":p", qint64(p)}, {":id", o.mberId}});
            if (q.numRowsAffected() > 0) result.points = int(p);
        }
    }

    tx.commit();
    return result;
}

} // namespace korva
