/*
 * Keeps orders held at the till as con heads with st 0 and their xiangxi lines, linked by conid.
 * holdOrder writes or replaces a hold, and listHeldOrders and loadHeldOrder read holds back.
 * deleteHeldOrder removes a hold and its lines. Hold and delete touch only rows that are still
 * held, or a serial not yet stored. A settled order is never changed or removed by them.
 */
#include "HoldOrders.h"
#include "Db.h"
#include "Numbers.h"

namespace korva {

namespace {

// Text columns hold '' where nothing was given, never NULL.

double cellNumber(const SaleLine& line, int row, int column)
{
    // The cell text is parsed, not the line's stored number, so text that is not a number is
    // caught. names is indexed by the model's column numbers to name the field in the message.
    const QString text = line.cell(column);
    const auto v = toDouble(text);
    if (!v) {
        static const char* const names[] = {"", "", "单价", "数量", "折扣", "会员价", "金额"};
        throw HoldError(QStringLiteral("第%1行商品[%2]的%3“%4”不是数值，挂单未保存！")
                            .arg(row + 1)
                            .arg(line.spid, QString::fromUtf8(names[column]), text));
    }
    return *v;
}

} // namespace

HoldResult holdOrder(const QSqlDatabase& db, const HoldInput& in)
{
    // Convert every line first: a bad cell must not leave a head without its lines.
    struct Row { double dj, sl, zk, hyj, je; };
    QVector<Row> rows;
    rows.reserve(in.lines.size());
    for (int i = 0; i < in.lines.size(); ++i) {
        const SaleLine& l = in.lines.at(i);
        rows.append({cellNumber(l, i, SaleListModel::ColPrice), cellNumber(l, i, SaleListModel::ColQty),
                     cellNumber(l, i, SaleListModel::ColDiscount), cellNumber(l, i, SaleListModel::ColMemberPrice),
                     cellNumber(l, i, SaleListModel::ColAmount)});
    }

    Transaction tx(db);
    // No row means a new hold. st 0 means a hold that is being replaced. Any other st means
    // already settled, which returns before anything is written and without committing.
    const QVariant st = sqlValue(db, "SELECT st FROM con WHERE conid = :c", {{":c", in.conid}});
    if (st.isValid() && st.toInt() != 0) return HoldResult::Settled;

    const Binds head = {{":c", in.conid},        {":mid", in.mberid}, {":mname", in.mbername},
                        {":czy", in.czy},  {":t", in.createtime}, {":ys", in.ysje},
                        {":ss", roundCents(in.ssje)}}; // charged in whole cents
    if (st.isValid()) {
        // Holding again resets the payment split to 0 and deletes the old lines, so lines removed
        // on the screen do not remain.
        sqlExec(db,
                "UPDATE con SET xjfk = 0, ylfk = 0, czfk = 0, mberid = :mid, mbername = :mname, czy = :czy, "
                "createtime = :t, ysje = :ys, ssje = :ss, st = 0 WHERE conid = :c",
                head);
        sqlExec(db, "DELETE FROM xiangxi WHERE conid = :c", {{":c", in.conid}});
    } else {
        sqlExec(db,
                "INSERT INTO con (conid, xjfk, ylfk, czfk, mberid, mbername, czy, createtime, ysje, ssje, st) "
                "VALUES (:c, 0, 0, 0, :mid, :mname, :czy, :t, :ys, :ss, 0)",
                head);
    }
    // Each line takes the head's operator and time and the numbers converted above, in screen
    // order.
    for (int i = 0; i < in.lines.size(); ++i) {
        const SaleLine& l = in.lines.at(i);
        const Row& r = rows.at(i);
        sqlExec(db,
                "INSERT INTO xiangxi (conid, spid, spmc, dj, sl, zk, hyj, je, st, czy, createtime) "
                "VALUES (:c, :spid, :spmc, :dj, :sl, :zk, :hyj, :je, 0, :czy, :t)",
                {{":c", in.conid}, {":spid", l.spid}, {":spmc", l.spmc}, {":dj", r.dj}, {":sl", r.sl},
                 {":zk", r.zk}, {":hyj", r.hyj}, {":je", r.je}, {":czy", in.czy}, {":t", in.createtime}});
    }
    tx.commit();
    return HoldResult::Held;
}

QVector<HeldHead> listHeldOrders(const QSqlDatabase& db)
{
    QSqlQuery q = sqlExec(db,
                          "SELECT conid, ysje, ssje, mberid, mbername, czy, createtime FROM con "
                          "WHERE st = 0 ORDER BY createtime ASC, rowid ASC");
    QVector<HeldHead> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString(), q.value(6).toString()});
    return out;
}

std::optional<HeldOrder> loadHeldOrder(const QSqlDatabase& db, const QString& conid)
{
    QSqlQuery h = sqlExec(db,
                          "SELECT conid, ysje, ssje, mberid, mbername, czy, createtime FROM con "
                          "WHERE conid = :c AND st = 0",
                          {{":c", conid}});
    // Only a held order loads. A settled or unknown serial gives nullopt.
    if (!h.next()) return std::nullopt;
    HeldOrder o;
    o.head = {h.value(0).toString(), h.value(1).toDouble(), h.value(2).toDouble(), h.value(3).toString(),
              h.value(4).toString(), h.value(5).toString(), h.value(6).toString()};
    QSqlQuery q = sqlExec(db,
                          "SELECT spid, spmc, dj, sl, zk, hyj, je FROM xiangxi WHERE conid = :c ORDER BY id",
                          {{":c", o.head.conid}});
    while (q.next()) {
        SaleLine l;
        l.spid = q.value(0).toString();
        l.spmc = q.value(1).toString();
        l.dj = q.value(2).toDouble();
        l.sl = q.value(3).toDouble();
        l.zk = q.value(4).toDouble();
        l.hyj = q.value(5).toDouble();
        l.je = q.value(6).toDouble();
        o.lines.append(l);
    }
    return o;
}

bool deleteHeldOrder(const QSqlDatabase& db, const QString& conid)
{
    Transaction tx(db);
    QSqlQuery q = sqlExec(db, "DELETE FROM con WHERE conid = :c AND st = 0", {{":c", conid}});
    // Nothing deleted means the serial is not held. The lines of a settled order are then left
    // untouched.
    if (sqlChanged(q) == 0) return false;
    sqlExec(db, "DELETE FROM xiangxi WHERE conid = :c", {{":c", conid}});
    tx.commit();
    return true;
}

} // namespace korva
