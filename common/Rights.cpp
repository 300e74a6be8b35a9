/*
 * Answers permission questions from the czy table. operatorRights reads one operator's permission
 * string, hasRight tests one position of it, and CheckPer and CheckPerOrWarn apply both to CzyName
 * in the store database.
 */
#include "Rights.h"
#include "Db.h"
#include "Prompt.h"

namespace korva {

QString CzyName;

bool hasRight(const QString& per, int n)
{
    // Positions count from 1. With per "101", n=2 reads index 1, which is '0', so the result is
    // false; n=0 and n=4 are false without reading anything.
    return n >= 1 && n <= per.size() && per.at(n - 1) == QLatin1Char('1');
}

QStringList operatorNames(const QSqlDatabase& db) { return sqlColumn(db, "SELECT czyname FROM czy ORDER BY rowid"); }

std::optional<QString> operatorRights(const QSqlDatabase& db, const QString& name)
{
    const QVariant per = sqlValue(db, "SELECT per FROM czy WHERE czyname = :n", {{":n", name}});
    if (!per.isValid()) return std::nullopt;
    return per.isNull() ? QString() : per.toString();
}

bool CheckPer(int n)
{
    const auto per = operatorRights(storeDb(), CzyName);
    // An operator that is not found counts as holding no right.
    return per && hasRight(*per, n);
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
