/*
 * Works out a line discount: whether the goods allows one, which price it replaces, the percentage
 * shown in the cell, and the line rewritten with the new price and amount.
 */
#include "Discount.h"
#include "Db.h"
#include "Numbers.h"

namespace korva {

bool lineDiscountAllowed(const QSqlDatabase& db, const QString& spid)
{
    const QVariant v = sqlValue(db, "SELECT booldz FROM sp WHERE id = :id", {{":id", spid}});
    // An invalid value means no sp row matched, and a goods missing from sp may be discounted.
    return !v.isValid() || v.toInt() != 0;
}

double replacedPrice(const SaleLine& line, bool member) { return member ? line.hyj : line.dj; }

QString discountCellText(double replaced, double newPrice)
{
    if (replaced == 0) return QStringLiteral("0");
    // For example, replacing 10 with 8 gives "80.00".
    return QString::asprintf("%3.2f", newPrice / replaced * 100);
}

SaleLine discountLine(const SaleLine& line, double newPrice, bool member)
{
    SaleLine l = line;
    // The cell shows two decimals ("80.00"); the number behind it is the one the cell shows.
    l.zkText = discountCellText(replacedPrice(line, member), newPrice);
    l.zk = toDouble(l.zkText).value_or(0);
    if (member) {
        l.hyj = newPrice;
        l.hyjText.clear();
    } else {
        l.dj = newPrice;
        l.djText.clear();
    }
    l.je = line.sl * newPrice;
    l.jeText.clear();
    return l;
}

} // namespace korva
