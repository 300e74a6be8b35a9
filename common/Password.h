#pragma once
// Operator passwords are kept as argon2id hashes, never in the clear.
#include <QString>

namespace korva {

QString hashPassword(const QString& plain);
bool verifyPassword(const QString& plain, const QString& hash);

} // namespace korva
