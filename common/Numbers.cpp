#include "Numbers.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace korva {

QString numText(double v)
{
    if (v == 0 || !std::isfinite(v)) return QStringLiteral("0"); // no "-0"
    // Round to 15 significant digits, then take the fewest digits that give that same value.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    const double target = std::strtod(buf, nullptr);
    for (int prec = 1; prec < 15; ++prec) {
        char shorter[40];
        std::snprintf(shorter, sizeof shorter, "%.*g", prec, v);
        if (std::strchr(shorter, 'e') && !std::strchr(buf, 'e')) continue; // 50, not 5e+01
        if (std::strtod(shorter, nullptr) == target) return QString::fromLatin1(shorter);
    }
    return QString::fromLatin1(buf);
}

QString moneyText(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    QString s = QString::fromLatin1(buf);
    if (s == QLatin1String("-0.00")) s = QStringLiteral("0.00");
    return s;
}

QString yuanText(double v) { return moneyText(v) + QStringLiteral("元"); }

namespace {

// Below this a double still tells cents apart, and a count of cents is exact in a double.
constexpr double kCentsLimit = 1e13;
// Below this the 15 significant digits of a figure reach below its cents (999999999999.995 shows its
// half cent), so whether a typed figure has a part below a cent can be told from them.
constexpr double kJudgedLimit = 1e12;

// Cents of |v| < kCentsLimit: the 15 significant digits of numText, rounded half up on them.
// `whole`, when given, tells whether those digits end at the cents (nothing was rounded away).
qint64 decimalCents(double v, bool* whole = nullptr)
{
    // Most amounts are whole cents already: the double nearest to a count of cents over 100, whose
    // shortest text is that count's.
    const double nearest = std::round(v * 100.0);
    if (nearest / 100.0 == v) {
        if (whole) *whole = true;
        return qint64(nearest);
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v)); // d.dddddddddddddde[+-]x; only digits are read
    qint64 digits = 0;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits = digits * 10 + (*p - '0');
    const int exp = *p ? std::atoi(p + 1) : 0;
    // |v| = digits x 10^(exp - 14), so its cents are digits x 10^(exp - 12): drop 12 - exp digits.
    const int drop = 12 - exp;
    qint64 cents;
    bool exact;
    if (drop <= 0) {
        cents = digits; // from 1e12 up the fifteen digits end at the cents
        exact = true;
    } else if (drop > 16) {
        cents = 0; // below a hundredth of a cent
        exact = digits == 0;
    } else {
        qint64 unit = 1;
        for (int i = 0; i < drop; ++i) unit *= 10;
        cents = digits / unit + (digits % unit >= unit / 2 ? 1 : 0);
        exact = digits % unit == 0;
    }
    if (whole) *whole = exact;
    return v < 0 ? -cents : cents;
}

} // namespace

double roundCents(double v)
{
    if (!std::isfinite(v) || !(std::fabs(v) < kCentsLimit)) return v;
    return double(decimalCents(v)) / 100.0 + 0.0; // no -0
}

qint64 toCents(double yuan)
{
    if (std::fabs(yuan) < kCentsLimit) return decimalCents(yuan);
    // Saturated beyond any count of cents.
    const double c = std::round(yuan * 100.0);
    if (!(c < 9.2e18)) return std::numeric_limits<qint64>::max();
    if (!(c > -9.2e18)) return std::numeric_limits<qint64>::min();
    return qint64(c);
}

namespace {

enum class Judged { Whole, BelowACent, TooLarge };

// A typed figure judged on its 15 significant digits. The size counts twice: on the figure, and on
// what its digits come to, since from 999999999999.9995 on they carry up to a thousand billion.
// Digits that show a part below a cent (999999999999.995) are refused for it first.
Judged judgeTyped(double yuan)
{
    if (!(std::fabs(yuan) < kJudgedLimit)) return Judged::TooLarge; // also nan and inf
    bool whole = false;
    const qint64 cents = decimalCents(yuan, &whole);
    if (!whole) return Judged::BelowACent;
    if (!(std::llabs(cents) < qint64(kJudgedLimit) * 100)) return Judged::TooLarge;
    return Judged::Whole;
}

} // namespace

bool isWholeCents(double yuan) { return judgeTyped(yuan) == Judged::Whole; }

QString wholeCentsRefusal(double yuan)
{
    if (judgeTyped(yuan) == Judged::TooLarge) return QStringLiteral("金额最多只能有12位整数！");
    return QStringLiteral("金额最多只能有两位小数！");
}

std::optional<double> toDouble(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (!re.match(text).hasMatch()) return std::nullopt;
    const QByteArray b = text.trimmed().toLatin1();
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(b.constData(), &end);
    if (end != b.constData() + b.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> toInt(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*[+-]?\d+\s*$)"));
    if (!re.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int>(v);
}

} // namespace korva
