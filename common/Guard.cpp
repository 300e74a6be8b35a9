#include "Guard.h"

#include <QDir>
#include <QHash>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

namespace korva {

bool takeInstanceGuard(const QString& title)
{
    // Held for the life of the process; a second call in the same process passes.
    static QHash<QString, std::shared_ptr<QLockFile>> held;
    if (held.contains(title)) return true;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    QDir().mkpath(dir);
    auto lock = std::make_shared<QLockFile>(dir + '/' + title + ".lock");
    lock->setStaleLockTime(0); // only a dead owner frees the lock, never its age
    if (!lock->tryLock(0)) return false;
    held.insert(title, lock);
    return true;
}

} // namespace korva
