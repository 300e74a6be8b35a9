#include "Rights.h"
#include "Db.h"
#include "Prompt.h"

namespace korva {

QString CzyName;

bool hasRight(const QString& per, int n)
{
    return n >= 1 && n <= per.size() && per.at(n - 1) == QLatin1Char('1');
}

bool CheckPer(int n)
{
    const QVariant per = sqlValue(storeDb(), "SELECT per FROM czy WHERE czyname = :n", {{":n", CzyName}});
    return per.isValid() && hasRight(per.isNull() ? QString() : per.toString(), n);
}

bool CheckPerOrWarn(int n, QWidget* owner)
{
    try {
        if (CheckPer(n)) return true;
        MsgWarn(kNoRightText, owner);
    } catch (const DbError& e) {
        showDbError(e, owner);
    }
    return false;
}

} // namespace korva
