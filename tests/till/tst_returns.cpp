// Returns of settled orders: the logic on a real store as a table, and the returns dialog.
#include "Numbers.h"
#include "Returns.h"
#include "Rights.h"
#include "TillTestSupport.h"
#include "UnitMain.h"
#include "UnitTuihuo.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

using namespace korva;
using korva::test::pressOnSaleScreen;
using korva::test::ScriptedPrompter;
using korva::test::Store;

namespace {

// A settled order R1 of goods A (2 x 3 = 6) and B (1 x 4 = 4), charged `ssje`, for member `mber`.
void settledOrder(const Store& s, double ssje, const QString& mber)
{
    // A starts at kc 10 and sc 5, and B at kc 20 and sc 7; the "kc/sc" strings in returns_data are
    // measured from these. Returning both with stock gives 12/3 and 21/6, so each returned unit
    // adds one to kc and takes one from sc.
    s.exec("INSERT INTO sp (id, spmc, sj, kc, sc) VALUES ('A', '苹果', 3, 10, 5), ('B', '香蕉', 4, 20, 7)");
    // Member M starts at ye 100. A card refund raises it by the refund.
    s.exec("INSERT INTO mber (id, mbername, ye) VALUES ('M', '李四', 100)");
    // ysje is always 10, the two lines' sum. An ssje below 10 acts as an order-wide discount that
    // caps the refunds.
    s.exec("INSERT INTO con (conid, xjfk, mberid, mbername, czy, createtime, ysje, ssje, st) "
           "VALUES ('R1', 10, :m, '', 'Admin', '2024-05-01 10:00:00', 10, :ss, 1)",
           {{":m", mber}, {":ss", ssje}});
    // B's zk of 80.5 does not change its je of 4. logRowsCarryTheLine checks that thjl receives it
    // as stored.
    s.exec("INSERT INTO xiangxi (conid, spid, spmc, dj, sl, zk, hyj, je, st, czy, createtime) VALUES "
           "('R1', 'A', '苹果', 3, 2, 100, 0, 6, 1, 'Admin', '2024-05-01 10:00:00'),"
           "('R1', 'B', '香蕉', 4, 1, 80.5, 0, 4, 1, 'Admin', '2024-05-01 10:00:00')");
}

// Builds the request a till would send. It holds the member as stored in con and the returnable
// lines of R1 whose spid is in goods, in the order returnableLines gives them.
ReturnRequest request(const Store& s, const QStringList& goods, bool stock, bool card)
{
    ReturnRequest r;
    r.conid = "R1";
    // Read from the store rather than passed in. An order without a member therefore gives an
    // empty mberid, and GONE gives an id with no mber row.
    r.mberid = s.value("SELECT mberid FROM con WHERE conid = 'R1'").toString();
    for (const ReturnLine& l : returnableLines(s.db(), "R1"))
        if (goods.contains(l.spid)) r.lines.append(l);
    r.toStock = stock;
    r.toCard = card;
    r.czy = "Admin";
    r.createtime = "2024-05-02 09:00:00";
    return r;
}

} // namespace

class TestReturns : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { CzyName = "Admin"; }

    // Each row runs one or more returns against settledOrder's R1 and then checks every table.
    // thjl and linesLeft are the row counts left in thjl and xiangxi, and an ssjeAfter of -1 means
    // R1 itself is gone.
    void returns_data()
    {
        QTest::addColumn<double>("ssje");
        QTest::addColumn<QString>("mber");
        QTest::addColumn<bool>("stock");
        QTest::addColumn<bool>("card");
        QTest::addColumn<QString>("setup");     // extra statement before the returns
        QTest::addColumn<QStringList>("rounds"); // goods ticked, per return ("A,B")
        QTest::addColumn<int>("status");         // of the last return
        QTest::addColumn<QList<double>>("refunds"); // per return
        QTest::addColumn<double>("ssjeAfter");
        QTest::addColumn<QString>("stockAfter"); // kc/sc of A, kc/sc of B
        QTest::addColumn<double>("yeAfter");
        QTest::addColumn<int>("thjl");
        QTest::addColumn<int>("linesLeft");

        using L = QList<double>;
        // Both lines go back: refund 10, ssje 0, ye 100 + 10 = 110, two log rows and no lines
        // left.
        QTest::newRow("stock and card") << 10.0 << "M" << true << true << "" << QStringList{"A,B"}
                                        << int(ReturnOutcome::Done) << L{10} << 0.0 << "12/3 21/6" << 110.0 << 2 << 0;
        // Only A, with neither stock nor card: the refund is its je of 6 and ssje drops to 4.
        // Stock and ye stay put, and B's line remains.
        QTest::newRow("no stock, no card") << 10.0 << "M" << false << false << "" << QStringList{"A"}
                                           << int(ReturnOutcome::Done) << L{6} << 4.0 << "10/5 20/7" << 100.0 << 1 << 1;
        // Without a member the card flag changes no balance, yet the return still completes and
        // stock is still adjusted.
        QTest::newRow("card ticked, order without member") << 10.0 << "" << true << true << "" << QStringList{"B"}
                                                           << int(ReturnOutcome::Done) << L{4} << 6.0 << "10/5 21/6"
                                                           << 100.0 << 1 << 1;
        // The lines sum to 10 but only 8 was charged, so the refund is capped at 8 and ye ends at
        // 108.
        QTest::newRow("discounted order, all at once") << 8.0 << "M" << true << true << "" << QStringList{"A,B"}
                                                       << int(ReturnOutcome::Done) << L{8} << 0.0 << "12/3 21/6"
                                                       << 108.0 << 2 << 0;
        // A refunds its 6 in full. B's 4 is then capped by the 2 still charged.
        QTest::newRow("discounted order, line by line") << 8.0 << "M" << false << true << "" << QStringList{"A", "B"}
                                                        << int(ReturnOutcome::Done) << L{6, 2} << 0.0 << "10/5 20/7"
                                                        << 108.0 << 2 << 0;
        // A member id with no mber row, with card ticked, refuses the whole return. The refund is
        // 0 and no table changes.
        QTest::newRow("vanished member") << 10.0 << "GONE" << true << true << "" << QStringList{"A,B"}
                                         << int(ReturnOutcome::NoMember) << L{0} << 10.0 << "10/5 20/7" << 100.0 << 0
                                         << 2;
        // Goods A is deleted after the lines were listed. The return still completes and refunds
        // both lines, only B's stock moves, and A is reported in missingGoods.
        QTest::newRow("deleted goods") << 10.0 << "M" << true << false << "DELETE FROM sp WHERE id = 'A'"
                                       << QStringList{"A,B"} << int(ReturnOutcome::Done) << L{10} << 0.0
                                       << "-/- 21/6" << 100.0 << 2 << 0;
        // Deleting the order after listing gives NoOrder with nothing changed. The con row is
        // gone, hence the ssjeAfter of -1.
        QTest::newRow("vanished order") << 10.0 << "M" << true << true << "DELETE FROM con" << QStringList{"A"}
                                        << int(ReturnOutcome::NoOrder) << L{0} << -1.0 << "10/5 20/7" << 100.0 << 0
                                        << 2;
    }
    void returns()
    {
        QFETCH(double, ssje);
        QFETCH(QString, mber);
        QFETCH(bool, stock);
        QFETCH(bool, card);
        QFETCH(QString, setup);
        QFETCH(QStringList, rounds);
        QFETCH(int, status);
        QFETCH(QList<double>, refunds);
        QFETCH(double, ssjeAfter);
        QFETCH(QString, stockAfter);
        QFETCH(double, yeAfter);
        QFETCH(int, thjl);
        QFETCH(int, linesLeft);

        Store s;
        settledOrder(s, ssje, mber);
        // The requests are taken before the setup, as the dialog listed the lines before.
        QList<ReturnRequest> reqs;
        // Each string in rounds is one return; its goods are split on commas.
        for (const QString& r : rounds) reqs << request(s, r.split(','), stock, card);
        if (!setup.isEmpty()) s.exec(setup);
        ReturnOutcome out;
        // The returns run in order against the same store. Every refund is compared round by
        // round, but out keeps only the last outcome, and that is the one the status is checked
        // against.
        for (int i = 0; i < reqs.size(); ++i) {
            out = returnLines(s.db(), reqs.at(i));
            QCOMPARE(out.refund, refunds.at(i));
        }
        QCOMPARE(int(out.status), status);
        const QVariant ss = s.value("SELECT ssje FROM con WHERE conid = 'R1'");
        // A missing row gives an invalid QVariant, which is compared as -1.
        QCOMPARE(ss.isValid() ? ss.toDouble() : -1.0, ssjeAfter);
        QString kc;
        for (const char* id : {"A", "B"}) {
            QSqlQuery q = s.exec("SELECT kc, sc FROM sp WHERE id = :id", {{":id", QString(id)}});
            // Builds "kc/sc kc/sc" for A and then B, with "-/-" for goods no longer in sp.
            kc += (kc.isEmpty() ? "" : " ") + (q.next() ? q.value(0).toString() + "/" + q.value(1).toString() : "-/-");
        }
        QCOMPARE(kc, stockAfter);
        // Only the deleted-goods row lowers the number of goods; no return adds or removes a goods
        // row.
        QCOMPARE(s.value("SELECT count(*) FROM sp").toInt(), setup.startsWith("DELETE FROM sp") ? 1 : 2);
        QCOMPARE(s.value("SELECT ye FROM mber WHERE id = 'M'").toDouble(), yeAfter);
        QCOMPARE(s.value("SELECT count(*) FROM thjl").toInt(), thjl);
        QCOMPARE(s.value("SELECT count(*) FROM xiangxi").toInt(), linesLeft);
        // missingGoods is checked only in the rows where goods were deleted.
        if (setup.startsWith("DELETE FROM sp")) QCOMPARE(out.missingGoods, QStringList{"A"});
    }

    // Returning B alone writes one thjl row. It copies the line's conid, spid, spmc, dj, sl, zk,
    // hyj and je as stored, while czy and createtime come from the request, not from the line.
    void logRowsCarryTheLine()
    {
        Store s;
        settledOrder(s, 10, "M");
        returnLines(s.db(), request(s, {"B"}, true, false));
        QSqlQuery q = s.exec("SELECT conid, spid, spmc, dj, sl, zk, hyj, je, czy, createtime FROM thjl");
        QVERIFY(q.next());
        QStringList row;
        for (int c = 0; c < 10; ++c) row << q.value(c).toString();
        QCOMPARE(row, (QStringList{"R1", "B", "香蕉", "4", "1", "80.5", "0", "4", "Admin", "2024-05-02 09:00:00"}));
    }

    void secondReturnOfTheSameLineRefundsNothing()
    {
        // Two tills listed the order; both return line A.
        Store s;
        settledOrder(s, 10, "M");
        // Both requests are built before either return runs, so both still hold line A.
        const ReturnRequest tillOne = request(s, {"A"}, true, true);
        const ReturnRequest tillTwo = request(s, {"A"}, true, true);
        QCOMPARE(returnLines(s.db(), tillOne).refund, 6.0);
        // The second return finds line A already gone. It still reports Done, but returns no line
        // and refunds 0, so ssje stays at 10 - 6 = 4, ye at 106 and A's kc at 12, with a single
        // log row.
        const ReturnOutcome again = returnLines(s.db(), tillTwo);
        QCOMPARE(again.status, ReturnOutcome::Done);
        QVERIFY(again.returned.isEmpty());
        QCOMPARE(again.refund, 0.0);
        QCOMPARE(s.value("SELECT ssje FROM con").toDouble(), 4.0);
        QCOMPARE(s.value("SELECT ye FROM mber").toDouble(), 106.0);
        QCOMPARE(s.value("SELECT kc FROM sp WHERE id = 'A'").toDouble(), 12.0);
        QCOMPARE(s.value("SELECT count(*) FROM thjl").toInt(), 1);
    }

    // refundFor takes the sum of the ticked lines and what is still charged. For a positive sum
    // the rows expect the smaller of the two, in whole cents; a negative sum passes through
    // uncapped, so -2 against 5 gives -2.
    void refundCap_data()
    {
        QTest::addColumn<double>("ticked");
        QTest::addColumn<double>("ssje");
        QTest::addColumn<double>("refund");
        QTest::newRow("below") << 6.0 << 10.0 << 6.0;
        QTest::newRow("equal") << 10.0 << 10.0 << 10.0;
        QTest::newRow("above") << 10.0 << 8.0 << 8.0;
        QTest::newRow("nothing left") << 4.0 << 0.0 << 0.0;
        QTest::newRow("negative line") << -2.0 << 5.0 << -2.0;
        // Refunded in whole cents, as the order was charged.
        QTest::newRow("half a cent, all of it") << 5.225 << 5.23 << 5.23;
        // The double nearest 1.005 lies just below it, yet the expected refund is 1.01, so the
        // rounding must act on the decimal value.
        QTest::newRow("half a cent, part of it") << 1.005 << 2.01 << 1.01;
        // The same half-cent line is capped at the 1.00 still charged.
        QTest::newRow("half a cent, the rest") << 1.005 << 1.0 << 1.0;
        // 1.1 + 2.2 in doubles is 3.3000000000000003, just above 3.3, and the result must still
        // compare equal to 3.3.
        QTest::newRow("residue of the lines' sum") << 1.1 + 2.2 << 3.3 << 3.3;
    }
    void refundCap()
    {
        QFETCH(double, ticked);
        QFETCH(double, ssje);
        QFETCH(double, refund);
        QCOMPARE(refundFor(ticked, ssje), refund);
    }

    // An order charged in whole cents for lines of half a cent, returned line by line: each refund
    // is whole cents, and the last takes what is charged back to exactly 0.
    void halfCentLinesReturnedOneByOne()
    {
        Store s;
        // T has a half-cent price; the order below charges its two lines together as 2.01.
        s.exec("INSERT INTO sp (id, spmc, sj, kc, sc) VALUES ('T', '太妃糖', 1.005, 10, 2)");
        s.exec("INSERT INTO mber (id, mbername, ye) VALUES ('M', '李四', 100)");
        s.exec("INSERT INTO con (conid, xjfk, ylfk, czfk, mberid, mbername, czy, createtime, ysje, ssje, st) "
               "VALUES ('R1', 0, 2.01, 0, 'M', '李四', 'Admin', '2024-05-01 10:00:00', 2.01, 2.01, 1)");
        // The two T lines are identical. Each round takes the first returnable line, so the second
        // round gets the line the first round left.
        s.exec("INSERT INTO xiangxi (conid, spid, spmc, dj, sl, zk, hyj, je, st, czy, createtime) VALUES "
               "('R1', 'T', '太妃糖', 1.005, 1, 100, 0, 1.005, 1, 'Admin', '2024-05-01 10:00:00'),"
               "('R1', 'T', '太妃糖', 1.005, 1, 100, 0, 1.005, 1, 'Admin', '2024-05-01 10:00:00')");
        QList<double> refunds;
        for (int i = 0; i < 2; ++i) {
            ReturnRequest r;
            r.conid = "R1";
            r.mberid = "M";
            r.lines = {returnableLines(s.db(), "R1").first()};
            r.toCard = true;
            r.czy = "Admin";
            r.createtime = "2024-05-02 09:00:00";
            // Only the card flag is set on the request; toStock keeps the value ReturnRequest
            // starts with.
            refunds << returnLines(s.db(), r).refund;
        }
        QCOMPARE(refunds.size(), 2);
        // The first refund rounds 1.005 up to 1.01. The second is capped by the 1.00 still
        // charged, which brings ssje to exactly 0.
        QCOMPARE(refunds.at(0), 1.01);
        QCOMPARE(refunds.at(1), 1.0);
        QCOMPARE(s.value("SELECT ssje FROM con").toDouble(), 0.0);
        // ye is compared in cents: 100 + 1.01 + 1.00 = 102.01, that is 10201.
        QCOMPARE(toCents(s.value("SELECT ye FROM mber").toDouble()), qint64(10201));
    }

    // --- the dialog ---

    void returnThroughTheWindow()
    {
        Store s;
        settledOrder(s, 8, "M"); // a whole-order discount of 2
        // A held order with st 0. Looking it up in the dialog gives the warning for an order not
        // yet settled.
        s.exec("INSERT INTO con (conid, st) VALUES ('H1', 0)");
        ScriptedPrompter prompts;
        TfrmMain w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QStringList labels;
        // The scripted dialog triggers every refusal in turn, each adding one warning to prompts.
        // It then returns both lines with the card on and the stock off.
        prompts.dialogs << [&](QDialog* d) {
            auto* t = qobject_cast<TfrmTuihuo*>(d);
            QVERIFY(t);
            QCOMPARE(t->windowTitle(), QString("退货"));
            // Before any order is found the card box is disabled, while the stock box starts
            // ticked.
            QVERIFY(!t->chkCz->isEnabled());
            QVERIFY(t->chkKc->isChecked());
            t->editLs->setFocus();
            QTest::keyClick(t->editLs, Qt::Key_F5);                  // nothing found yet
            QTest::keyClick(t->editLs, Qt::Key_Return);              // empty serial
            QTest::keyClicks(t->editLs, "nope");
            QTest::keyClick(t->editLs, Qt::Key_Return);              // unknown serial
            // After an unknown serial the text stays in the box, all of it selected, so it can be
            // typed over.
            QCOMPARE(t->editLs->selectedText(), QString("nope"));
            t->editLs->setText("H1");
            QTest::keyClick(t->editLs, Qt::Key_Return);              // held, not settled
            t->editLs->setText(" R1 ");
            QTest::keyClick(t->editLs, Qt::Key_Return);
            // The serial is trimmed before the lookup and written back trimmed.
            QCOMPARE(t->editLs->text(), QString("R1"));
            QVERIFY(t->isVisible());
            // Finding an order that has a member enables the card box.
            QVERIFY(t->chkCz->isEnabled());
            QCOMPARE(t->lvwTb->topLevelItemCount(), 2);
            QStringList cells;
            // Columns 1 to 7 of the second row hold spid, spmc, dj, sl, zk, hyj and je; column 0
            // holds the tick.
            for (int c = 1; c < 8; ++c) cells << t->lvwTb->topLevelItem(1)->text(c);
            QCOMPARE(cells, (QStringList{"B", "香蕉", "4", "1", "80.5", "0", "4"}));
            QTest::keyClick(t->editLs, Qt::Key_F5);                  // nothing ticked
            // The first Down from the serial box selects the first line; the list's own space-bar
            // toggle ticks it.
            QTest::keyClick(t->editLs, Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t->lvwTb));
            QCOMPARE(t->lvwTb->currentItem(), t->lvwTb->topLevelItem(0));
            QVERIFY(t->lvwTb->currentItem()->isSelected());
            QTest::keyClick(t->lvwTb, Qt::Key_Space);
            QCOMPARE(t->lvwTb->topLevelItem(0)->checkState(0), Qt::Checked);
            // 6元 is A's je alone, which is below the 8 charged.
            labels << t->lblTuikuan->text();
            // Down moves on; Enter ticks the second: 6 + 4 is more than the 8 charged.
            QTest::keyClick(t->lvwTb, Qt::Key_Down);
            QCOMPARE(t->lvwTb->currentItem(), t->lvwTb->topLevelItem(1));
            QTest::keyClick(t->lvwTb, Qt::Key_Return);
            labels << t->lblTuikuan->text();
            QVERIFY(t->isVisible());
            QTest::keyClick(t->lvwTb, Qt::Key_F8);                   // credit the card
            QVERIFY(t->chkCz->isChecked());
            QTest::keyClick(t->lvwTb, Qt::Key_F7);                   // no stock change
            QVERIFY(!t->chkKc->isChecked());
            // Returning clears the list and resets the label to 0元.
            QTest::keyClick(t->lvwTb, Qt::Key_F5);
            labels << t->lblTuikuan->text();
            QCOMPARE(t->lvwTb->topLevelItemCount(), 0);
            QTest::keyClick(t->lvwTb, Qt::Key_Escape);
            QVERIFY(!t->isVisible());
        };
        pressOnSaleScreen(w, Qt::Key_End);
        QCOMPARE(prompts.dialogTitles, QStringList{"退货"});
        // The five warnings arrive in the order the steps above caused them: F5 before a lookup,
        // an empty serial, an unknown serial, the held order, and nothing ticked.
        QCOMPARE(prompts.texts(), (QStringList{"请先查询流水号！", "请输入流水号！", "您输入的流水号不存在！",
                                               "您输入的流水号尚未结账！", "您没有指定任何商品！"}));
        for (const auto& sh : prompts.shown) {
            QCOMPARE(sh.icon, MsgIcon::Warn);
            QCOMPARE(sh.caption, QString("提示"));
        }
        QCOMPARE(labels, (QStringList{"6元", "8元", "0元"}));
        // With the card on and the stock off, ye becomes 100 + 8 = 108 and A's kc stays at 10.
        // Both lines have left xiangxi and been logged in thjl.
        QCOMPARE(s.value("SELECT ssje FROM con WHERE conid = 'R1'").toDouble(), 0.0);
        QCOMPARE(s.value("SELECT ye FROM mber").toDouble(), 108.0);
        QCOMPARE(s.value("SELECT kc FROM sp WHERE id = 'A'").toDouble(), 10.0);
        QCOMPARE(s.value("SELECT count(*) FROM thjl").toInt(), 2);
        QCOMPARE(s.value("SELECT count(*) FROM xiangxi").toInt(), 0);
    }

    // Refunds onto the card through the window, F8 ticked: the balance stays in whole cents, one
    // refund or several, also from a balance an older build stored with a binary remainder.
    void refundOntoTheCardInWholeCents_data()
    {
        // opening is ye before any refund. In the third row it is a double just below 1.45.
        QTest::addColumn<double>("opening");
        QTest::addColumn<double>("aJe"); // the order's two lines, goods A and B
        QTest::addColumn<double>("bJe");
        QTest::addColumn<QStringList>("rounds"); // goods ticked, per return
        QTest::addColumn<double>("ye");
        QTest::newRow("0.1 onto 0.7") << 0.7 << 0.1 << 0.2 << QStringList{"A"} << 0.8;
        QTest::newRow("0.1 and then 0.2 onto 0.7") << 0.7 << 0.1 << 0.2 << QStringList{"A", "B"} << 1.0;
        // The expected 4.3 is compared to the last bit below, so the balance must come out in
        // whole cents and not keep the opening's remainder.
        QTest::newRow("2.85 onto 1.45 stored with a remainder") << 1.4499999999999993 << 2.85 << 0.2 << QStringList{"A"}
                                                                << 4.3;
    }
    void refundOntoTheCardInWholeCents()
    {
        QFETCH(double, opening);
        QFETCH(double, aJe);
        QFETCH(double, bJe);
        QFETCH(QStringList, rounds);
        QFETCH(double, ye);
        Store s;
        // sj equals the line amounts; each line is one unit.
        s.exec("INSERT INTO sp (id, spmc, sj, kc, sc) VALUES ('A', '苹果', :a, 10, 5), ('B', '香蕉', :b, 20, 7)",
               {{":a", aJe}, {":b", bJe}});
        s.exec("INSERT INTO mber (id, mbername, ye) VALUES ('M', '李四', :ye)", {{":ye", opening}});
        // The order is charged in full by card, rounded to cents. ssje equals the lines' sum in
        // cents, so the cap never lowers a refund here.
        s.exec("INSERT INTO con (conid, czfk, mberid, mbername, czy, createtime, ysje, ssje, st) "
               "VALUES ('R1', :t, 'M', '李四', 'Admin', '2024-05-01 10:00:00', :t, :t, 1)",
               {{":t", roundCents(aJe + bJe)}});
        s.exec("INSERT INTO xiangxi (conid, spid, spmc, dj, sl, zk, hyj, je, st, czy, createtime) VALUES "
               "('R1', 'A', '苹果', :a, 1, 100, 0, :a, 1, 'Admin', '2024-05-01 10:00:00'),"
               "('R1', 'B', '香蕉', :b, 1, 100, 0, :b, 1, 'Admin', '2024-05-01 10:00:00')",
               {{":a", aJe}, {":b", bJe}});
        ScriptedPrompter prompts;
        TfrmMain w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        prompts.dialogs << [&](QDialog* d) {
            auto* t = qobject_cast<TfrmTuihuo*>(d);
            QVERIFY(t);
            t->editLs->setFocus();
            QTest::keyClicks(t->editLs, "R1");
            QTest::keyClick(t->editLs, Qt::Key_Return);
            // F8 is pressed once, before anything is ticked, and the card flag holds for every
            // round.
            QTest::keyClick(t->editLs, Qt::Key_F8); // onto the card
            QVERIFY(t->chkCz->isChecked());
            for (const QString& round : rounds) {
                for (int i = 0; i < t->lvwTb->topLevelItemCount(); ++i) {
                    QTreeWidgetItem* item = t->lvwTb->topLevelItem(i);
                    // Column 1 holds spid. Only the lines named in this round are ticked, each by
                    // Enter on the current item.
                    if (!round.split(',').contains(item->text(1))) continue;
                    t->lvwTb->setFocus();
                    t->lvwTb->setCurrentItem(item);
                    QTest::keyClick(t->lvwTb, Qt::Key_Return);
                }
                // F5 returns this round's ticked lines, and the returned lines leave the list
                // before the next round.
                QTest::keyClick(t->lvwTb, Qt::Key_F5);
            }
            QTest::keyClick(t->lvwTb, Qt::Key_Escape);
        };
        pressOnSaleScreen(w, Qt::Key_End);
        // Not one prompt may be shown.
        QCOMPARE(prompts.texts(), QStringList());
        // thjl gets one row per goods ticked over all the rounds.
        QCOMPARE(s.value("SELECT count(*) FROM thjl").toInt(), rounds.join(',').split(',').size());
        // To the last bit: a test's QCOMPARE of doubles would forgive a remainder.
        QCOMPARE(QString::number(s.value("SELECT ye FROM mber").toDouble(), 'g', 17), QString::number(ye, 'g', 17));
    }

    void vanishedMemberRefusesInTheWindow()
    {
        Store s;
        // The order belongs to GONE, which has no mber row.
        settledOrder(s, 10, "GONE");
        ScriptedPrompter prompts;
        TfrmMain w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        int listed = -1;
        prompts.dialogs << [&](QDialog* d) {
            auto* t = qobject_cast<TfrmTuihuo*>(d);
            t->editLs->setFocus();
            t->editLs->setText("R1");
            QTest::keyClick(t->editLs, Qt::Key_Return);
            // Ticks the first line and the card box directly, without keys.
            t->lvwTb->topLevelItem(0)->setCheckState(0, Qt::Checked);
            t->chkCz->setChecked(true);
            QTest::keyClick(t->editLs, Qt::Key_F5);
            listed = t->lvwTb->topLevelItemCount();
            QTest::keyClick(t->editLs, Qt::Key_Escape);
        };
        // Opens the returns dialog through the main window's handler instead of the End key.
        w.btnTuihuoClick();
        QCOMPARE(prompts.texts(), QStringList{"会员不存在！"});
        // The refused return leaves both lines listed in the dialog.
        QCOMPARE(listed, 2);
        // Nothing has changed: ssje is still 10, both lines remain, and no log row was written.
        QCOMPARE(s.value("SELECT ssje FROM con").toDouble(), 10.0);
        QCOMPARE(s.value("SELECT count(*) FROM xiangxi").toInt(), 2);
        QCOMPARE(s.value("SELECT count(*) FROM thjl").toInt(), 0);
    }
};

QTEST_MAIN(TestReturns)
#include "tst_returns.moc"
