#pragma once
// Number texts, always in the C locale: "." as the decimal point, no thousands separator.
#include <QString>
#include <optional>

namespace korva {

// General number text: the shortest decimal form with at most 15 significant digits and no
// trailing zeros (3, 2.5, 0.35), as written into list cells and most labels.
QString numText(double v);
// Money: "%.2f".
QString moneyText(double v);
// Money followed by "元", as every total is shown.
QString yuanText(double v);

// Strict conversions of entered or stored text: the whole text (blanks around it allowed) must
// be a finite decimal number with optional sign and exponent, or a 32-bit integer.
std::optional<double> toDouble(const QString& text);
std::optional<int> toInt(const QString& text);

} // namespace korva
