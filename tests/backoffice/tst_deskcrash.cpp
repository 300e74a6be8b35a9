// A back office killed at random moments while two tills sell: a worker purchases, returns to the
// supplier, changes and counts stock, edits goods and members, tops up, exchanges points, saves
// the settings, backs up and purges old orders, and is killed with SIGKILL again and again; after
// every kill the whole store must keep every promise (see StoreInvariants.h), read in one snapshot
// while the tills go on selling. The seed is printed; KORVA_SEED replays a run.
#include "TestSupport.h"
#include "Workers.h"

#include <QDir>
#include <QTest>
#include <QThread>

#include <signal.h>

using namespace korva;
using namespace korva::test;

class TestDeskCrash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedBackOfficeKeepsTheStoreWhole();
};

void TestDeskCrash::killedBackOfficeKeepsTheStoreWhole()
{
    const quint64 seed = runSeed();
    qInfo("back office crash test seed %llu (KORVA_SEED=%llu replays it)", seed, seed);
    QRandomGenerator rng(quint32(seed ^ (seed >> 32)));

    Store store;
    seedWholeShop(store.db(), 100000, 500, 6, 3000);
    const Opening open = Opening::of(store.db());
    closeAllDbs(); // the store is the workers' while they run

    // Two tills selling all along, each a process of its own. They sell as fast as they can: at a
    // lower priority, so that on a small machine the back office and the checks still get their turn.
    QProcess tillA, tillB;
    const QString fileA = store.dir() + "/tillA.out", fileB = store.dir() + "/tillB.out";
    tillA.setStandardOutputFile(fileA);
    tillB.setStandardOutputFile(fileB);
    tillA.start("nice", {"-n", "10", QStringLiteral(TILL_WORKER), "crash", store.dir(), QString::number(seed + 1)});
    tillB.start("nice", {"-n", "10", QStringLiteral(TILL_WORKER), "crash", store.dir(), QString::number(seed + 2)});
    QVERIFY(waitForFileMark(tillA, fileA, "READY"));
    QVERIFY(waitForFileMark(tillB, fileB, "READY"));

    const int kills = 100;
    QElapsedTimer clock;
    clock.start();
    int survived = 0, midAction = 0;
    qint64 checkMsec = 0;
    QStringList shownByDesk;
    for (int i = 0; i < kills && clock.elapsed() < 75000; ++i) {
        QProcess desk;
        desk.start(QStringLiteral(DESK_WORKER), {"crash", store.dir(), QString::number(seed + 100 + quint64(i))});
        QVERIFY2(desk.waitForStarted(10000), qPrintable(desk.errorString()));
        QByteArray out;
        QVERIFY2(waitForMark(desk, out, "READY"), out.constData());
        // Mostly early, inside the first actions; now and then late enough for a backup to finish.
        QThread::msleep(i % 8 == 7 ? rng.bounded(200, 600) : rng.bounded(2, 80));
        QCOMPARE(desk.state(), QProcess::Running); // it must not have stopped by itself
        ::kill(pid_t(desk.processId()), SIGKILL);
        QVERIFY(desk.waitForFinished(10000));
        QCOMPARE(desk.exitStatus(), QProcess::CrashExit);
        out += desk.readAllStandardOutput();
        WorkerLines lines;
        lines.read(out);
        shownByDesk << lines.shown;
        if (lines.last == "<") ++midAction;

        QElapsedTimer checking;
        checking.start();
        const QStringList bad = storeProblems(storeDb(), open);
        checkMsec += checking.elapsed();
        closeAllDbs();
        QVERIFY2(bad.isEmpty(), qPrintable(QStringLiteral("after kill %1 (seed %2):\n").arg(i + 1).arg(seed) + bad.join('\n')));
        for (QProcess* till : {&tillA, &tillB}) {
            till->waitForFinished(0); // notices a till that stopped by itself
            QVERIFY2(till->state() == QProcess::Running, "a till stopped by itself");
        }
        ++survived;
    }
    const double seconds = clock.elapsed() / 1000.0;
    for (QProcess* till : {&tillA, &tillB}) {
        ::kill(pid_t(till->processId()), SIGKILL);
        QVERIFY(till->waitForFinished(10000));
    }
    WorkerLines tills;
    tills.read(fileText(fileA) + '\n' + fileText(fileB));
    QVERIFY2(tills.shown.isEmpty(), qPrintable(tills.shown.join('\n')));
    // The one refusal the owner may see: an exchange of more points than the member holds.
    for (const QString& s : shownByDesk) QCOMPARE(s, QString("积分不足！"));
    QVERIFY(survived >= 50);

    StoreFigures f;
    const QStringList bad = storeProblems(storeDb(), open, &f);
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
    QVERIFY2(f.purchases > 0 && f.stockChanges > 0 && f.topUps > 0, "the back office must have worked");
    const int oldLeft = sqlValue(storeDb(), "SELECT count(*) FROM con WHERE conid LIKE 'H%'").toInt();
    closeAllDbs();

    // Every backup that got its name is whole and sound; one cut short leaves only its scratch file,
    // which the next backup into the folder removes: at most the last one is left.
    const QDir backups(store.dir() + "/backups");
    const QStringList copies = backups.entryList({"bk-*.hdb"}, QDir::Files);
    int scratch = 0;
    for (const QString& f : backups.entryList({".bk-*"}, QDir::Files | QDir::Hidden))
        if (!f.endsWith("-journal")) ++scratch;
    QVERIFY2(scratch <= 1, qPrintable(backups.entryList({".bk-*"}, QDir::Files | QDir::Hidden).join('\n')));
    for (const QString& c : copies) {
        QStringList wrong;
        {
            const QSqlDatabase copy = openDb("backup", backups.filePath(c));
            wrong = storeProblems(copy, open);
        }
        closeDb("backup");
        QVERIFY2(wrong.isEmpty(), qPrintable(c + ":\n" + wrong.join('\n')));
    }
    qInfo("back office crash test: %d kills of the back office survived (%d of them while an action was under way) in "
          "%.1f s while two tills sold (the checks after the kills took %.1f s of it); the store then held %d settled orders, %d purchases, %d supplier returns, "
          "%d stock changes, %d stock sets, %d top-ups, %d exchanges, %d of 3000 old orders left after purges; "
          "%d backups, each whole (%d scratch file of one cut short left); no stock, balance, points or serial "
          "number out of step with the records",
          survived, midAction, seconds, checkMsec / 1000.0, f.settled, f.purchases, f.supplierReturns, f.stockChanges, f.stockSets,
          f.topUps, f.exchanges, oldLeft, int(copies.size()), scratch);
}

QTEST_GUILESS_MAIN(TestDeskCrash)
#include "tst_deskcrash.moc"
