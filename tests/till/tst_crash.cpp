// A till killed at random moments: a worker sells, holds, recalls and returns on a store file and
// is killed with SIGKILL again and again; after every kill the store must still keep every promise
// (see StoreInvariants.h). The seed is printed; KORVA_SEED replays a run.
#include "StoreInvariants.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <signal.h>

using namespace korva;
using namespace korva::test;

class TestCrash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedTillKeepsTheStoreWhole();
};

void TestCrash::killedTillKeepsTheStoreWhole()
{
    const quint64 seed = qEnvironmentVariableIsSet("KORVA_SEED") ? qEnvironmentVariable("KORVA_SEED").toULongLong()
                                                                  : QRandomGenerator::global()->generate();
    qInfo("crash test seed %llu (KORVA_SEED=%llu replays it)", seed, seed);
    QRandomGenerator rng(quint32(seed ^ (seed >> 32)));

    Store store;
    seedShop(store.db(), 100000, 500, 6);
    const Opening open = Opening::of(store.db());
    closeAllDbs(); // the store is the worker's while it runs

    const int kills = 50;
    QElapsedTimer clock;
    clock.start();
    int survived = 0, midAction = 0;
    QStringList shownByWorker;
    for (int i = 0; i < kills && clock.elapsed() < 60000; ++i) {
        QProcess worker;
        worker.start(QStringLiteral(TILL_WORKER), {"crash", store.dir(), QString::number(seed + quint64(i))});
        QVERIFY2(worker.waitForStarted(10000), qPrintable(worker.errorString()));
        // Let it open the store and get going, then kill it wherever it is.
        QByteArray out;
        while (!out.contains("READY") && worker.state() == QProcess::Running && worker.waitForReadyRead(10000))
            out += worker.readAllStandardOutput();
        QVERIFY2(out.contains("READY"), out.constData());
        QThread::msleep(rng.bounded(5, 120));
        QCOMPARE(worker.state(), QProcess::Running); // it must not have stopped by itself
        ::kill(pid_t(worker.processId()), SIGKILL);
        QVERIFY(worker.waitForFinished(10000));
        QCOMPARE(worker.exitStatus(), QProcess::CrashExit);
        out += worker.readAllStandardOutput();
        QByteArray last;
        for (const QByteArray& l : out.split('\n')) {
            if (l.startsWith("SHOWN ")) shownByWorker << QString::fromUtf8(l.mid(6));
            if (l == "<" || l == ">") last = l;
        }
        if (last == "<") ++midAction;

        StoreFigures f;
        const QStringList bad = storeProblems(storeDb(), open, &f);
        closeAllDbs();
        QVERIFY2(bad.isEmpty(), qPrintable(QStringLiteral("after kill %1 (seed %2):\n").arg(i + 1).arg(seed) + bad.join('\n')));
        ++survived;
    }
    QVERIFY2(shownByWorker.isEmpty(), qPrintable(shownByWorker.join('\n')));
    QVERIFY(survived >= 20);

    StoreFigures f;
    QVERIFY(storeProblems(storeDb(), open, &f).isEmpty());
    const int thjlRows = sqlValue(storeDb(), "SELECT count(*) FROM thjl").toInt();
    QVERIFY2(f.settled > 0 && f.held >= 0 && thjlRows > 0, "the worker must have settled and returned orders");
    qInfo("crash test: %d kills survived (%d of them while a sale, hold, recall or return was under way) in %.1f s; store then held %d settled orders (%d lines), %d held orders, "
          "%d returned lines; no broken order, stock, balance or serial number",
          survived, midAction, clock.elapsed() / 1000.0, f.settled, f.lines, f.held, f.returnedLines);
}

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
