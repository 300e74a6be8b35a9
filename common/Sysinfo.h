#pragma once
// Settings rows of sysinfo: store-wide ones in "sydb.hdb", this terminal's in "sydconf.hdb".
// A missing key (or a null value) reads as ""; a write to a missing key changes nothing.
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace korva {

QString readSetting(const QSqlDatabase& db, const QString& key);
void writeSetting(const QSqlDatabase& db, const QString& key, const QString& value);

// The serial counter "lsh" as the tills read it: a whole number from 0 up, or nullopt.
std::optional<int> serialCounter(const QString& text);

QString GetSysinfo(const QString& key);
void SetSysinfo(const QString& key, const QString& value);
QString GetLocalSysinfo(const QString& key);
void SetLocalSysinfo(const QString& key, const QString& value);

} // namespace korva
