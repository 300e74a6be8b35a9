/*
 * Implements the member rules over the store database with Qt SQL: reading rows, list statements
 * and their cells, checks, adds and edits, status and deletion, batch cards, top-ups and point
 * exchanges. Each list is built from three parts: a search statement that yields only keys, a rows
 * statement whose %1 takes one page of those keys, and a row function that turns each record into
 * display cells and sort values. Every writing function opens a Transaction and commits only after
 * its last write, so an early return or a thrown DbError skips the commit.
 */
#include "backoffice/members/Members.h"
#include "Db.h"
#include "Numbers.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace korva::desk {

namespace {

// Copies the editable columns of the row q currently stands on (q.next() must already have
// succeeded). Integer flags become bool by being non-zero, and a NULL ps stays a null QString.
MemberData dataOf(const QSqlQuery& q)
{
    MemberData d;
    d.id = q.value("id").toString();
    d.name = q.value("mbername").toString();
    d.tel = q.value("tel").toString();
    d.email = q.value("email").toString();
    d.addr = q.value("addr").toString();
    d.sryue = q.value("sryue").toInt();
    d.srri = q.value("srri").toInt();
    d.srlx = q.value("srlx").toInt() != 0;
    d.xfcs = q.value("xfcs").toInt();
    d.jf = q.value("jf").toInt();
    d.ydhjf = q.value("ydhjf").toInt();
    d.ye = q.value("ye").toDouble();
    d.boolguoqi = q.value("boolguoqi").toInt() != 0;
    d.gqrq = q.value("gqrq").toString();
    d.zk = q.value("zk").toDouble();
    d.ps = q.value("ps").isNull() ? QString() : q.value("ps").toString();
    return d;
}

// The values every statement of a member's own columns binds.
Binds commonBinds(const MemberData& d)
{
    // Flags are bound as 0 or 1. The id, balance and points are left out, so each caller appends
    // them only where it writes them; editMember adds ye, jf and ydhjf only when they changed.
    return {{":name", d.name},   {":tel", d.tel},     {":email", d.email},         {":addr", d.addr},
            {":sryue", d.sryue}, {":srri", d.srri},   {":srlx", d.srlx ? 1 : 0},   {":xfcs", d.xfcs},
            {":g", d.boolguoqi ? 1 : 0}, {":gqrq", d.gqrq}, {":zk", d.zk},         {":ps", d.ps}};
}

// Relies on sqlValue giving an invalid QVariant when the SELECT returns no row.
bool exists(const QSqlDatabase& db, const QString& id)
{
    return sqlValue(db, "SELECT 1 FROM mber WHERE id = :id", {{":id", id}}).isValid();
}

} // namespace

// Reads the whole row by id and returns nullopt when no row matches. Besides the editable fields
// it takes ljcz, createtime and st, which an edit never writes.
std::optional<MemberRecord> loadMember(const QSqlDatabase& db, const QString& id)
{
    QSqlQuery q = sqlExec(db, "SELECT * FROM mber WHERE id = :id", {{":id", id}});
    if (!q.next()) return std::nullopt;
    MemberRecord r;
    r.data = dataOf(q);
    r.ljcz = q.value("ljcz").toDouble();
    r.createtime = q.value("createtime").toString();
    r.st = q.value("st").toInt();
    return r;
}

ListSql memberSearchSql(const QString& text)
{
    // Only keys are selected, ordered by rowid. The single :p parameter serves all three LIKEs,
    // and likeEscaped with ESCAPE '\\' keeps % and _ in the text literal; for example, text 13
    // matches card 8130 or telephone 0135.
    if (text.isEmpty()) return {QStringLiteral("SELECT id FROM mber ORDER BY rowid"), {}};
    return {QStringLiteral("SELECT id FROM mber WHERE id LIKE :p ESCAPE '\\' OR mbername LIKE :p ESCAPE '\\' "
                           "OR tel LIKE :p ESCAPE '\\' ORDER BY rowid"),
            {{":p", QStringLiteral("%") + likeEscaped(text) + QStringLiteral("%")}}};
}

QString memberRowsSql()
{
    // %1 is filled by the caller with one page of keys. The column order here need not follow the
    // cells, because memberRow reads the columns by name.
    return QStringLiteral("SELECT id, mbername, tel, email, addr, sryue, srri, srlx, xfcs, jf, ydhjf, ljcz, ye, "
                          "createtime, boolguoqi, gqrq, st, ps FROM mber WHERE id IN (%1)");
}

ListRow memberRow(const QSqlRecord& r)
{
    // Builds sixteen cells in caption order, for example a birthday of 3月15日. The expiry shows
    // only its first ten characters, and only when expiry is on. An st of 0 shows one status text
    // and any other value shows the other.
    ListRow row;
    const int sryue = r.value("sryue").toInt(), srri = r.value("srri").toInt();
    const bool guoqi = r.value("boolguoqi").toInt() != 0;
    const QString gqrq = guoqi ? r.value("gqrq").toString().left(10) : QString();
    const int st = r.value("st").toInt();
    const QString ps = r.value("ps").isNull() ? QString() : r.value("ps").toString();
    // A balance is read as its whole cents, as the till pays it.
    const double ljcz = r.value("ljcz").toDouble(), ye = roundCents(r.value("ye").toDouble());
    const int xfcs = r.value("xfcs").toInt(), jf = r.value("jf").toInt(), ydhjf = r.value("ydhjf").toInt();
    row.cells = {r.value("id").toString(),
                 r.value("mbername").toString(),
                 r.value("tel").toString(),
                 r.value("email").toString(),
                 r.value("addr").toString(),
                 QStringLiteral("%1月%2日").arg(sryue).arg(srri),
                 r.value("srlx").toInt() != 0 ? QStringLiteral("农历") : QStringLiteral("公历"),
                 QString::number(xfcs),
                 QString::number(jf),
                 QString::number(ydhjf),
                 numText(ljcz),
                 numText(ye),
                 r.value("createtime").toString(),
                 gqrq,
                 st == 0 ? QStringLiteral("正常") : QStringLiteral("禁用"),
                 ps};
    // Positions 7 to 11 hold numbers, so those columns sort numerically. ljcz is kept unrounded,
    // while ye is the rounded figure that is shown.
    row.values = {row.cells[0], row.cells[1], row.cells[2], row.cells[3], row.cells[4], row.cells[5], row.cells[6],
                  xfcs,         jf,           ydhjf,        ljcz,         ye,           row.cells[12], row.cells[13],
                  row.cells[14], ps};
    return row;
}

QStringList memberCaptions()
{
    // Sixteen captions, one for each cell of memberRow and each width of memberWidths.
    return {QStringLiteral("会员编号"), QStringLiteral("会员姓名"), QStringLiteral("电话"),
            QStringLiteral("电子邮件"), QStringLiteral("地址"),     QStringLiteral("生日"),
            QStringLiteral("生日类型"), QStringLiteral("消费次数"), QStringLiteral("积分"),
            QStringLiteral("已兑换积分"), QStringLiteral("累计充值（元）"), QStringLiteral("余额（元）"),
            QStringLiteral("创建日期"), QStringLiteral("过期日期"), QStringLiteral("状态"),
            QStringLiteral("备注信息")};
}

QList<int> memberWidths() { return {100, 100, 100, 100, 100, 100, 80, 80, 80, 100, 120, 100, 150, 100, 60, 150}; }

MemberCheck checkMember(const MemberData& d, bool yeTyped)
{
    // The first failure found is returned. Because the test is negated, a NaN discount also fails.
    // Day 31 passes for any month, so month 2 with day 31 is accepted.
    if (!(d.zk >= 0 && d.zk <= 100)) return MemberCheck::Discount;
    if (d.sryue < 1 || d.sryue > 12 || d.srri < 1 || d.srri > 31) return MemberCheck::Birthday;
    if (yeTyped && !isWholeCents(d.ye)) return MemberCheck::Balance;
    return MemberCheck::Ok;
}

MemberSave addMember(const QSqlDatabase& db, const MemberData& d, const QString& now)
{
    // The existence check and the insert share one transaction, and Exists returns before any
    // write.
    Transaction tx(db);
    if (exists(db, d.id)) return MemberSave::Exists;
    Binds b = commonBinds(d);
    // The balance is bound once as :ye and fills both ljcz and ye, so the accumulated top-up
    // starts equal to the opening balance. For example, an opening balance of 50 stores ljcz 50
    // and ye 50, with st 0.
    b.insert(b.end(), {{":id", d.id}, {":jf", d.jf}, {":ydhjf", d.ydhjf}, {":ye", roundCents(d.ye)}, {":now", now}});
    sqlExec(db,
            "INSERT INTO mber (id, mbername, tel, email, addr, sryue, srri, srlx, xfcs, jf, ydhjf, ljcz, ye, "
            "boolguoqi, gqrq, zk, ps, createtime, st) VALUES (:id, :name, :tel, :email, :addr, :sryue, :srri, :srlx, "
            ":xfcs, :jf, :ydhjf, :ye, :ye, :g, :gqrq, :zk, :ps, :now, 0)",
            b);
    tx.commit();
    return MemberSave::Done;
}

MemberSave editMember(const QSqlDatabase& db, const MemberEdit& e)
{
    const MemberData& d = e.data;
    Transaction tx(db);
    // The current ye, jf and ydhjf are read inside the transaction, so the comparison and the
    // UPDATE see the same row.
    QSqlQuery cur = sqlExec(db, "SELECT ye, jf, ydhjf FROM mber WHERE id = :id", {{":id", d.id}});
    if (!cur.next()) return MemberSave::Gone;
    const double ye = cur.value(0).toDouble();
    const int jf = cur.value(1).toInt(), ydhjf = cur.value(2).toInt();
    // Ends the read on this connection before the UPDATE is run.
    cur.finish();
    // Only the flagged fields are compared. For example, the dialog loaded ye 50, a till sale left
    // 42 and the user typed 60: 42 differs from 50, so the result is Stale and nothing is written.
    if ((e.yeChanged && ye != e.loadedYe) || (e.jfChanged && jf != e.loadedJf) ||
        (e.ydhjfChanged && ydhjf != e.loadedYdhjf))
        return MemberSave::Stale;
    // Every edit writes these columns. ye, jf and ydhjf are appended only when their flag is set,
    // so a sale that touched an untouched field stays in place.
    QString sql = QStringLiteral("UPDATE mber SET mbername = :name, tel = :tel, email = :email, addr = :addr, "
                                 "sryue = :sryue, srri = :srri, srlx = :srlx, xfcs = :xfcs, boolguoqi = :g, "
                                 "gqrq = :gqrq, zk = :zk, ps = :ps");
    Binds b = commonBinds(d);
    b.emplace_back(":id", d.id);
    if (e.yeChanged) {
        sql += QStringLiteral(", ye = :ye");
        b.emplace_back(":ye", roundCents(d.ye));
    }
    if (e.jfChanged) {
        sql += QStringLiteral(", jf = :jf");
        b.emplace_back(":jf", d.jf);
    }
    if (e.ydhjfChanged) {
        sql += QStringLiteral(", ydhjf = :ydhjf");
        b.emplace_back(":ydhjf", d.ydhjf);
    }
    sqlExec(db, sql + QStringLiteral(" WHERE id = :id"), b);
    tx.commit();
    return MemberSave::Done;
}

bool setMemberStatus(const QSqlDatabase& db, const QString& id, int st)
{
    QSqlQuery q = sqlExec(db, "UPDATE mber SET st = :st WHERE id = :id", {{":st", st}, {":id", id}});
    // sqlChanged counts the rows the UPDATE touched; 0 means no row had this id.
    return sqlChanged(q) > 0;
}

bool deleteMember(const QSqlDatabase& db, const QString& id)
{
    QSqlQuery q = sqlExec(db, "DELETE FROM mber WHERE id = :id", {{":id", id}});
    return sqlChanged(q) > 0;
}

QString cardNumber(const QString& prefix, qint64 n, int digits)
{
    // The %.*lld precision pads with zeros but never cuts. For example, prefix VIP with n 42 and
    // digits 6 gives VIP000042, while n 1234567 with digits 6 stays 1234567.
    return prefix + QString::asprintf("%.*lld", digits, static_cast<long long>(n));
}

namespace {
std::optional<BatchOutcome> refusedRange(const BatchCards& c)
{
    // Start and end are both inclusive. An end below the start is Reversed, and a range wider than
    // kBatchCap is TooMany; for example, 1 to 100001 is 100001 cards.
    if (c.end < c.start) return BatchOutcome{BatchOutcome::Reversed, 0, {}};
    if (c.end - c.start + 1 > kBatchCap) return BatchOutcome{BatchOutcome::TooMany, 0, {}};
    return std::nullopt;
}
} // namespace

BatchOutcome batchCreate(const QSqlDatabase& db, const BatchCreate& req, const QString& now)
{
    const BatchCards& c = req.cards;
    // The amount and the range are refused before the transaction opens, so a refused request
    // touches nothing.
    if (!isWholeCents(req.amount)) return {BatchOutcome::NotWholeCents, 0, {}};
    if (auto refused = refusedRange(c)) return *refused;
    const double amount = roundCents(req.amount);
    Transaction tx(db);
    // One prepared INSERT is rebound for each card. A new card gets birthday 1/1, discount 100,
    // empty name and contact fields, and the amount as both ljcz and ye.
    QSqlQuery ins = sqlPrepare(db, "INSERT INTO mber (id, mbername, tel, email, addr, sryue, srri, xfcs, jf, ydhjf, "
                                   "ljcz, ye, boolguoqi, gqrq, st, zk, createtime, ps) VALUES (?, '', '', '', '', 1, "
                                   "1, 0, 0, 0, 0, ?, ?, ?, 0, 100, ?, ?)");
    const int guoqi = req.guoqi ? 1 : 0;
    for (qint64 n = c.start; n <= c.end; ++n) {
        const QString card = cardNumber(c.prefix, n, c.digits);
        ins.bindValue(0, card);
        ins.bindValue(1, amount);
        ins.bindValue(2, guoqi);
        ins.bindValue(3, req.gqrq);
        ins.bindValue(4, now);
        ins.bindValue(5, req.ps);
        if (!ins.exec()) {
            // The unique card number refused the row: the whole range is given up (rolled back).
            if (exists(db, card)) return {BatchOutcome::Clash, 0, card};
            // A failed insert whose card does not exist is some other database failure, and it is
            // raised before commit.
            throw DbError(ins.lastError().text());
        }
    }
    tx.commit();
    // The count is the width of the range; for example, 5 to 9 gives 5.
    return {BatchOutcome::Done, c.end - c.start + 1, {}};
}

BatchOutcome batchCount(const QSqlDatabase& db, const BatchCards& c)
{
    // Counts outside any transaction, with one exact lookup for each card number, so the result is
    // how many cards of the range exist now.
    if (auto refused = refusedRange(c)) return *refused;
    QSqlQuery q = sqlPrepare(db, "SELECT count(*) FROM mber WHERE id = ?");
    qint64 count = 0;
    for (qint64 n = c.start; n <= c.end; ++n) {
        q.bindValue(0, cardNumber(c.prefix, n, c.digits));
        if (!q.exec()) throw DbError(q.lastError().text());
        if (q.next()) count += q.value(0).toLongLong();
        // Resets the query so it can be rebound for the next card.
        q.finish();
    }
    return {BatchOutcome::Done, count, {}};
}

BatchOutcome batchDelete(const QSqlDatabase& db, const BatchCards& c)
{
    if (auto refused = refusedRange(c)) return *refused;
    Transaction tx(db);
    QSqlQuery del = sqlPrepare(db, "DELETE FROM mber WHERE id = ?");
    qint64 count = 0;
    for (qint64 n = c.start; n <= c.end; ++n) {
        del.bindValue(0, cardNumber(c.prefix, n, c.digits));
        if (!del.exec()) throw DbError(del.lastError().text());
        // A card number with no member adds 0, so count is the number of members actually deleted.
        count += del.numRowsAffected();
    }
    tx.commit();
    return {BatchOutcome::Done, count, {}};
}

TopUpOutcome topUp(const QSqlDatabase& db, const QString& id, double amount, const QString& czy, const QString& ps,
                   const QString& now)
{
    // The amount must be above 0 and finite (a NaN fails the first test), and then it must be a
    // whole number of cents.
    if (!(amount > 0) || !std::isfinite(amount)) return {TopUpOutcome::BadAmount, 0};
    if (!isWholeCents(amount)) return {TopUpOutcome::NotWholeCents, 0};
    // The log, the message and the balance take one figure.
    const double je = roundCents(amount);
    Transaction tx(db);
    const BalanceMove m = addToBalance(db, id, je);
    // An amount that would take the balance beyond any finite number is refused like a wrong one.
    if (m.status == BalanceMove::NoMember) return {TopUpOutcome::Gone, 0};
    if (m.status != BalanceMove::Done) return {TopUpOutcome::BadAmount, 0};
    // The member's current name is copied into the czjl log row, and the balance that addToBalance
    // returns is given back as m.ye.
    const QString name = sqlValue(db, "SELECT mbername FROM mber WHERE id = :id", {{":id", id}}).toString();
    sqlExec(db, "INSERT INTO czjl (mberid, mbername, je, czy, createtime, ps) VALUES (:id, :n, :je, :czy, :t, :ps)",
            {{":id", id}, {":n", name}, {":je", je}, {":czy", czy}, {":t", now}, {":ps", ps}});
    tx.commit();
    return {TopUpOutcome::Done, m.ye};
}

std::optional<FoundMember> findMemberExact(const QSqlDatabase& db, const QString& text)
{
    // One parameter is compared exactly with the card number, name and telephone. When several
    // rows match, the lowest rowid wins; for example, two members with the same name give the one
    // with the lower rowid.
    QSqlQuery q = sqlExec(db, "SELECT id, mbername FROM mber WHERE id = :t OR mbername = :t OR tel = :t "
                              "ORDER BY rowid LIMIT 1",
                          {{":t", text}});
    if (!q.next()) return std::nullopt;
    return FoundMember{q.value(0).toString(), q.value(1).toString()};
}

ExchangeOutcome exchangePoints(const QSqlDatabase& db, const ExchangeRequest& req)
{
    if (req.points <= 0) return {ExchangeOutcome::BadPoints, 0};
    Transaction tx(db);
    // Subtracting from jf and adding to ydhjf happen in one statement, and only where jf >=
    // points, so points never go below zero even if a till spent them meanwhile.
    QSqlQuery up = sqlExec(db, "UPDATE mber SET jf = jf - :p, ydhjf = ydhjf + :p WHERE id = :id AND jf >= :p",
                           {{":p", req.points}, {":id", req.mberid}});
    // When no row changed, the member either has too few points (Short) or does not exist (Gone).
    // For example, jf 80 with points 100 changes nothing and gives Short.
    if (sqlChanged(up) == 0) return {exists(db, req.mberid) ? ExchangeOutcome::Short : ExchangeOutcome::Gone, 0};
    // The remaining points are read after the update. The log row takes the name from the request,
    // not from the table.
    const int remaining = sqlValue(db, "SELECT jf FROM mber WHERE id = :id", {{":id", req.mberid}}).toInt();
    sqlExec(db, "INSERT INTO jfdhjl (mberid, mbername, jf, sp, czy, createtime, ps) "
                "VALUES (:id, :n, :jf, :sp, :czy, :t, :ps)",
            {{":id", req.mberid}, {":n", req.mbername}, {":jf", req.points}, {":sp", req.sp}, {":czy", req.czy},
             {":t", req.now}, {":ps", req.ps}});
    tx.commit();
    return {ExchangeOutcome::Done, remaining};
}

ListSql exchangeSearchSql(const QString& text)
{
    // Matches the card number or name exactly. Rows are sorted newest first, and id breaks ties
    // between rows with the same createtime.
    if (text.isEmpty()) return {QStringLiteral("SELECT id FROM jfdhjl ORDER BY createtime DESC, id DESC"), {}};
    return {QStringLiteral("SELECT id FROM jfdhjl WHERE mberid = :t OR mbername = :t ORDER BY createtime DESC, id DESC"),
            {{":t", text}}};
}

QString exchangeRowsSql()
{
    return QStringLiteral("SELECT id, mberid, mbername, jf, sp, czy, createtime, ps FROM jfdhjl WHERE id IN (%1)");
}

ListRow exchangeRow(const QSqlRecord& r)
{
    // Eight cells in caption order. The id and the points sort as numbers, and the other columns
    // sort by their text.
    ListRow row;
    const qint64 id = r.value("id").toLongLong();
    const int jf = r.value("jf").toInt();
    const QString ps = r.value("ps").isNull() ? QString() : r.value("ps").toString();
    row.cells = {QString::number(id),          r.value("mberid").toString(), r.value("mbername").toString(),
                 QString::number(jf),          r.value("sp").toString(),     r.value("czy").toString(),
                 r.value("createtime").toString(), ps};
    row.values = {id, row.cells[1], row.cells[2], jf, row.cells[4], row.cells[5], row.cells[6], ps};
    return row;
}

QStringList exchangeCaptions()
{
    return {QStringLiteral("编号"),     QStringLiteral("会员编号"), QStringLiteral("会员姓名"),
            QStringLiteral("消耗积分"), QStringLiteral("兑换商品"), QStringLiteral("操作员"),
            QStringLiteral("时间日期"), QStringLiteral("备注信息")};
}

QList<int> exchangeWidths() { return {80, 100, 80, 80, 120, 80, 150, 150}; }

bool deleteExchange(const QSqlDatabase& db, qint64 id)
{
    QSqlQuery q = sqlExec(db, "DELETE FROM jfdhjl WHERE id = :id", {{":id", id}});
    // False when no log row had this id.
    return sqlChanged(q) > 0;
}

} // namespace korva::desk
