/*
 * Builds and draws order serial numbers. formatLsdh pads a number with leading zeros and puts the
 * prefix in front. drawNextLsdh reads the counter, digit-count and prefix settings, writes the
 * counter plus one and returns the formatted number, all inside one transaction; it commits only
 * after every check has passed.
 */
#include "Serial.h"
#include "Db.h"
#include "Numbers.h"
#include "Sysinfo.h"

#include <limits>

namespace korva {

QString formatLsdh(const QString& prefix, qint64 number, int width)
{
    QString s = QString::number(number);
    // Pads only and never cuts: number 42 at width 5 gives "00042", while 123456 at width 3 stays
    // "123456".
    if (s.size() < width) s = QString(width - s.size(), QLatin1Char('0')) + s;
    return prefix + s;
}

QString drawNextLsdh(const QSqlDatabase& db)
{
    Transaction tx(db);
    const QString lshText = readSetting(db, "lsh");
    const auto lsh = serialCounter(lshText);
    if (!lsh)
        throw SerialError(QStringLiteral("无法生成流水号：流水号计数“%1”不是有效的整数，请在后台管理的系统设置中更正。").arg(lshText));
    // Refusing the largest int keeps *lsh + 1 from overflowing.
    if (*lsh == std::numeric_limits<int>::max())
        throw SerialError(QStringLiteral("无法生成流水号：流水号计数已达上限，请在后台管理的系统设置中更正。"));
    const QString lswsText = readSetting(db, "lsws");
    const auto lsws = toInt(lswsText);
    if (!lsws || *lsws < 0)
        throw SerialError(QStringLiteral("无法生成流水号：流水号位数“%1”不是有效的整数，请在后台管理的系统设置中更正。").arg(lswsText));
    const QString prefix = readSetting(db, "lsqz");
    const int next = *lsh + 1;
    QSqlQuery q = sqlExec(db, "UPDATE sysinfo SET keyvalue = :v WHERE infokey = 'lsh'", {{":v", QString::number(next)}});
    // No row changed means there is no 'lsh' key; throwing here skips the commit.
    if (q.numRowsAffected() != 1)
        throw SerialError(QStringLiteral("无法生成流水号：缺少流水号计数设置。"));
    tx.commit();
    return formatLsdh(prefix, next, *lsws);
}

} // namespace korva
