#pragma once
// What the goods window and its dialogs write: goods, categories, quantity price tiers and
// suppliers. Each action is one transaction; every value is bound.
#include "Db.h"
#include "ListModel.h"

#include <QString>
#include <QVector>
#include <optional>

namespace korva::desk {

// ---------------------------------------------------------------- listings of the goods list

// The simple search: goods number or name containing the text, or the article number equal to it
// (an empty text lists every goods). Taken literally: '%', '_' and quotes are plain characters.
ListSql goodsSearchListing(const QString& text);

// The advanced search's criteria.
struct AdvCriteria {
    bool dz = true;                 // goods that allow discounts (else: that do not)
    bool jf = true;                 // goods that earn points (else: that do not)
    std::optional<QString> guige;   // specification equal to this
    std::optional<QString> lb;      // category equal to this
    std::optional<double> kcFrom;   // stock range, both bounds or neither
    std::optional<double> kcTo;
};
ListSql goodsAdvancedListing(const AdvCriteria& c);

// The order clause of a sort column of the goods list (0..13), descending or ascending; "" for
// any other column.
QString goodsOrderClause(int column, bool descending);

// ---------------------------------------------------------------- goods

struct GoodsInput {
    QString id, spmc, huohao, splb, guige, ps;
    double jj = 0, sj = 0, hyj = 0;
    // Stock and sold count: written only when given (an edit leaves them to the tills otherwise).
    std::optional<double> kc, sc;
    bool booldz = true, booljf = true;
};

// A goods as stored.
struct GoodsRecord {
    QString id, spmc, huohao, splb, guige, ps, createtime, lastjh;
    double jj = 0, sj = 0, hyj = 0, kc = 0, sc = 0;
    bool booldz = true, booljf = true;
};
std::optional<GoodsRecord> loadGoods(const QSqlDatabase& db, const QString& id);

enum class GoodsSave { Saved, DuplicateId, Gone };

// A new goods; its added and last-purchase times are now; a missing stock or sold count is 0.
// A goods number that exists (letter case aside) is refused, also when another back office
// inserts it at the same moment.
GoodsSave addGoods(const QSqlDatabase& db, const GoodsInput& in);
// Saves the goods' fields over the stored row of the same number; keeps its added and
// last-purchase times. A goods deleted meanwhile is not written again (Gone).
GoodsSave editGoods(const QSqlDatabase& db, const GoodsInput& in);
// Deletes the goods and its quantity price tiers; orders, purchases and statistics keep theirs.
// False when no such goods exists.
bool deleteGoods(const QSqlDatabase& db, const QString& id);

// ---------------------------------------------------------------- categories

// False when the name exists (letter case aside).
bool addCategory(const QSqlDatabase& db, const QString& name);
// Goods of the category get the empty category and the category row goes, all or none.
void deleteCategory(const QSqlDatabase& db, const QString& name);

// ---------------------------------------------------------------- quantity price tiers

struct TierRow {
    QString spid, spmc; // spmc empty when the goods no longer exists
    double sl = 0, dj = 0;
};
// Every tier of every goods, in stored order, with the goods' names.
QVector<TierRow> loadTiers(const QSqlDatabase& db);
// False when the goods already has a tier at this quantity.
bool addTier(const QSqlDatabase& db, const QString& spid, double sl, double dj);
void deleteTier(const QSqlDatabase& db, const QString& spid, double sl);

// ---------------------------------------------------------------- suppliers

struct Supplier {
    QString ghsname, lxr, tel, email, website, addr, zhxx, ps;
};
std::optional<Supplier> loadSupplier(const QSqlDatabase& db, const QString& name);
// False when the name exists (letter case aside).
bool addSupplier(const QSqlDatabase& db, const Supplier& s);
// False when the supplier was deleted meanwhile: nothing is written.
bool editSupplier(const QSqlDatabase& db, const Supplier& s);
void deleteSupplier(const QSqlDatabase& db, const QString& name);

} // namespace korva::desk
