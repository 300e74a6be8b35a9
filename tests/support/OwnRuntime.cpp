// The runtime folder of a test process, set before main (see TestSupport.h). Compiled into every
// program that links the test support, so that no test program has to remember it.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace korva::test {

namespace {

struct OwnRuntime {
    QByteArray user = qgetenv("XDG_RUNTIME_DIR");
    std::optional<QTemporaryDir> own;

    OwnRuntime()
    {
        const QByteArray shared = qgetenv(kSharedRuntimeVar);
        if (!shared.isEmpty()) {
            qputenv("XDG_RUNTIME_DIR", shared);
            return;
        }
        // A process started by a test makes its folder inside that test's, so that it goes with the
        // test's even when the process is killed.
        const QString parent = QFile::decodeName(qgetenv(kTestRuntimeVar));
        const QString base = !parent.isEmpty() && QDir(parent).exists() ? parent : QDir::tempPath();
        own.emplace(base + QStringLiteral("/korva-runtime-XXXXXX")); // made with mode 0700
        if (!own->isValid()) {
            // Without a folder of its own the process would meet the user's running programs.
            std::fprintf(stderr, "no runtime folder of its own: %s\n", qPrintable(own->errorString()));
            std::exit(2);
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(own->path()));
        qputenv(kTestRuntimeVar, QFile::encodeName(own->path()));
    }
};

// Made before main, so before the application object and any guard; removed at exit after the
// guard has let go of its lock (statics end in the reverse order of their making).
const OwnRuntime g_runtime;

} // namespace

QByteArray userRuntimeEnv() { return g_runtime.user; }

} // namespace korva::test
