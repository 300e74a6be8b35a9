// Two tills selling from one store at once while the back office saves the store's settings:
// no serial number drawn twice, no stock or balance change lost, and no error (least of all
// "database is locked") shown to a cashier.
#include "StoreInvariants.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using namespace korva;
using namespace korva::test;

class TestTwoTills : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoTillsAndASettingsSave();
};

void TestTwoTills::twoTillsAndASettingsSave()
{
    const quint64 seed = qEnvironmentVariableIsSet("KORVA_SEED") ? qEnvironmentVariable("KORVA_SEED").toULongLong()
                                                                  : QRandomGenerator::global()->generate();
    qInfo("two-till test seed %llu (KORVA_SEED=%llu replays it)", seed, seed);

    Store store;
    seedShop(store.db(), 1e7, 1e7, 1e7);
    const Opening open = Opening::of(store.db());
    const qint64 lsh0 = sqlValue(store.db(), "SELECT keyvalue FROM sysinfo WHERE infokey = 'lsh'").toLongLong();
    closeAllDbs();

    const int perTill = 1000;
    QProcess settings, tillA, tillB;
    settings.start(QStringLiteral(TILL_WORKER), {"settings", store.dir(), QString::number(seed), "100000"});
    QElapsedTimer clock;
    clock.start();
    tillA.start(QStringLiteral(TILL_WORKER), {"sell", store.dir(), QString::number(seed + 1), QString::number(perTill), "收银员A"});
    tillB.start(QStringLiteral(TILL_WORKER), {"sell", store.dir(), QString::number(seed + 2), QString::number(perTill), "收银员B"});
    QVERIFY(tillA.waitForFinished(90000));
    QVERIFY(tillB.waitForFinished(90000));
    const double seconds = clock.elapsed() / 1000.0;
    QFile stop(store.dir() + "/stop");
    QVERIFY(stop.open(QIODevice::WriteOnly));
    stop.close();
    QVERIFY(settings.waitForFinished(30000));

    QStringList shown, refused, sold, recalled;
    int draws = 0, saves = 0;
    for (QProcess* p : {&tillA, &tillB, &settings}) {
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
        for (const QByteArray& l : p->readAllStandardOutput().split('\n')) {
            if (l.startsWith("SHOWN ")) shown << QString::fromUtf8(l.mid(6));
            else if (l.startsWith("REFUSED ")) refused << QString::fromUtf8(l.mid(8));
            else if (l.startsWith("SOLD ")) sold << QString::fromUtf8(l.mid(5));
            else if (l.startsWith("RECALLED ")) recalled << QString::fromUtf8(l.mid(9));
            else if (l.startsWith("DONE ")) draws += l.split(' ').value(2).toInt();
            else if (l.startsWith("SAVES ")) saves = l.mid(6).toInt();
        }
    }
    // No error reached a cashier, least of all "database is locked"; the one refusal that may come
    // is a parked order that the other till settled a moment earlier.
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    for (const QString& r : refused) QCOMPARE(r, QString("此单已结账！"));
    QVERIFY(sold.size() >= perTill);
    QVERIFY(!recalled.isEmpty());
    QVERIFY(saves > 0);

    // Every serial drawn once: no order settled twice, each stored under its serial, and the
    // counter counted every draw of both tills.
    const QStringList settled = sold + recalled;
    QCOMPARE(QSet<QString>(settled.begin(), settled.end()).size(), settled.size());
    const QSqlDatabase db = storeDb();
    QCOMPARE(sqlValue(db, "SELECT count(*) FROM con WHERE st = 1").toInt(), settled.size());
    QCOMPARE(sqlValue(db, "SELECT keyvalue FROM sysinfo WHERE infokey = 'lsh'").toLongLong(), lsh0 + draws);
    QCOMPARE(sqlValue(db, "SELECT count(*) FROM con").toLongLong(), qint64(draws));
    // Stock, sold counts and balances agree with the rows: no update lost.
    const QStringList bad = storeProblems(db, open);
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
    QVERIFY(sqlValue(db, "SELECT count(*) FROM thjl").toInt() > 0);

    qInfo("two tills: %d orders settled (%d of them parked orders finished, %d refused as settled by the other "
          "till first) in %.2f s, %.0f sales per second together, beside holds and returns, with %d settings "
          "saves of the store at the same time; no serial drawn twice, no update lost, nothing shown to a cashier",
          int(settled.size()), int(recalled.size()), int(refused.size()), seconds, settled.size() / seconds, saves);
}

QTEST_GUILESS_MAIN(TestTwoTills)
#include "tst_twotills.moc"
