#pragma once
// Goods entry rules without a window: scale codes, the goods lookup, quantity price tiers and
// member pricing. The sale screen gathers the entry and shows the line these rules make.
#include "SaleList.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <optional>

namespace korva {

// The store's scale-code layout (positions 1-based and inclusive).
struct ScaleLayout {
    int dzc = 0;   // 1 weight codes, 2 amount codes, other none
    QString bsm;   // flag code at the start of a scale code
    int spbm1 = 0, spbm2 = 0; // goods code
    int zsm1 = 0, zsm2 = 0;   // integer digits
    int xsm1 = 0, xsm2 = 0;   // decimal digits
    // The layout loaded into the till's globals when the sale screen opened.
    static ScaleLayout fromGlobals();
};

enum class ScaleKind { None, Weight, Amount };

// Weight or amount code when scale codes are on and t starts with the flag code (exact case).
// An empty flag code means no scale codes at all.
ScaleKind scaleKind(const ScaleLayout& layout, const QString& t);

// Characters first..last of t (1-based, inclusive); only those present.
QString cutPiece(const QString& t, int first, int last);

struct ScaleCode {
    ScaleKind kind = ScaleKind::None;
    QString goods; // goods code
    QString qText; // integer digits + "." + decimal digits, as cut (such as "01.250")
    double q = 0;  // its value
    QString error; // why the code cannot be used; empty when it can
};

// Cuts a scale code. A code shorter than the layout or with other characters than digits in its
// pieces comes back with an error text for the cashier.
ScaleCode cutScaleCode(const ScaleLayout& layout, const QString& t);

// Unit price for a member: the goods' member price when it is above 0, else the retail price
// times the member's discount percent.
double memberPrice(double sj, double hyj, double zk);

// Tier price of the k-th unit of a goods: the tier at exactly k; beyond the largest tier (when
// its position is above 0) the largest tier's price; -1 when no tier applies.
double tierPrice(std::optional<double> exactDj, double maxSl, double maxDj, double k);

// Lookups and priced lines on one store connection. The statements are prepared once, so a scan
// costs a single indexed lookup.
class Pricer {
public:
    explicit Pricer(const QSqlDatabase& db);
    const QSqlDatabase& db() const { return m_db; }

    // Member discount percent of a card; 100 (no discount) when the card is not in mber.
    double memberZk(const QString& mberId);
    // Largest tier of a goods: its position and price, -1 and -1 when it has none.
    double maxSl(const QString& spid);
    double maxDj(const QString& spid);

    // Plain entry of t (a goods number, else an exact goods name): the priced one-unit line, or
    // nothing when no goods matches. inList: quantity of t already in the sale list.
    std::optional<SaleLine> plainLine(const QString& t, double inList, const QString& mberId);
    // A weight code's line, or nothing when its goods does not exist.
    std::optional<SaleLine> weightLine(const ScaleCode& code, const QString& mberId);
    // An amount code's line (the name stays empty when the goods does not exist).
    SaleLine amountLine(const ScaleCode& code);
    // Amount of a line at another quantity: the member price cell for a member (or, when it is not
    // above 0, the unit price times the member's discount), else the unit price cell.
    double repricedAmount(const SaleLine& line, double quantity, const QString& mberId);

private:
    QSqlQuery& prepared(QSqlQuery& q, const char* sql);
    // What one unit costs: the unit price, or for a member the member price (or, when it is not
    // above 0, the unit price times the member's discount).
    double unitPrice(double dj, double hyj, const QString& mberId);
    QSqlDatabase m_db;
    QSqlQuery m_plain, m_byName, m_byId, m_name, m_zk, m_maxTier;
};

} // namespace korva
