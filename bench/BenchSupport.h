#pragma once
// Helpers shared by the benchmark programs.
#include "Db.h"
#include "Schema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <vector>

namespace korva::bench {

// Benchmarks run on machines without a display: every program calls this first thing in main,
// before its application object is made. A platform chosen in QT_QPA_PLATFORM is kept.
inline void useOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Milliseconds of the middle one of `runs` calls of f.
template <class F>
double medianMs(F f, int runs = 5)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer e;
        e.start();
        f();
        t.push_back(e.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Makes `dir` the program folder. True when the store there is complete (countSql answers
// `expected`); otherwise its files are removed and a fresh empty store is created, for the caller
// to fill.
inline bool reuseStore(const QString& dir, const char* countSql, int expected)
{
    const QString path = dir + "/" + kStoreFile;
    closeAllDbs();
    setAppDir(dir);
    if (QFile::exists(path)) {
        try {
            if (sqlValue(storeDb(), QString::fromLatin1(countSql)).toInt() == expected) return true;
        } catch (const DbError&) {
        }
        closeAllDbs();
        for (const char* f : {"sydb.hdb", "sydb.hdb-wal", "sydb.hdb-shm", "sydconf.hdb"}) QFile::remove(dir + "/" + f);
    }
    createStoreFile(path, false);
    createConfFile(dir + "/" + kConfFile);
    return false;
}

} // namespace korva::bench
