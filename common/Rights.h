#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace korva {

// Name of the logged-in operator; set only after a login passed every check.
extern QString CzyName;

// Operator names in the order they were stored.
QStringList operatorNames(const QSqlDatabase& db);
// The permission string of the operator ("" when it holds none), or nullopt when there is no such operator.
std::optional<QString> operatorRights(const QSqlDatabase& db, const QString& name);

// Every right granted: what the built-in operator and a new operator start with.
inline const QString kAllRights = QStringLiteral("11111111111");

// Right n (1..11) is granted when position n of the permission string is "1".
bool hasRight(const QString& per, int n);
// True when the logged-in operator holds right n.
bool CheckPer(int n);
// The gate in front of an action that needs right n: true when the operator holds it; otherwise shows
// kNoRightText (or the database error box when the right could not be read) over owner and returns false.
bool CheckPerOrWarn(int n, QWidget* owner);

inline const QString kNoRightText = QStringLiteral("您没有执行此操作的权限！");

} // namespace korva
