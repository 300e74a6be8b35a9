/*
 * Back-office stock work on the database: purchases and returns, stock changes, stock-taking and
 * the low-stock list. Writes run inside a Transaction, move sp.kc with a guarded UPDATE and append
 * a journal row (jthjl, kcyd or kctz) in the same transaction. Listings come in two steps: a
 * ListSql picks the keys in display order, then a rows statement with %1 for a key list feeds a
 * row function that turns each record into display cells and typed values, in the order of the
 * matching captions. Stock-taking compares goods codes ignoring the case of ASCII letters, both in
 * goodsKey and in a NOCASE temp table.
 */
#include "backoffice/stock/StockLogic.h"

#include "Numbers.h"
#include "Sysinfo.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace korva::desk {

namespace {

// NULL database values read as an empty string.
QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Deletes rows of a table by their numbers, in one transaction.
int deleteByIds(const QSqlDatabase& db, const QString& table, const QVariantList& ids)
{
    // No ids returns 0 without opening a transaction.
    if (ids.isEmpty()) return 0;
    Transaction tx(db);
    QSqlQuery d = sqlPrepare(db, "DELETE FROM " + table + " WHERE id = :id");
    int n = 0;
    for (const QVariant& id : ids) {
        sqlRun(d, {{":id", id.toLongLong()}});
        // Only rows actually removed are counted, so an absent or repeated id adds 0.
        n += sqlChanged(d);
    }
    tx.commit();
    return n;
}

// Keeps a setting of the stock that no other record says, with what it gained beyond them.
void recordStockSet(const QSqlDatabase& db, const QString& spid, double before, double after, double gain,
                    const QString& source, const QString& when)
{
    // yskc is the stock before, xkc the stock after and sl the gain; ly names the source, such as
    // a return or a count.
    sqlExec(db, "INSERT INTO kctz (spid, yskc, xkc, sl, ly, createtime) VALUES (:spid, :b, :a, :sl, :ly, :t)",
            {{":spid", spid}, {":b", before}, {":a", after}, {":sl", gain}, {":ly", source}, {":t", when}});
}

} // namespace

// Keeps the first ten characters, the yyyy-MM-dd part of a stored time; a shorter string comes
// back whole.
QString dateOnly(const QString& stored) { return stored.left(10); }

// ---------------------------------------------------------------- purchases and returns

QStringList supplierNames(const QSqlDatabase& db) { return sqlColumn(db, "SELECT ghsname FROM ghs ORDER BY rowid"); }

namespace {
// The largest finite stock: beyond it a stock would read as infinite.
constexpr double kMaxStock = 1.7976931348623157e308;
} // namespace

// The goods is read inside the transaction and its name, spec and huohao are copied into the jthjl
// row. A purchase adds q and sets jj to p. A return subtracts q with a floor of 0: before 3, q 5
// gives kc 0 rather than -2, and kctz gets a gain of 0 - (3 - 5) = 2. Early returns leave before
// tx.commit().
JthOutcome saveJth(const QSqlDatabase& db, const JthRequest& req)
{
    JthOutcome out;
    Transaction tx(db);
    QSqlQuery g = sqlExec(db, "SELECT id, spmc, guige, huohao, kc FROM sp WHERE id = :id", {{":id", req.spid}});
    // The query runs even for an empty id; an empty id or no row both give NoGoods.
    if (req.spid.isEmpty() || !g.next()) {
        out.status = JthOutcome::NoGoods;
        return out;
    }
    const QString spid = g.value(0).toString();
    const QString spmc = textOf(g.value(1)), guige = textOf(g.value(2)), huohao = textOf(g.value(3));
    const double before = g.value(4).toDouble(); // this transaction holds the write lock: no till moves it
    g.finish();

    // A return records a price of 0 and leaves sp.jj as it is.
    const double price = req.purchase ? req.p : 0.0;
    // A quantity that would take the stock beyond any finite number changes nothing.
    QSqlQuery u = req.purchase
        ? sqlExec(db, "UPDATE sp SET kc = kc + :q, jj = :p WHERE id = :id AND abs(kc + :q) <= :max RETURNING kc",
                  {{":q", req.q}, {":p", price}, {":id", spid}, {":max", kMaxStock}})
        : sqlExec(db, "UPDATE sp SET kc = max(kc - :q, 0) WHERE id = :id AND abs(kc - :q) <= :max RETURNING kc",
                  {{":q", req.q}, {":id", spid}, {":max", kMaxStock}});
    // The goods was found above in this transaction, so a missing row here means the size guard
    // rejected the quantity.
    if (!u.next()) {
        out.status = JthOutcome::BadQuantity;
        return out;
    }
    out.kc = u.value(0).toDouble();
    u.finish();
    // A return that met the floor took less than its record says: the difference is kept.
    if (!req.purchase && out.kc != before - req.q)
        recordStockSet(db, spid, before, out.kc, out.kc - (before - req.q), QStringLiteral("退货"), req.createtime);

    QSqlQuery ins = sqlExec(db,
                            "INSERT INTO jthjl (jhpc, ghs, spid, spmc, guige, huohao, jj, xz, sl, createtime, czy, ps) "
                            "VALUES (:jhpc, :ghs, :spid, :spmc, :guige, :huohao, :jj, :xz, :sl, :t, :czy, :ps)",
                            {{":jhpc", req.jhpc}, {":ghs", req.ghs}, {":spid", spid}, {":spmc", spmc},
                             {":guige", guige}, {":huohao", huohao}, {":jj", price}, {":xz", req.purchase ? 1 : 0},
                             {":sl", req.q}, {":t", req.createtime}, {":czy", req.czy}, {":ps", req.ps}});
    // The new jthjl row's id is handed back with the new stock.
    out.id = ins.lastInsertId().toLongLong();
    tx.commit();
    return out;
}

// Weighted price of the goods already held (kc plus sc, at jj) and q more at p: 10 held at 2 and 5
// at 5 give (20 + 25) / 15 = 3. The function only reads and opens no transaction.
AverageOutcome averagePrice(const QSqlDatabase& db, const QString& spid, double q, double p)
{
    AverageOutcome out;
    QSqlQuery g = sqlExec(db, "SELECT jj, kc, sc FROM sp WHERE id = :id", {{":id", spid}});
    if (spid.isEmpty() || !g.next()) {
        out.status = AverageOutcome::NoGoods;
        return out;
    }
    const double jj = g.value(0).toDouble(), kc = g.value(1).toDouble(), sc = g.value(2).toDouble();
    const double held = kc + sc;
    // The negated tests also catch NaN; with nothing held or no positive quantity the new price is
    // p as given.
    if (!(held > 0) || !(q > 0)) {
        out.price = p;
        return out;
    }
    out.price = (held * jj + p * q) / (held + q);
    // Products too big for a double make the result infinite; it is returned as it is, with
    // TooLarge.
    if (!std::isfinite(out.price)) {
        out.status = AverageOutcome::TooLarge;
        return out;
    }
    // The last bit of rounding may not carry it past either price.
    out.price = std::clamp(out.price, std::min(jj, p), std::max(jj, p));
    return out;
}

// The end day is included by comparing against the next day at midnight as text: end day d gives
// createtime < (d+1) 00:00:00. Each non-empty filter adds one AND clause and its bind. Newest
// first, with id breaking ties.
ListSql jthSearch(const JthFilter& f)
{
    ListSql s;
    s.sql = "SELECT id FROM jthjl WHERE createtime >= :from AND createtime < :to";
    s.binds = {{":from", f.start.toString("yyyy-MM-dd") + " 00:00:00"},
               {":to", f.end.addDays(1).toString("yyyy-MM-dd") + " 00:00:00"}};
    if (!f.pcbh.isEmpty()) {
        s.sql += " AND jhpc = :pcbh";
        s.binds.emplace_back(":pcbh", f.pcbh);
    }
    if (!f.czy.isEmpty()) {
        s.sql += " AND czy = :czy";
        s.binds.emplace_back(":czy", f.czy);
    }
    if (!f.text.isEmpty()) {
        // The one pattern is bound to three separate names, one per LIKE, and escaped by
        // likeEscaped so that ESCAPE '\\' applies.
        s.sql += " AND (CAST(id AS TEXT) LIKE :t1 ESCAPE '\\' OR huohao LIKE :t2 ESCAPE '\\'"
                 " OR spmc LIKE :t3 ESCAPE '\\')";
        const QString like = "%" + likeEscaped(f.text) + "%";
        s.binds.emplace_back(":t1", like);
        s.binds.emplace_back(":t2", like);
        s.binds.emplace_back(":t3", like);
    }
    // kind 1 keeps purchases, 2 returns; any other value keeps both.
    if (f.kind == 1) s.sql += " AND xz = 1";
    else if (f.kind == 2) s.sql += " AND xz = 0";
    if (!f.ghs.isEmpty()) {
        s.sql += " AND ghs = :ghs";
        s.binds.emplace_back(":ghs", f.ghs);
    }
    if (!f.huohao.isEmpty()) {
        s.sql += " AND huohao = :huohao";
        s.binds.emplace_back(":huohao", f.huohao);
    }
    s.sql += " ORDER BY createtime DESC, id DESC";
    return s;
}

// The order matches the cells of jthRow and the columns of kJthRowsSql.
QStringList jthCaptions()
{
    return {QStringLiteral("编号"), QStringLiteral("批次编号"), QStringLiteral("商品编号"), QStringLiteral("商品名称"),
            QStringLiteral("商品规格"), QStringLiteral("货号"), QStringLiteral("进价（元）"), QStringLiteral("性质"),
            QStringLiteral("数量"), QStringLiteral("时间"), QStringLiteral("操作员"), QStringLiteral("备注信息")};
}

// %1 takes a comma-separated list of jthjl ids.
const char* const kJthRowsSql =
    "SELECT id, jhpc, spid, spmc, guige, huohao, jj, xz, sl, createtime, czy, ps FROM jthjl WHERE id IN (%1)";

ListRow jthRow(const QSqlRecord& r)
{
    ListRow row;
    // xz is 1 for a purchase and 0 for a return, as saveJth writes it.
    const bool purchase = r.value(7).toInt() != 0;
    // The cells hold display text, with the time cut to its date; values keep the typed numbers
    // and the full stored time.
    row.cells = {QString::number(r.value(0).toLongLong()), textOf(r.value(1)), textOf(r.value(2)),
                 textOf(r.value(3)), textOf(r.value(4)), textOf(r.value(5)), numText(r.value(6).toDouble()),
                 purchase ? QStringLiteral("进货") : QStringLiteral("退货"), numText(r.value(8).toDouble()),
                 dateOnly(textOf(r.value(9))), textOf(r.value(10)), textOf(r.value(11))};
    row.values = {r.value(0).toLongLong(), textOf(r.value(1)), textOf(r.value(2)), textOf(r.value(3)),
                  textOf(r.value(4)), textOf(r.value(5)), r.value(6).toDouble(), purchase, r.value(8).toDouble(),
                  textOf(r.value(9)), textOf(r.value(10)), textOf(r.value(11))};
    return row;
}

// Deletes only the jthjl records; the stock they moved is left as it is.
int deleteJth(const QSqlDatabase& db, const QVariantList& ids) { return deleteByIds(db, "jthjl", ids); }

// ---------------------------------------------------------------- stock changes

YdOutcome saveYd(const QSqlDatabase& db, const YdRequest& req)
{
    // The stock falls by q with no floor, so it can go below zero, and a negative q raises it. On
    // success the kcyd record gets the goods' current name.
    YdOutcome out;
    Transaction tx(db);
    // The stock first: no row changed means the goods is gone, and nothing is stored.
    // A quantity that would take the stock beyond any finite number changes nothing either.
    QSqlQuery u = sqlExec(db, "UPDATE sp SET kc = kc - :q WHERE id = :id AND abs(kc - :q) <= :max RETURNING id, spmc",
                          {{":q", req.q}, {":id", req.spid}, {":max", kMaxStock}});
    if (!u.next()) {
        u.finish();
        // After a failed update, a second look tells a missing goods (NoGoods) from a quantity the
        // size guard refused (BadQuantity).
        const bool gone = !sqlValue(db, "SELECT 1 FROM sp WHERE id = :id", {{":id", req.spid}}).isValid();
        out.status = gone ? YdOutcome::NoGoods : YdOutcome::BadQuantity;
        return out;
    }
    // The record stores the id as it is held in sp.
    const QString spid = u.value(0).toString();
    out.spname = textOf(u.value(1));
    u.finish();
    QSqlQuery ins = sqlExec(db,
                            "INSERT INTO kcyd (spid, spname, sl, yy, ydrq, ps) VALUES (:spid, :spname, :sl, :yy, :d, :ps)",
                            {{":spid", spid}, {":spname", out.spname}, {":sl", req.q}, {":yy", req.yy},
                             {":d", req.ydrq.toString("yyyy-MM-dd") + " 00:00:00"}, {":ps", req.ps}});
    out.id = ins.lastInsertId().toLongLong();
    tx.commit();
    return out;
}

int deleteYd(const QSqlDatabase& db, const QVariantList& ids) { return deleteByIds(db, "kcyd", ids); }

QStringList ydCaptions()
{
    return {QStringLiteral("编号"), QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("异动数量"),
            QStringLiteral("异动原因"), QStringLiteral("异动日期"), QStringLiteral("备注")};
}

const char* const kYdRowsSql = "SELECT id, spid, spname, sl, yy, ydrq, ps FROM kcyd WHERE id IN (%1)";

ListRow ydRow(const QSqlRecord& r)
{
    ListRow row;
    row.cells = {QString::number(r.value(0).toLongLong()), textOf(r.value(1)), textOf(r.value(2)),
                 numText(r.value(3).toDouble()), textOf(r.value(4)), storedTimeText(textOf(r.value(5))),
                 textOf(r.value(6))};
    row.values = {r.value(0).toLongLong(), textOf(r.value(1)), textOf(r.value(2)), r.value(3).toDouble(),
                  textOf(r.value(4)), textOf(r.value(5)), textOf(r.value(6))};
    return row;
}

// Every stock change, oldest id first, with nothing bound.
ListSql ydListing() { return {"SELECT id FROM kcyd ORDER BY id", {}}; }

// ---------------------------------------------------------------- stock-taking

QString goodsKey(const QString& id)
{
    // Only A to Z are lowered, the same folding as SQLite's NOCASE: "AB1" and "ab1" share a key,
    // but letters outside ASCII keep their case.
    QString key = id;
    for (QChar& c : key)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
    return key;
}

// One prepared query is reused for every row; finish() releases each result before the next run. A
// code with no goods reads 0.
void refreshStock(const QSqlDatabase& db, QVector<PdRow>& rows)
{
    QSqlQuery q = sqlPrepare(db, "SELECT kc FROM sp WHERE id = :id");
    for (PdRow& r : rows) {
        sqlRun(q, {{":id", r.code}});
        r.ykc = q.next() ? q.value(0).toDouble() : 0.0;
        q.finish();
    }
}

QVector<PdRow> loadPandian(const QSqlDatabase& db)
{
    QVector<PdRow> rows;
    QSqlQuery q = sqlExec(db, "SELECT id, spmc, splb, pdkc FROM pandian ORDER BY rowid");
    while (q.next()) rows.append({textOf(q.value(0)), textOf(q.value(1)), textOf(q.value(2)), 0, q.value(3).toDouble()});
    q.finish();
    refreshStock(db, rows);
    return rows;
}

// The whole pandian table is replaced by rows, in one transaction.
void savePandian(const QSqlDatabase& db, const QVector<PdRow>& rows)
{
    Transaction tx(db);
    sqlExec(db, "DELETE FROM pandian");
    QSqlQuery ins = sqlPrepare(db, "INSERT INTO pandian (id, spmc, splb, pdkc) VALUES (:id, :spmc, :splb, :pdkc)");
    for (const PdRow& r : rows)
        sqlRun(ins, {{":id", r.code}, {":spmc", r.spmc}, {":splb", r.splb}, {":pdkc", r.pdkc}});
    tx.commit();
}

namespace {

// The counted codes in a scratch table of this connection, compared as the goods numbers are.
void fillCountedCodes(const QSqlDatabase& db, const QVector<PdRow>& rows)
{
    // A TEMP table belongs to this connection only; the NOCASE key makes codes that differ only in
    // ASCII case one entry.
    sqlExec(db, "CREATE TEMP TABLE IF NOT EXISTS pd_counted (id TEXT NOT NULL COLLATE NOCASE PRIMARY KEY)");
    sqlExec(db, "DELETE FROM temp.pd_counted");
    // OR IGNORE drops repeated codes instead of failing.
    QSqlQuery ins = sqlPrepare(db, "INSERT OR IGNORE INTO temp.pd_counted (id) VALUES (:id)");
    for (const PdRow& r : rows) sqlRun(ins, {{":id", r.code}});
}

// One tail shared by the count and the delete, so both see the same set of goods.
const char* const kUncounted = "FROM sp WHERE id NOT IN (SELECT id FROM temp.pd_counted)";

} // namespace

// Counts the goods in sp whose code is not among the counted rows, then empties the scratch table.
int countUncounted(const QSqlDatabase& db, const QVector<PdRow>& rows)
{
    Transaction tx(db);
    fillCountedCodes(db, rows);
    const int n = sqlValue(db, QStringLiteral("SELECT count(*) ") + kUncounted).toInt();
    sqlExec(db, "DELETE FROM temp.pd_counted");
    tx.commit();
    return n;
}

// Rows with the same key are merged first, then each goods gets its counted stock. A count of 7
// against kc 4 stores kctz yskc 4, xkc 7, sl 3 before kc becomes 7. A code not in sp becomes new
// goods with zero prices, and its kctz row starts from 0.
PdOutcome updateStock(const QSqlDatabase& db, const QVector<PdRow>& rows, bool deleteOthers, const QString& now)
{
    PdOutcome out;
    Transaction tx(db);
    // The stock a count replaces is kept beside it (kctz), read by the same statement that writes
    // the record: what was sold or bought before the count stays accounted for.
    QSqlQuery rec = sqlPrepare(db, "INSERT INTO kctz (spid, yskc, xkc, sl, ly, createtime) "
                                   "SELECT id, kc, :kc1, :kc2 - kc, :ly, :t FROM sp WHERE id = :id");
    QSqlQuery upd = sqlPrepare(db, "UPDATE sp SET kc = :kc WHERE id = :id");
    QSqlQuery ins = sqlPrepare(db,
                               "INSERT INTO sp (id, spmc, huohao, splb, jj, sj, hyj, kc, guige, booldz, booljf, sc, "
                               "createtime, lastjh, ps) VALUES (:id, :spmc, '', :splb, 0, 0, 0, :kc, '', 0, 0, 0, :t1, "
                               ":t2, :ps)");
    QSqlQuery recNew = sqlPrepare(db, "INSERT INTO kctz (spid, yskc, xkc, sl, ly, createtime) "
                                      "VALUES (:id, 0, :kc1, :kc2, :ly, :t)");
    const QString source = QStringLiteral("盘点");
    // One row per goods, in the order first counted, with the sum of its counts.
    QVector<PdRow> counted;
    QHash<QString, int> rowOfKey;
    for (const PdRow& r : rows) {
        const QString key = goodsKey(r.code);
        if (const auto it = rowOfKey.constFind(key); it != rowOfKey.constEnd()) {
            // A repeated code adds its count to the first row; that row's name and category are
            // kept.
            counted[*it].pdkc += r.pdkc;
            continue;
        }
        rowOfKey.insert(key, int(counted.size()));
        counted.append(r);
    }
    for (const PdRow& r : counted) {
        sqlRun(rec, {{":kc1", r.pdkc}, {":kc2", r.pdkc}, {":ly", source}, {":t", now}, {":id", r.code}});
        // The INSERT ... SELECT writes a row only when the goods exists, so its change count
        // decides between updating and creating, and the old kc is read before upd overwrites it.
        if (sqlChanged(rec) > 0) {
            sqlRun(upd, {{":kc", r.pdkc}, {":id", r.code}});
            ++out.updated;
            continue;
        }
        sqlRun(ins, {{":id", r.code}, {":spmc", r.spmc}, {":splb", r.splb}, {":kc", r.pdkc}, {":t1", now},
                     {":t2", now}, {":ps", kPdNewGoodsPs}});
        sqlRun(recNew, {{":id", r.code}, {":kc1", r.pdkc}, {":kc2", r.pdkc}, {":ly", source}, {":t", now}});
        ++out.created;
    }
    if (deleteOthers) {
        fillCountedCodes(db, rows);
        // Runs after new goods were inserted, so those stay; every other goods outside the count
        // is removed.
        QSqlQuery d = sqlExec(db, QStringLiteral("DELETE ") + kUncounted);
        out.deleted = sqlChanged(d);
        sqlExec(db, "DELETE FROM temp.pd_counted");
    }
    tx.commit();
    return out;
}

// ---------------------------------------------------------------- low stock

double lowStockThreshold(const QSqlDatabase& db)
{
    // A missing or non-numeric txsl gives 0, and then only goods with a stock below zero are
    // listed.
    return toDouble(readSetting(db, "txsl")).value_or(0.0);
}

// "+rowid": the keys come through the index on kc and are put in table order afterwards; a plain
// "ORDER BY rowid" would make the engine read every goods in table order instead.
ListSql lowStockListing(double t) { return {"SELECT rowid FROM sp WHERE kc < :t ORDER BY +rowid", {{":t", t}}}; }

// The order matches the cells of lowStockRow.
QStringList lowStockCaptions()
{
    return {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("商品类别"),
            QStringLiteral("库存量"), QStringLiteral("售出量"), QStringLiteral("最后进货日期")};
}

// Keys are rowids, as lowStockListing selects them.
const char* const kLowStockRowsSql = "SELECT rowid, id, spmc, splb, kc, sc, lastjh FROM sp WHERE rowid IN (%1)";

// Field 0 is the rowid key; it is not shown, so the cells start at the goods number.
ListRow lowStockRow(const QSqlRecord& r)
{
    ListRow row;
    row.cells = {textOf(r.value(1)), textOf(r.value(2)), textOf(r.value(3)), numText(r.value(4).toDouble()),
                 numText(r.value(5).toDouble()), dateOnly(textOf(r.value(6)))};
    row.values = {textOf(r.value(1)), textOf(r.value(2)), textOf(r.value(3)), r.value(4).toDouble(),
                  r.value(5).toDouble(), textOf(r.value(6))};
    return row;
}

} // namespace korva::desk
