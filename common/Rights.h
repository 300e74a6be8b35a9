#pragma once
#include <QString>

namespace korva {

// Name of the logged-in operator; set only after a login passed every check.
extern QString CzyName;

// Right n (1..11) is granted when position n of the permission string is "1".
bool hasRight(const QString& per, int n);
// True when the logged-in operator holds right n.
bool CheckPer(int n);

inline const QString kNoRightText = QStringLiteral("您没有执行此操作的权限！");

} // namespace korva
