/*
 * Reads and writes key/value rows of sysinfo through sqlValue and sqlExec. The Get/Set pairs bind
 * these to storeDb for store settings and to confDb for this terminal's settings, fetching the
 * connection on each call.
 */
#include "Sysinfo.h"
#include "Db.h"
#include "Numbers.h"

namespace korva {

std::optional<int> serialCounter(const QString& text)
{
    // Text that toInt rejects, or a negative number, gives nullopt; "0" gives 0 and "12" gives 12.
    const auto v = toInt(text);
    if (!v || *v < 0) return std::nullopt;
    return v;
}

QString readSetting(const QSqlDatabase& db, const QString& key)
{
    const QVariant v = sqlValue(db, "SELECT keyvalue FROM sysinfo WHERE infokey = :k", {{":k", key}});
    return v.isNull() ? QString() : v.toString();
}

void writeSetting(const QSqlDatabase& db, const QString& key, const QString& value)
{
    sqlExec(db, "UPDATE sysinfo SET keyvalue = :v WHERE infokey = :k", {{":v", value}, {":k", key}});
}

QString GetSysinfo(const QString& key) { return readSetting(storeDb(), key); }
void SetSysinfo(const QString& key, const QString& value) { writeSetting(storeDb(), key, value); }
QString GetLocalSysinfo(const QString& key) { return readSetting(confDb(), key); }
void SetLocalSysinfo(const QString& key, const QString& value) { writeSetting(confDb(), key, value); }

} // namespace korva
