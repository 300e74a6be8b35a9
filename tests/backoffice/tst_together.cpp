// Two tills and a back office on one store at once, each for a fixed number of actions: no
// update of stock, balance or points lost, no record lost, no serial number drawn twice, and
// nothing shown to a cashier or the owner but what their windows say in such a case.
#include "TestSupport.h"
#include "Workers.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace korva;
using namespace korva::test;

class TestTogether : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoTillsAndABackOffice();
};

void TestTogether::twoTillsAndABackOffice()
{
    const quint64 seed = runSeed();
    qInfo("back office with two tills: seed %llu (KORVA_SEED=%llu replays it)", seed, seed);

    Store store;
    seedWholeShop(store.db(), 1e6, 1e6, 1e6, 2000);
    const Opening open = Opening::of(store.db());
    const qint64 lsh0 = sqlValue(store.db(), "SELECT keyvalue FROM sysinfo WHERE infokey = 'lsh'").toLongLong();
    closeAllDbs();

    const int perTill = 800, deskActions = 400;
    QElapsedTimer clock;
    clock.start();
    QProcess tillA, tillB, desk;
    tillA.start(QStringLiteral(TILL_WORKER), {"sell", store.dir(), QString::number(seed + 1), QString::number(perTill), "收银员A"});
    tillB.start(QStringLiteral(TILL_WORKER), {"sell", store.dir(), QString::number(seed + 2), QString::number(perTill), "收银员B"});
    // The back office starts once both tills have their goods list: goods it adds are not theirs to sell.
    QByteArray outA, outB;
    QVERIFY(waitForMark(tillA, outA, "SOLD "));
    QVERIFY(waitForMark(tillB, outB, "SOLD "));
    desk.start(QStringLiteral(DESK_WORKER), {"work", store.dir(), QString::number(seed + 3), QString::number(deskActions)});
    for (QProcess* p : {&tillA, &tillB, &desk}) QVERIFY(p->waitForFinished(240000));
    const double seconds = clock.elapsed() / 1000.0;
    for (QProcess* p : {&tillA, &tillB, &desk}) {
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
    }
    outA += tillA.readAllStandardOutput();
    outB += tillB.readAllStandardOutput();
    WorkerLines tills, office;
    tills.read(outA + '\n' + outB);
    office.read(desk.readAllStandardOutput());

    // What a cashier may see: a parked order that the other till settled a moment earlier, or too
    // little stock of a goods that the owner returned to the supplier or counted low. What the
    // owner may see: an exchange of more points than the member holds. Least of all an error.
    QVERIFY2(tills.shown.isEmpty(), qPrintable(tills.shown.join('\n')));
    const QRegularExpression stockShort(QStringLiteral("^编号为\\[[^\\]]+\\]，商品名称为\\[[^\\]]*\\]的库存不足。\r?$"));
    int shortRefusals = 0;
    for (const QString& r : tills.refused) {
        if (stockShort.match(r).hasMatch()) ++shortRefusals;
        else QCOMPARE(r, QString("此单已结账！"));
    }
    for (const QString& s : office.shown) QCOMPARE(s, QString("积分不足！"));
    QCOMPARE(office.done.size(), 1);
    const QHash<QString, int> did = doneCounts(office.done.first());

    // Every serial drawn once, and every draw counted; a draw makes an order unless the sale was
    // refused for want of stock.
    const QStringList settled = tills.sold + tills.recalled;
    QCOMPARE(QSet<QString>(settled.begin(), settled.end()).size(), settled.size());
    const QSqlDatabase db = storeDb();
    const char* const tillOrders = "FROM con WHERE conid NOT LIKE 'H%'"; // the old orders start with H
    QCOMPARE(sqlValue(db, QStringLiteral("SELECT count(*) %1 AND st = 1").arg(tillOrders)).toInt(), settled.size());
    const int orders = sqlValue(db, QStringLiteral("SELECT count(*) %1").arg(tillOrders)).toInt();
    QVERIFY2(orders <= tills.draws && orders >= tills.draws - shortRefusals,
             qPrintable(QStringLiteral("%1 orders for %2 draws").arg(orders).arg(tills.draws)));
    QCOMPARE(sqlValue(db, "SELECT keyvalue FROM sysinfo WHERE infokey = 'lsh'").toLongLong(), lsh0 + tills.draws);

    // Every action of the back office left its record, and stock, balances and points agree with
    // the records of both sides.
    StoreFigures f;
    const QStringList bad = storeProblems(db, open, &f);
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
    QCOMPARE(f.purchases, did.value("purchase"));
    QCOMPARE(f.supplierReturns, did.value("supplier return"));
    QCOMPARE(f.stockChanges, did.value("stock change"));
    QCOMPARE(f.topUps, did.value("top-up"));
    QCOMPARE(f.exchanges, did.value("exchange"));
    QVERIFY(f.stockSets >= did.value("stock-taking"));
    QVERIFY(did.value("purchase") > 0 && did.value("top-up") > 0 && did.value("exchange") > 0 && did.value("purge") > 0);
    QVERIFY(did.value("settings save") > 0 && did.value("backup") > 0 && did.value("stock-taking") > 0);
    const int oldLeft = sqlValue(db, "SELECT count(*) FROM con WHERE conid LIKE 'H%'").toInt();

    qInfo("back office with two tills: %d orders settled (%d refused as settled by the other till first, %d for "
          "stock the owner had returned or counted low) and %d "
          "back office actions (%d purchases, %d supplier returns, %d stock changes, %d stock-takings, %d goods edits, "
          "%d top-ups, %d exchanges, %d refused for want of points, %d settings saves, %d backups, %d purges leaving %d "
          "of 2000 old orders) in %.1f s; no serial drawn twice, no update of stock, balance or points lost, nothing "
          "shown but the allowed refusals",
          int(settled.size()), int(tills.refused.size()) - shortRefusals, shortRefusals, deskActions, did.value("purchase"),
          did.value("supplier return"), did.value("stock change"), did.value("stock-taking"), did.value("goods edit"),
          did.value("top-up"), did.value("exchange"), int(office.shown.size()), did.value("settings save"),
          did.value("backup"), did.value("purge"), oldLeft, seconds);
}

QTEST_GUILESS_MAIN(TestTogether)
#include "tst_together.moc"
