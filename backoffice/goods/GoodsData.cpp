/*
 * Turns what the goods window asks for into SQL on the store database. The listing builders return
 * a rowid query with its binds, and sort clauses come only from a fixed table of column names. The
 * writers for goods, categories, tiers and suppliers run their statements inside a Transaction
 * that counts only once commit is reached. Inserts go through insertUnlessDuplicate, which turns a
 * duplicate-key failure into a false result, while any other DbError reaches the caller. Updates
 * and deletes read sqlChanged, so a dialog can tell a row that someone else deleted meanwhile.
 */
#include "backoffice/goods/GoodsData.h"
#include "GoodsList.h"

namespace korva::desk {

namespace {

// A duplicate is recognised only by this substring of the error text; any other failure, including
// other constraint failures, counts as a real error.
bool isUniqueClash(const DbError& e) { return e.text().contains(QLatin1String("UNIQUE constraint failed")); }

// Inserts one row; false when a row with the same key is there already. The table's UNIQUE key
// decides, in its own collation, also when another program inserted the same key a moment before.
bool insertUnlessDuplicate(const QSqlDatabase& db, const QString& sql, const Binds& binds)
{
    // The key check is left to the insert itself rather than a prior select, so no gap exists
    // between checking and writing.
    try {
        Transaction t(db);
        sqlExec(db, sql, binds);
        // Commit is reached only when sqlExec did not throw.
        t.commit();
    } catch (const DbError& e) {
        if (isUniqueClash(e)) return false;
        // Every error other than a duplicate key goes on to the caller, which shows it.
        throw;
    }
    return true;
}

// Makes a "contains" pattern. likeEscaped must escape with the backslash that the queries name in
// their escape clause, or '%' and '_' typed by the user would act as wildcards.
QString likeAnywhere(const QString& text) { return QLatin1Char('%') + likeEscaped(text) + QLatin1Char('%'); }

// The position here is the sort column number of the goods list, 0 to 13. Column names cannot be
// bound, so only these fixed strings ever reach the SQL.
const char* const kSortColumns[] = {"id", "spmc", "huohao", "jj", "sj", "hyj", "kc", "guige",
                                    "splb", "booldz", "booljf", "sc", "createtime", "lastjh"};

} // namespace

// ---------------------------------------------------------------- listings

ListSql goodsSearchListing(const QString& text)
{
    // An empty text lists everything rather than matching "%%".
    if (text.isEmpty()) return goodsAllListing();
    // :p is the contains pattern for number and name, and :t is the raw text for an exact article
    // number. For "12", it matches number "A120", any name containing "12", or article number "12"
    // only.
    return {QStringLiteral("select rowid from sp where id like :p escape '\\' or huohao = :t"
                           " or spmc like :p escape '\\'"),
            {{QStringLiteral(":p"), likeAnywhere(text)}, {QStringLiteral(":t"), text}}};
}

ListSql goodsAdvancedListing(const AdvCriteria& c)
{
    // Both flags always filter. With dz true and jf true, only goods with both flags on are
    // listed; there is no "either" choice.
    ListSql s{QStringLiteral("select rowid from sp where booldz = :dz and booljf = :jf"),
              {{QStringLiteral(":dz"), c.dz ? 1 : 0}, {QStringLiteral(":jf"), c.jf ? 1 : 0}}};
    if (c.guige) {
        s.sql += QStringLiteral(" and guige = :guige");
        s.binds.emplace_back(QStringLiteral(":guige"), *c.guige);
    }
    if (c.lb) {
        s.sql += QStringLiteral(" and splb = :lb");
        s.binds.emplace_back(QStringLiteral(":lb"), *c.lb);
    }
    // The range is inclusive and applies only when both bounds are set; a single bound is ignored.
    // From 5 to 10 lists stock 5 through 10.
    if (c.kcFrom && c.kcTo) {
        s.sql += QStringLiteral(" and (kc >= :kc1 and kc <= :kc2)");
        s.binds.emplace_back(QStringLiteral(":kc1"), *c.kcFrom);
        s.binds.emplace_back(QStringLiteral(":kc2"), *c.kcTo);
    }
    return s;
}

QString goodsOrderClause(int column, bool descending)
{
    // An unknown column gives an empty clause, so the listing keeps its unsorted order. Column 3,
    // descending, gives " order by jj DESC".
    if (column < 0 || column >= int(std::size(kSortColumns))) return {};
    return QStringLiteral(" order by %1 %2").arg(QLatin1String(kSortColumns[column]),
                                                  descending ? QLatin1String("DESC") : QLatin1String("ASC"));
}

// ---------------------------------------------------------------- goods

std::optional<GoodsRecord> loadGoods(const QSqlDatabase& db, const QString& id)
{
    QSqlQuery q = sqlExec(db,
                          QStringLiteral("select id, spmc, huohao, splb, guige, ps, createtime, lastjh, jj, sj, hyj,"
                                         " kc, sc, booldz, booljf from sp where id = :id"),
                          {{QStringLiteral(":id"), id}});
    if (!q.next()) return std::nullopt;
    const auto t = [&](int c) { return q.value(c).isNull() ? QString() : q.value(c).toString(); };
    GoodsRecord g;
    g.id = t(0);
    g.spmc = t(1);
    g.huohao = t(2);
    g.splb = t(3);
    g.guige = t(4);
    g.ps = t(5);
    g.createtime = t(6);
    g.lastjh = t(7);
    g.jj = q.value(8).toDouble();
    g.sj = q.value(9).toDouble();
    g.hyj = q.value(10).toDouble();
    g.kc = q.value(11).toDouble();
    g.sc = q.value(12).toDouble();
    // Flags are stored as integers, and any nonzero value means true.
    g.booldz = q.value(13).toInt() != 0;
    g.booljf = q.value(14).toInt() != 0;
    return g;
}

GoodsSave addGoods(const QSqlDatabase& db, const GoodsInput& in)
{
    // The same moment is written as both the added time and the last-purchase time.
    const QString now = nowText();
    // A stock or sold count that was not given is inserted as 0.
    const bool added = insertUnlessDuplicate(
        db,
        QStringLiteral("insert into sp (id, spmc, huohao, splb, jj, sj, hyj, kc, guige, booldz, booljf, sc,"
                       " createtime, lastjh, ps) values (:id, :spmc, :huohao, :splb, :jj, :sj, :hyj, :kc,"
                       " :guige, :dz, :jf, :sc, :ct, :lj, :ps)"),
        {{QStringLiteral(":id"), in.id},
         {QStringLiteral(":spmc"), in.spmc},
         {QStringLiteral(":huohao"), in.huohao},
         {QStringLiteral(":splb"), in.splb},
         {QStringLiteral(":jj"), in.jj},
         {QStringLiteral(":sj"), in.sj},
         {QStringLiteral(":hyj"), in.hyj},
         {QStringLiteral(":kc"), in.kc.value_or(0)},
         {QStringLiteral(":guige"), in.guige},
         {QStringLiteral(":dz"), in.booldz ? 1 : 0},
         {QStringLiteral(":jf"), in.booljf ? 1 : 0},
         {QStringLiteral(":sc"), in.sc.value_or(0)},
         {QStringLiteral(":ct"), now},
         {QStringLiteral(":lj"), now},
         {QStringLiteral(":ps"), in.ps}});
    return added ? GoodsSave::Saved : GoodsSave::DuplicateId;
}

GoodsSave editGoods(const QSqlDatabase& db, const GoodsInput& in)
{
    // Stock and sold count are left out of the base SET list and appended only when given, so the
    // tills' values survive an edit that did not touch them.
    QString sql = QStringLiteral("update sp set spmc = :spmc, huohao = :huohao, splb = :splb, jj = :jj, sj = :sj,"
                                 " hyj = :hyj, guige = :guige, booldz = :dz, booljf = :jf, ps = :ps");
    // The :id bind is added here although its where clause is appended last; binds are named, so
    // their order does not matter.
    Binds binds{{QStringLiteral(":spmc"), in.spmc},   {QStringLiteral(":huohao"), in.huohao},
                {QStringLiteral(":splb"), in.splb},   {QStringLiteral(":jj"), in.jj},
                {QStringLiteral(":sj"), in.sj},       {QStringLiteral(":hyj"), in.hyj},
                {QStringLiteral(":guige"), in.guige}, {QStringLiteral(":dz"), in.booldz ? 1 : 0},
                {QStringLiteral(":jf"), in.booljf ? 1 : 0}, {QStringLiteral(":ps"), in.ps},
                {QStringLiteral(":id"), in.id}};
    if (in.kc) {
        sql += QStringLiteral(", kc = :kc");
        binds.emplace_back(QStringLiteral(":kc"), *in.kc);
    }
    if (in.sc) {
        sql += QStringLiteral(", sc = :sc");
        binds.emplace_back(QStringLiteral(":sc"), *in.sc);
    }
    // The where clause has to come after every optional SET column.
    sql += QStringLiteral(" where id = :id");
    Transaction t(db);
    QSqlQuery q = sqlExec(db, sql, binds);
    // The count is read before commit. Zero means no row has this number anymore, which gives Gone
    // instead of writing a new row.
    const int changed = sqlChanged(q);
    t.commit();
    return changed > 0 ? GoodsSave::Saved : GoodsSave::Gone;
}

bool deleteGoods(const QSqlDatabase& db, const QString& id)
{
    Transaction t(db);
    // Tiers go first, in the same transaction as the goods row. The result depends only on the
    // goods delete, so tiers left by a goods that no longer exists are still removed, and the call
    // still returns false.
    sqlExec(db, QStringLiteral("delete from spdz where spid = :id"), {{QStringLiteral(":id"), id}});
    QSqlQuery q = sqlExec(db, QStringLiteral("delete from sp where id = :id"), {{QStringLiteral(":id"), id}});
    const bool gone = sqlChanged(q) > 0;
    t.commit();
    return gone;
}

// ---------------------------------------------------------------- categories

bool addCategory(const QSqlDatabase& db, const QString& name)
{
    return insertUnlessDuplicate(db, QStringLiteral("insert into splb (lbmc) values (:n)"), {{QStringLiteral(":n"), name}});
}

void deleteCategory(const QSqlDatabase& db, const QString& name)
{
    Transaction t(db);
    // Goods are moved to the empty category before the category row goes. The names are compared
    // with '=', so in the column's own collation.
    sqlExec(db, QStringLiteral("update sp set splb = '' where splb = :n"), {{QStringLiteral(":n"), name}});
    sqlExec(db, QStringLiteral("delete from splb where lbmc = :n"), {{QStringLiteral(":n"), name}});
    t.commit();
}

// ---------------------------------------------------------------- tiers

QVector<TierRow> loadTiers(const QSqlDatabase& db)
{
    QVector<TierRow> out;
    // The left join keeps tiers whose goods no longer exists, with a NULL name. Ordering by
    // spdz.rowid gives the stored order.
    QSqlQuery q = sqlExec(db, QStringLiteral("select spdz.spid, sp.spmc, spdz.sl, spdz.dj from spdz"
                                             " left join sp on sp.id = spdz.spid order by spdz.rowid"));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).isNull() ? QString() : q.value(1).toString(),
                    q.value(2).toDouble(), q.value(3).toDouble()});
    return out;
}

bool addTier(const QSqlDatabase& db, const QString& spid, double sl, double dj)
{
    return insertUnlessDuplicate(db, QStringLiteral("insert into spdz (spid, sl, dj) values (:id, :sl, :dj)"),
                                 {{QStringLiteral(":id"), spid}, {QStringLiteral(":sl"), sl}, {QStringLiteral(":dj"), dj}});
}

void deleteTier(const QSqlDatabase& db, const QString& spid, double sl)
{
    // A single statement with no transaction. The quantity must equal the stored double exactly,
    // and when no row matches nothing happens and nothing is reported.
    sqlExec(db, QStringLiteral("delete from spdz where spid = :id and sl = :sl"),
            {{QStringLiteral(":id"), spid}, {QStringLiteral(":sl"), sl}});
}

// ---------------------------------------------------------------- suppliers

std::optional<Supplier> loadSupplier(const QSqlDatabase& db, const QString& name)
{
    QSqlQuery q = sqlExec(db,
                          QStringLiteral("select ghsname, lxr, tel, email, website, addr, zhxx, ps from ghs"
                                         " where ghsname = :n"),
                          {{QStringLiteral(":n"), name}});
    if (!q.next()) return std::nullopt;
    const auto t = [&](int c) { return q.value(c).isNull() ? QString() : q.value(c).toString(); };
    // The field order follows the select list and the member order of Supplier.
    return Supplier{t(0), t(1), t(2), t(3), t(4), t(5), t(6), t(7)};
}

namespace {
// Shared by add and edit. In the edit, :n is the where key, so the name itself is never changed.
Binds supplierBinds(const Supplier& s)
{
    return {{QStringLiteral(":n"), s.ghsname},    {QStringLiteral(":lxr"), s.lxr},
            {QStringLiteral(":tel"), s.tel},      {QStringLiteral(":email"), s.email},
            {QStringLiteral(":web"), s.website},  {QStringLiteral(":addr"), s.addr},
            {QStringLiteral(":zhxx"), s.zhxx},    {QStringLiteral(":ps"), s.ps}};
}
} // namespace

bool addSupplier(const QSqlDatabase& db, const Supplier& s)
{
    return insertUnlessDuplicate(db,
                                 QStringLiteral("insert into ghs (ghsname, lxr, tel, email, website, addr, zhxx, ps)"
                                                " values (:n, :lxr, :tel, :email, :web, :addr, :zhxx, :ps)"),
                                 supplierBinds(s));
}

bool editSupplier(const QSqlDatabase& db, const Supplier& s)
{
    Transaction t(db);
    QSqlQuery q = sqlExec(db,
                          QStringLiteral("update ghs set lxr = :lxr, tel = :tel, email = :email, website = :web,"
                                         " addr = :addr, zhxx = :zhxx, ps = :ps where ghsname = :n"),
                          supplierBinds(s));
    // False when no supplier has this name anymore; the update then wrote nothing.
    const bool found = sqlChanged(q) > 0;
    t.commit();
    return found;
}

void deleteSupplier(const QSqlDatabase& db, const QString& name)
{
    // Deleting a name that is not there is silent.
    sqlExec(db, QStringLiteral("delete from ghs where ghsname = :n"), {{QStringLiteral(":n"), name}});
}

} // namespace korva::desk
