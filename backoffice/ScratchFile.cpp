/*
 * Makes scratch files in the target's own folder and renames them over the target, so a file
 * appears whole or not at all.
 */
#include "backoffice/ScratchFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

namespace korva::desk {

QString scratchBeside(const QString& file)
{
    const QFileInfo fi(file);
    QTemporaryFile tmp(fi.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(fi.fileName())));
    // The file stays on disk after tmp goes out of scope, for the caller to fill.
    tmp.setAutoRemove(false);
    if (!tmp.open()) return {};
    tmp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return tmp.fileName();
}

bool replaceFile(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace korva::desk
