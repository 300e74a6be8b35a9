#pragma once
// Files the back office writes whole or not at all (workbooks, backups, the copy a restore is made
// from): written under a scratch name beside their place, then renamed over it when complete.
#include <QString>

namespace korva::desk {

// An empty file of our own beside `file` (".<name>.XXXXXX", readable by all, writable by us);
// "" when none can be made there.
QString scratchBeside(const QString& file);
// Renames `from` over `to` in one step; false when the system refused.
bool replaceFile(const QString& from, const QString& to);

} // namespace korva::desk
