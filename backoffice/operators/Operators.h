#pragma once
// Operators and their rights: the rules behind the operators window, without any widget.
// Passwords are kept as argon2id hashes; every statement binds its values.
#include "Rights.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace korva::desk {

// The eleven rights, position k (from 0) standing for character k + 1 of the permission string.
QStringList rightCaptions();

// The built-in operator, in any letter case.
bool isBuiltinOperator(const QString& name);

// The permission string built from eleven ticks.
QString rightsText(const QList<bool>& ticks);

enum class OperatorStatus {
    Done,
    EmptyName,        // "请您输入要添加的操作员账号！"
    PasswordMismatch, // "两次密码输入的不一致！" / "新密码两次输入的不一致！"
    Exists,           // "您输入的操作员账号已经存在！"
    Protected,        // the built-in operator: no deletion, no change of rights
    NotFound,         // the operator has gone
    WrongPassword,    // "原密码错误！"
};

// Adds an operator with every right; the name is trimmed first (the trimmed name is returned in `name`).
OperatorStatus addOperator(const QSqlDatabase& db, QString& name, const QString& pwd1, const QString& pwd2);
// Stores the permission string of an operator (refused for the built-in operator).
OperatorStatus setOperatorRights(const QSqlDatabase& db, const QString& name, const QString& per);
// Deletes an operator (refused for the built-in operator).
OperatorStatus deleteOperator(const QSqlDatabase& db, const QString& name);
// Changes a password after the old one was verified against the stored hash. The stored hash must
// still be the one verified when the new one is written.
OperatorStatus changePassword(const QSqlDatabase& db, const QString& name, const QString& oldPwd,
                              const QString& newPwd1, const QString& newPwd2);

} // namespace korva::desk
