#pragma once
// Discounts at the till: a new unit price for one line, or a new amount for the whole order.
#include "SaleList.h"

#include <QSqlDatabase>
#include <QString>

namespace korva {

// A line discount is allowed unless the goods row says no (booldz 0); goods no longer in sp may
// be discounted. Throws DbError.
bool lineDiscountAllowed(const QSqlDatabase& db, const QString& spid);

// The price a line discount replaces: the member price for a member's order, else the unit price.
double replacedPrice(const SaleLine& line, bool member);

// The discount cell: the new price as a percentage of the replaced one, two decimals ("80.00"),
// or "0" when the replaced price is 0.
QString discountCellText(double replaced, double newPrice);

// The line after its price was set to newPrice: the replaced price cell takes newPrice, the
// discount cell the percentage, the amount quantity x newPrice. The other price cell stays.
SaleLine discountLine(const SaleLine& line, double newPrice, bool member);

} // namespace korva
