// Backups taken while two tills sell: every copy opens, passes integrity_check and the store
// checker (it is the store of one moment, whole). A restore of one of them while a till sells
// leaves a store that passes the checker, holding every order of the copy.
#include "TestSupport.h"
#include "Workers.h"
#include "backoffice/StoreBackup.h"

#include <QDir>
#include <QSet>
#include <QTest>
#include <QThread>

using namespace korva;
using namespace korva::test;

class TestBackupSelling : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void backupsWhileSellingAndARestore();
};

namespace {

QSet<QString> orderIds(const QSqlDatabase& db)
{
    QSet<QString> ids;
    QSqlQuery q = sqlExec(db, "SELECT conid FROM con");
    while (q.next()) ids.insert(q.value(0).toString());
    return ids;
}

} // namespace

void TestBackupSelling::backupsWhileSellingAndARestore()
{
    const quint64 seed = runSeed();
    qInfo("back office backup while selling: seed %llu (KORVA_SEED=%llu replays it)", seed, seed);

    Store store;
    seedWholeShop(store.db(), 1e6, 1e6, 1e6, 0);
    const Opening open = Opening::of(store.db());
    const QSqlDatabase db = storeDb();
    QVERIFY(QDir().mkpath(store.dir() + "/backups"));

    // Copies as fast as they come while two tills sell.
    const int perTill = 600;
    QProcess tillA, tillB;
    tillA.start(QStringLiteral(TILL_WORKER), {"sell", store.dir(), QString::number(seed + 1), QString::number(perTill), "收银员A"});
    tillB.start(QStringLiteral(TILL_WORKER), {"sell", store.dir(), QString::number(seed + 2), QString::number(perTill), "收银员B"});
    QByteArray outA, outB;
    QVERIFY(waitForMark(tillA, outA, "SOLD "));
    QStringList copies;
    QElapsedTimer clock;
    clock.start();
    while (tillA.state() != QProcess::NotRunning || tillB.state() != QProcess::NotRunning) {
        const QString target = store.dir() + QStringLiteral("/backups/copy-%1.hdb").arg(copies.size() + 1, 3, 10, QChar('0'));
        QCOMPARE(desk::backupStore(db, target), desk::BackupResult::Done);
        copies << target;
        tillA.waitForFinished(15); // also notices that a till has finished
        tillB.waitForFinished(15);
        QVERIFY(clock.elapsed() < 240000);
    }
    const double copySeconds = clock.elapsed() / 1000.0;
    for (QProcess* p : {&tillA, &tillB}) QCOMPARE(p->exitCode(), 0);
    outA += tillA.readAllStandardOutput();
    outB += tillB.readAllStandardOutput();
    WorkerLines tills;
    tills.read(outA + '\n' + outB);
    QVERIFY2(tills.shown.isEmpty(), qPrintable(tills.shown.join('\n')));
    QVERIFY(copies.size() >= 3);

    // Each copy: an SQLite file that is whole, and a store that keeps every promise.
    QVector<int> settledIn;
    for (const QString& c : copies) {
        StoreFigures f;
        QStringList bad;
        {
            const QSqlDatabase copy = openDb("copy", c);
            bad = storeProblems(copy, open, &f);
        }
        closeDb("copy");
        QVERIFY2(bad.isEmpty(), qPrintable(c + ":\n" + bad.join('\n')));
        settledIn << f.settled;
    }
    QVERIFY2(settledIn.first() < settledIn.last(), "the copies must have been taken while the tills sold");

    // A restore of a copy from the middle while a till sells.
    const QString chosen = copies.at(copies.size() / 2);
    QSet<QString> inCopy;
    inCopy = orderIds(openDb("copy", chosen));
    closeDb("copy");
    QProcess tillC;
    tillC.start(QStringLiteral(TILL_WORKER), {"sell", store.dir(), QString::number(seed + 3), QString::number(perTill), "收银员C"});
    QByteArray outC;
    QVERIFY(waitForMark(tillC, outC, "SOLD "));
    const desk::RestoreOutcome restored = desk::restoreStore(db, chosen);
    QVERIFY2(restored.result == desk::RestoreResult::Done, qPrintable(restored.reason));
    const bool tillStillSelling = tillC.state() == QProcess::Running;
    QVERIFY(tillC.waitForFinished(240000));
    QCOMPARE(tillC.exitCode(), 0);
    outC += tillC.readAllStandardOutput();
    WorkerLines c;
    c.read(outC);
    QVERIFY2(c.shown.isEmpty(), qPrintable(c.shown.join('\n')));
    for (const QString& r : c.refused) QCOMPARE(r, QString("此单已结账！"));

    StoreFigures f;
    const QStringList bad = storeProblems(db, open, &f);
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
    const QSet<QString> now = orderIds(db);
    QVERIFY(now.contains(inCopy));
    // The store as it was before the restore is kept beside it, whole too.
    QVERIFY(QFileInfo::exists(restored.safetyCopy));
    const QStringList wrong = storeProblems(openDb("before", restored.safetyCopy), open);
    closeDb("before");
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));

    qInfo("back office backup while selling: %d copies taken in %.1f s while two tills settled %d orders, each whole "
          "(integrity_check) and sound (%d to %d settled orders in them); copy %d restored while a till sold (%s when "
          "the restore ended): the store then held its %d orders and %d more, and passed the checker",
          int(copies.size()), copySeconds, int(tills.sold.size() + tills.recalled.size()),
          settledIn.first(), settledIn.last(), int(copies.size() / 2 + 1), tillStillSelling ? "still selling" : "done",
          int(inCopy.size()), int(now.size() - inCopy.size()));
}

QTEST_GUILESS_MAIN(TestBackupSelling)
#include "tst_backupselling.moc"
