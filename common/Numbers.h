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

// Money in whole cents, rounded half up (away from zero) on the decimal value the number's general
// text says, not on the double behind it: 5.225 gives 5.23 and 2.675 gives 2.68, although their
// doubles lie just below; 1.1 + 2.2 gives 3.3. Beyond ten thousand billion a double holds no
// cents to round to, and the value stays as it is.
double roundCents(double v);
// The same amount as a count of cents, the one form in which money is compared: a saturated
// count for amounts beyond any count of cents (1e20 typed as cash still compares right).
qint64 toCents(double yuan);
// True when a typed amount is a whole number of cents, judged as roundCents judges, on the decimal
// value the number's general text says: 5.2, 5.20, 1e2 and 1.4499999999999993 (1.45) are; 5.225,
// 0.001 and 1e-9 are not. An amount of a thousand billion or more is not either: from there on its
// 15 significant digits stop at the cents, so a part below a cent (1234567890123.456) could not
// be told; nor is one whose 15 digits come to it (999999999999.9999), nor nan and inf.
bool isWholeCents(double yuan);
// The refusal of a typed amount of money that isWholeCents does not take: for its part below a cent,
// or for its size. Such a figure is refused, never rounded, wherever money is typed that a till takes
// or a card holds.
QString wholeCentsRefusal(double yuan);

// Strict conversions of entered or stored text: the whole text (blanks around it allowed) must
// be a finite decimal number with optional sign and exponent, or a 32-bit integer.
std::optional<double> toDouble(const QString& text);
std::optional<int> toInt(const QString& text);

} // namespace korva
