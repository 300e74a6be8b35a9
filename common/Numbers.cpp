#include "Numbers.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <cstdlib>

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
