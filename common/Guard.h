#pragma once
// Single-instance guard: a lock file named by the application title, held until the process ends.
#include <QString>

namespace korva {

// True when this process holds (or now takes) the guard of that title.
bool takeInstanceGuard(const QString& title);

} // namespace korva
