#include "Returns.h"
#include "Db.h"
#include "Numbers.h"

#include <algorithm>

namespace korva {

namespace {

// Text columns hold '' where nothing was given, never NULL.
} // namespace

std::optional<ReturnHead> findReturnOrder(const QSqlDatabase& db, const QString& conid)
{
    QSqlQuery q = sqlExec(db, "SELECT conid, mberid, ssje, st FROM con WHERE conid = :c", {{":c", conid}});
    if (!q.next()) return std::nullopt;
    return ReturnHead{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toInt() != 0};
}

QVector<ReturnLine> returnableLines(const QSqlDatabase& db, const QString& conid)
{
    QSqlQuery q = sqlExec(db,
                          "SELECT id, spid, spmc, dj, sl, zk, hyj, je FROM xiangxi "
                          "WHERE conid = :c AND st <> 0 ORDER BY id",
                          {{":c", conid}});
    QVector<ReturnLine> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble(),
                    q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble(), q.value(7).toDouble()});
    return out;
}

double refundFor(double ticked, double ssje)
{
    // Refunded in whole cents, as the order was charged; compared with what is left in cents, so
    // returning the last lines takes the amount charged back to exactly 0.
    const double left = std::max(ssje, 0.0);
    const double refund = roundCents(ticked);
    return toCents(refund) >= toCents(left) ? left : refund;
}

ReturnOutcome returnLines(const QSqlDatabase& db, const ReturnRequest& req)
{
    ReturnOutcome out;
    Transaction tx(db);
    const QVariant ssje = sqlValue(db, "SELECT ssje FROM con WHERE conid = :c", {{":c", req.conid}});
    if (!ssje.isValid()) {
        out.status = ReturnOutcome::NoOrder;
        return out;
    }
    const bool toCard = req.toCard && !req.mberid.isEmpty();
    if (toCard && !sqlValue(db, "SELECT 1 FROM mber WHERE id = :m", {{":m", req.mberid}}).isValid()) {
        out.status = ReturnOutcome::NoMember;
        return out;
    }

    // Only lines that are still on the order: another till may have returned one meanwhile.
    double ticked = 0;
    for (const ReturnLine& l : req.lines) {
        QSqlQuery d = sqlExec(db, "DELETE FROM xiangxi WHERE id = :id AND conid = :c AND st <> 0",
                              {{":id", l.id}, {":c", req.conid}});
        if (sqlChanged(d) == 0) continue;
        out.returned.append(l);
        ticked += l.je;
    }
    if (out.returned.isEmpty()) {
        tx.commit();
        return out;
    }
    out.refund = refundFor(ticked, ssje.toDouble());
    sqlExec(db, "UPDATE con SET ssje = ssje - :r WHERE conid = :c", {{":r", out.refund}, {":c", req.conid}});

    for (const ReturnLine& l : out.returned) {
        if (req.toStock) {
            QSqlQuery u = sqlExec(db, "UPDATE sp SET kc = kc + :q1, sc = sc - :q2 WHERE id = :id",
                                  {{":q1", l.sl}, {":q2", l.sl}, {":id", l.spid}});
            if (sqlChanged(u) == 0) out.missingGoods << l.spid;
        }
    }
    if (toCard) {
        // The refund onto the card in whole cents, as every balance is kept. The member was there
        // at the start of this transaction, and a balance beyond any number takes no refund.
        const BalanceMove m = addToBalance(db, req.mberid, out.refund);
        if (m.status != BalanceMove::Done)
            throw DbError(QStringLiteral("会员[%1]的余额无法再增加%2元。").arg(req.mberid, numText(out.refund)));
    }
    for (const ReturnLine& l : out.returned) {
        sqlExec(db,
                "INSERT INTO thjl (conid, spid, spmc, dj, sl, zk, hyj, je, czy, createtime) "
                "VALUES (:c, :spid, :spmc, :dj, :sl, :zk, :hyj, :je, :czy, :t)",
                {{":c", req.conid}, {":spid", l.spid}, {":spmc", l.spmc}, {":dj", l.dj}, {":sl", l.sl},
                 {":zk", l.zk}, {":hyj", l.hyj}, {":je", l.je}, {":czy", req.czy}, {":t", req.createtime}});
    }
    tx.commit();
    return out;
}

} // namespace korva
