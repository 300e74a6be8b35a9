#pragma once
// Creation of the two database files with their schema and settings rows. Used by korva-initdb
// and by the tests, so that both build stores the same way. An existing file is never touched.
#include <QString>

namespace korva {

// Throws DbError when the file exists or cannot be written.
void createStoreFile(const QString& path, bool demo);
void createConfFile(const QString& path);

// The built-in operator and the setting that holds its first password.
inline const QString kAdminName = QStringLiteral("Admin");
inline const QString kDefaultPasswordKey = QStringLiteral("defpwd");

} // namespace korva
