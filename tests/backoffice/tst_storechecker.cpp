// The whole-store checker itself: a store worked by the back office's units and a till's checkout
// passes it, and each way a store can go wrong (an update lost, a record without its change, a
// change without its record) is caught. The stock sets that the checker derives from (kctz) are
// written as the stock units promise.
#include "Checkout.h"
#include "Serial.h"
#include "StoreInvariants.h"
#include "TestSupport.h"
#include "backoffice/members/Members.h"
#include "backoffice/stock/StockLogic.h"

#include <QTest>

using namespace korva;
using namespace korva::desk;
using namespace korva::test;

class TestStoreChecker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void workedStoreIsSound();
    void stockSetsAreRecorded();
    void faultsAreCaught_data();
    void faultsAreCaught();

private:
    std::unique_ptr<Store> store;
    Opening open;
};

void TestStoreChecker::init()
{
    store = std::make_unique<Store>();
    const QSqlDatabase db = store->db();
    seedShop(db, 100, 100, 6);
    open = Opening::of(db);
    const QString now = QStringLiteral("2026-03-01 10:00:00");
    QCOMPARE(saveJth(db, {"G1", true, 10, 2.5, "P1", "", "", "Admin", now}).status, JthOutcome::Done);
    QCOMPARE(saveJth(db, {"G6", false, 10, 0, "R1", "", "", "Admin", now}).kc, 0.0); // 6 in stock: stops at 0
    QCOMPARE(saveJth(db, {"G2", false, 3, 0, "R2", "", "", "Admin", now}).kc, 97.0);
    QCOMPARE(saveYd(db, {"G2", 2, "损耗", QDate(2026, 3, 1), ""}).status, YdOutcome::Done);
    const PdOutcome pd = updateStock(db, {{"G3", "大米", "", 0, 50}, {"PDNEW", "新品", "", 0, 5}}, false, now);
    QCOMPARE(pd.updated, 1);
    QCOMPARE(pd.created, 1);
    QCOMPARE(topUp(db, "M1", 30, "Admin", {}, now).status, TopUpOutcome::Done);

    // A till sells ten colas (35 yuan, 3 points at 10 yuan a point) to M1, 5 of it from the card.
    CheckoutOrder o;
    o.lsdh = drawNextLsdh(db);
    SaleLine l;
    l.spid = "G1";
    l.spmc = QStringLiteral("可乐");
    l.dj = 3.5;
    l.sl = 10;
    l.je = 35;
    o.lines = {l};
    o.mberId = "M1";
    o.ysje = o.zje = 35;
    o.stored = 5;
    o.cash = 30;
    o.czy = "Admin";
    o.kcbz = "no";
    o.jfYuan = open.jfYuan;
    QCOMPARE(settleOrder(db, o).points, 3);
    QCOMPARE(exchangePoints(db, {"M1", "会员M1", 2, "礼品", "Admin", {}, now}).status, ExchangeOutcome::Done);
}

void TestStoreChecker::cleanup()
{
    store.reset();
}

void TestStoreChecker::workedStoreIsSound()
{
    StoreFigures f;
    const QStringList bad = storeProblems(store->db(), open, &f);
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
    QCOMPARE(f.purchases, 1);
    QCOMPARE(f.supplierReturns, 2);
    QCOMPARE(f.stockChanges, 1);
    QCOMPARE(f.stockSets, 3); // the return stopped at 0, the count of G3, the goods the count created
    QCOMPARE(f.topUps, 1);
    QCOMPARE(f.exchanges, 1);
    QCOMPARE(store->value("SELECT kc FROM sp WHERE id = 'G1'").toDouble(), 100.0);
    QCOMPARE(store->value("SELECT ye FROM mber WHERE id = 'M1'").toDouble(), 125.0);
    QCOMPARE(store->value("SELECT jf FROM mber WHERE id = 'M1'").toInt(), 1);
}

// What the stock units write beside a stock that no other record says; a return within the stock
// writes nothing there.
void TestStoreChecker::stockSetsAreRecorded()
{
    QSqlQuery q = store->exec("SELECT spid, yskc, xkc, sl, ly, createtime FROM kctz ORDER BY id");
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2>%3 %4 %5 %6").arg(q.value(0).toString(), numText(q.value(1).toDouble()),
                                                         numText(q.value(2).toDouble()), numText(q.value(3).toDouble()),
                                                         q.value(4).toString(), q.value(5).toString());
    QCOMPARE(rows, QStringList({"G6 6>0 4 退货 2026-03-01 10:00:00", "G3 100>50 -50 盘点 2026-03-01 10:00:00",
                                "PDNEW 0>5 5 盘点 2026-03-01 10:00:00"}));
}

void TestStoreChecker::faultsAreCaught_data()
{
    QTest::addColumn<QString>("tamper");
    QTest::addColumn<QString>("problem");
    QTest::newRow("purchase without its stock") << "UPDATE sp SET kc = kc - 10 WHERE id = 'G1'" << "G1: stock 90, the records say 100";
    QTest::newRow("purchase record without its purchase")
        << "INSERT INTO jthjl (spid, xz, sl) VALUES ('G4', 1, 5)" << "G4: stock 100, the records say 105";
    QTest::newRow("stock change lost") << "DELETE FROM kcyd" << "G2: stock 95, the records say 97";
    QTest::newRow("count not recorded") << "DELETE FROM kctz WHERE ly = '盘点' AND spid = 'G3'" << "G3: stock 50, the records say 100";
    QTest::newRow("floor of a return not recorded") << "DELETE FROM kctz WHERE ly = '退货'" << "G6: stock 0, the records say -4";
    QTest::newRow("stock set by hand") << "UPDATE sp SET kc = 42 WHERE id = 'G5'" << "G5: stock 42, the records say 100";
    QTest::newRow("sale lost from the sold count") << "UPDATE sp SET sc = sc - 10 WHERE id = 'G1'" << "G1: sold count grew by 0, the rows say 10";
    QTest::newRow("top-up without its balance") << "UPDATE mber SET ye = ye - 30 WHERE id = 'M1'" << "M1: balance 95, the rows say 125";
    QTest::newRow("top-up record gone") << "DELETE FROM czjl" << "M1: balance 125, the rows say 95";
    QTest::newRow("points not earned") << "UPDATE mber SET jf = jf - 1 WHERE id = 'M1'" << "M1: points 0, the rows say 1";
    QTest::newRow("exchange lost") << "UPDATE mber SET jf = jf + 2, ydhjf = ydhjf - 2 WHERE id = 'M1'" << "M1: points 3, the rows say 1";
    QTest::newRow("exchange log gone") << "DELETE FROM jfdhjl" << "M1: points 1, the rows say 3";
    QTest::newRow("record of a goods not in the shop")
        << "INSERT INTO kcyd (spid, sl) VALUES ('NOPE', 1)" << "kcyd records of goods NOPE, which is not in the shop";
    QTest::newRow("lines without a head") << "DELETE FROM con" << "lines without a head: ";
}

void TestStoreChecker::faultsAreCaught()
{
    QFETCH(QString, tamper);
    QFETCH(QString, problem);
    QVERIFY(storeProblems(store->db(), open).isEmpty());
    store->exec(tamper);
    const QStringList bad = storeProblems(store->db(), open);
    QVERIFY2(bad.filter(problem).size() == 1, qPrintable(bad.join('\n')));
}

QTEST_GUILESS_MAIN(TestStoreChecker)
#include "tst_storechecker.moc"
