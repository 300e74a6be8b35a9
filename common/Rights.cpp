#include "Rights.h"
#include "Db.h"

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

} // namespace korva
