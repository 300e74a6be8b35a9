/*
 * Implements the operator rules on the czy table. Each function checks its input first, binds
 * every value into its statement, and reports ordinary refusals as an OperatorStatus rather than
 * by throwing; database failures surface from the Db helpers and are left to the caller. Rights
 * travel as an eleven-character string of '1' and '0' whose positions follow the captions' order,
 * and the built-in operator is recognised by a case-insensitive name match.
 */
#include "backoffice/operators/Operators.h"
#include "Db.h"
#include "Password.h"
#include "Schema.h"

#include <QSqlQuery>

namespace korva::desk {

// The order here fixes which permission character each caption controls, so inserting or
// reordering entries shifts every stored right.
QStringList rightCaptions()
{
    return {QStringLiteral("前台收银"), QStringLiteral("商品信息查询"), QStringLiteral("商品信息管理"),
            QStringLiteral("库存进货退货"), QStringLiteral("库存盘点"), QStringLiteral("库存异动"),
            QStringLiteral("供货商管理"), QStringLiteral("用户管理"), QStringLiteral("统计报表"),
            QStringLiteral("系统设置"), QStringLiteral("会员管理")};
}

bool isBuiltinOperator(const QString& name) { return name.toLower() == kAdminName.toLower(); }

QString rightsText(const QList<bool>& ticks)
{
    QString per;
    // Missing ticks count as '0' and ticks past the eleventh are dropped; e.g. {true, false, true}
    // gives "10100000000".
    for (int k = 0; k < 11; ++k) per += ticks.value(k) ? QLatin1Char('1') : QLatin1Char('0');
    return per;
}

OperatorStatus addOperator(const QSqlDatabase& db, QString& name, const QString& pwd1, const QString& pwd2)
{
    name = name.trimmed();
    if (name.isEmpty()) return OperatorStatus::EmptyName;
    if (pwd1 != pwd2) return OperatorStatus::PasswordMismatch;
    const QString hash = hashPassword(pwd1); // slow on purpose: outside the write lock
    // The existence check and the insert share one Transaction; the Exists return leaves before
    // commit() is reached.
    Transaction tx(db);
    if (sqlValue(db, "SELECT 1 FROM czy WHERE czyname = :n", {{":n", name}}).isValid()) return OperatorStatus::Exists;
    sqlExec(db, "INSERT INTO czy (czyname, pwd, per) VALUES (:n, :p, :per)",
            {{":n", name}, {":p", hash}, {":per", kAllRights}});
    tx.commit();
    return OperatorStatus::Done;
}

OperatorStatus setOperatorRights(const QSqlDatabase& db, const QString& name, const QString& per)
{
    if (isBuiltinOperator(name)) return OperatorStatus::Protected;
    QSqlQuery q = sqlExec(db, "UPDATE czy SET per = :per WHERE czyname = :n", {{":per", per}, {":n", name}});
    // Zero changed rows means no operator had that name.
    return sqlChanged(q) > 0 ? OperatorStatus::Done : OperatorStatus::NotFound;
}

OperatorStatus deleteOperator(const QSqlDatabase& db, const QString& name)
{
    if (isBuiltinOperator(name)) return OperatorStatus::Protected;
    QSqlQuery q = sqlExec(db, "DELETE FROM czy WHERE czyname = :n", {{":n", name}});
    return sqlChanged(q) > 0 ? OperatorStatus::Done : OperatorStatus::NotFound;
}

OperatorStatus changePassword(const QSqlDatabase& db, const QString& name, const QString& oldPwd,
                              const QString& newPwd1, const QString& newPwd2)
{
    if (newPwd1 != newPwd2) return OperatorStatus::PasswordMismatch;
    const QVariant stored = sqlValue(db, "SELECT pwd FROM czy WHERE czyname = :n", {{":n", name}});
    // An unknown name and a wrong old password give the same status.
    if (!stored.isValid() || !verifyPassword(oldPwd, stored.toString())) return OperatorStatus::WrongPassword;
    const QString hash = hashPassword(newPwd1);
    // Written only over the hash that was verified: a change made meanwhile elsewhere is not overwritten.
    QSqlQuery q = sqlExec(db, "UPDATE czy SET pwd = :p WHERE czyname = :n AND pwd = :old",
                          {{":p", hash}, {":n", name}, {":old", stored.toString()}});
    // Zero rows here means the stored hash changed after it was read, which is also reported as
    // WrongPassword.
    return sqlChanged(q) > 0 ? OperatorStatus::Done : OperatorStatus::WrongPassword;
}

} // namespace korva::desk
