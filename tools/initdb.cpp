// korva-initdb [--demo] [FOLDER]: creates "sydb.hdb" and "sydconf.hdb" in FOLDER (default: the
// folder of this program). A file that exists already is left as it is.
#include "Db.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool demo = false;
    QString dir = QCoreApplication::applicationDirPath();
    // Arguments after the program name; a later folder argument replaces an earlier one, and -h or
    // --help prints usage before any file is made.
    for (const QString& a : app.arguments().mid(1)) {
        if (a == "--demo") demo = true;
        else if (a == "-h" || a == "--help") {
            std::puts("korva-initdb [--demo] [FOLDER]");
            return 0;
        } else dir = a;
    }
    QDir().mkpath(dir);
    int rc = 0;
    // Only the store file is given the demo flag; the configuration file is created the same way
    // either way.
    const struct { const char* name; bool store; } files[] = {{korva::kStoreFile, true}, {korva::kConfFile, false}};
    for (const auto& f : files) {
        const QString path = QDir(dir).absoluteFilePath(f.name);
        if (QFileInfo::exists(path)) {
            std::printf("%s exists, left as it is\n", qPrintable(path));
            continue;
        }
        try {
            if (f.store) korva::createStoreFile(path, demo);
            else korva::createConfFile(path);
            std::printf("created %s\n", qPrintable(path));
        } catch (const korva::DbError& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.text()));
            // A failure marks the exit code but the loop still tries the other file.
            rc = 1;
        }
    }
    return rc;
}
