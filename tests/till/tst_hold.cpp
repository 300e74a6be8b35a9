// Holding an order, holding it again, recalling it and deleting it, on a real store and through
// the sale screen's keys and the recall dialog.
#include "Checkout.h"
#include "Db.h"
#include "HoldOrders.h"
#include "Numbers.h"
#include "Rights.h"
#include "Serial.h"
#include "Sysinfo.h"
#include "TillTestSupport.h"
#include "UnitInputStr.h"
#include "UnitJiezhang.h"
#include "UnitMain.h"
#include "UnitQudan.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>
#include <QTreeWidget>

using namespace korva;
using korva::test::pressOnSaleScreen;
using korva::test::ScriptedPrompter;
using korva::test::showSaleScreen;
using korva::test::Store;

namespace {

// Builds a SaleLine from only spid, spmc, dj, sl, hyj and je. Every other field keeps its default,
// so slText stays unset unless a test fills it in afterwards, as the scale-code cases do.
SaleLine line(const QString& id, const QString& name, double dj, double sl, double hyj, double je)
{
    SaleLine l;
    l.spid = id;
    l.spmc = name;
    l.dj = dj;
    l.sl = sl;
    l.hyj = hyj;
    l.je = je;
    return l;
}

// Builds a HoldInput whose ysje is the sum of the lines' je, with ssje set equal to it. Tests that
// model a whole-order discount overwrite ssje afterwards, so ysje and ssje can then differ.
HoldInput order(const QString& conid, QVector<SaleLine> lines, const QString& t = "2024-05-01 10:00:00")
{
    HoldInput in;
    in.conid = conid;
    in.lines = std::move(lines);
    // With lines of je 6 and 4.5 this gives ysje 10.5. An empty line vector leaves ysje at
    // whatever HoldInput starts with.
    for (const SaleLine& l : in.lines) in.ysje += l.je;
    in.ssje = in.ysje;
    in.czy = "Admin";
    in.createtime = t;
    return in;
}

// Reads the first column of the query's first row as an int. It serves both for count(*) and for a
// single st value.
int count(const Store& s, const QString& sql, const Binds& b = {}) { return s.value(sql, b).toInt(); }

// The head and lines of one order, every column, as text.
QString orderRows(const Store& s, const QString& conid)
{
    QStringList out;
    // Both queries bind the same :c. The head row comes first, then its lines in id order, so two
    // snapshots of the same order compare equal only if no column of any row has changed.
    for (const char* sql : {"SELECT * FROM con WHERE conid = :c", "SELECT * FROM xiangxi WHERE conid = :c ORDER BY id"}) {
        QSqlQuery q = s.exec(QString::fromLatin1(sql), {{":c", conid}});
        while (q.next()) {
            QStringList row;
            // SELECT * puts every column into the snapshot, so a change to any stored field of a
            // parked order shows up when snapshots are compared.
            for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
            out << row.join('|');
        }
    }
    return out.join('\n');
}

// Puts one line on the sale screen and holds the order with F9.
void holdOnScreen(TfrmMain& w, const SaleLine& l)
{
    // The line goes straight into the sale model, and JisuanZje runs before F9 so the screen's
    // totals include it when the hold reads them.
    w.sale->append(l);
    w.JisuanZje();
    pressOnSaleScreen(w, Qt::Key_F9);
}

// Types a goods number into the entry box and presses Enter, as the scanner does.
void scan(TfrmMain& w, const QString& code)
{
    // The entry box gets focus first, then the code and Enter are typed into it. The sp row for
    // the code must exist for the scan to add a line.
    w.editID->setFocus();
    QTest::keyClicks(w.editID, code);
    QTest::keyClick(w.editID, Qt::Key_Return);
}

// F10, Down, Enter: recalls the first held order of the list.
void recallFirst(TfrmMain& w, ScriptedPrompter& prompts)
{
    // The handler is queued before F10 so it is ready when the recall dialog opens. Down selects
    // the top row of the list, and Return recalls it.
    prompts.dialogs << [](QDialog*) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    pressOnSaleScreen(w, Qt::Key_F10);
}

// F5, the cash typed into the payment dialog, F5 again.
void payCash(TfrmMain& w, ScriptedPrompter& prompts, const QString& cash)
{
    // Inside the payment dialog the cash goes into editXj, and F5 there confirms the payment. The
    // QVERIFY fails the test if some other dialog opened.
    prompts.dialogs << [cash](QDialog* d) {
        auto* dlg = qobject_cast<TfrmJiezhang*>(d);
        QVERIFY(dlg);
        QTest::keyClicks(dlg->editXj, cash);
        QTest::keyClick(dlg->editXj, Qt::Key_F5);
    };
    pressOnSaleScreen(w, Qt::Key_F5);
}

// Goods numbers of an order's lines, in order, and the head's state.
QString linesOf(const Store& s, const QString& conid)
{
    // The subquery fixes line order by id before group_concat joins the spid values. The head's st
    // is appended, giving values such as "6921,6922|st=0".
    return s.value("SELECT group_concat(spid) FROM (SELECT spid FROM xiangxi WHERE conid = :c ORDER BY id)",
                   {{":c", conid}})
               .toString()
           + "|st=" + s.value("SELECT st FROM con WHERE conid = :c", {{":c", conid}}).toString();
}

} // namespace

class TestHold : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Holds made on the sale screen record this name as czy. The recall list later shows it as
    // "Admin".
    void initTestCase() { CzyName = "Admin"; }

    void holdNewOrderWritesHeadAndLines()
    {
        Store s;
        // The lines' je are 6 and 4.5, so order() sets ysje to 10.5. The head check further down
        // expects that figure, next to the ssje of 10 set on the next line.
        HoldInput in = order("00000007", {line("6901", "可乐", 3, 2, 2.5, 6), line("6902", "面包", 4.5, 1, 0, 4.5)});
        in.ssje = 10; // whole-order discount given before the hold
        in.mberid = "8001";
        in.mbername = "张三";
        in.lines[1].slText = "01.000"; // a scale code's quantity as cut
        // A direct hold on a conid not yet in con must report Held and write one head with its two
        // lines.
        QCOMPARE(holdOrder(s.db(), in), HoldResult::Held);
        QSqlQuery h = s.exec("SELECT xjfk, ylfk, czfk, mberid, mbername, czy, createtime, ysje, ssje, st FROM con");
        QVERIFY(h.next());
        // xjfk, ylfk and czfk must all be 0 for a held head, whatever the order's totals are.
        QCOMPARE(h.value(0).toDouble(), 0.0);
        QCOMPARE(h.value(1).toDouble(), 0.0);
        QCOMPARE(h.value(2).toDouble(), 0.0);
        QCOMPARE(h.value(3).toString(), QString("8001"));
        QCOMPARE(h.value(4).toString(), QString("张三"));
        QCOMPARE(h.value(5).toString(), QString("Admin"));
        QCOMPARE(h.value(6).toString(), QString("2024-05-01 10:00:00"));
        QCOMPARE(h.value(7).toDouble(), 10.5);
        QCOMPARE(h.value(8).toDouble(), 10.0);
        QCOMPARE(h.value(9).toInt(), 0);
        QSqlQuery l = s.exec("SELECT conid, spid, spmc, dj, sl, zk, hyj, je, st, czy FROM xiangxi ORDER BY id");
        QVERIFY(l.next());
        QCOMPARE(l.value(1).toString(), QString("6901"));
        QCOMPARE(l.value(3).toDouble(), 3.0);
        QCOMPARE(l.value(4).toDouble(), 2.0);
        // zk is never set by line() or order(), yet holdOrder is expected to store 100 in it for
        // these lines.
        QCOMPARE(l.value(5).toDouble(), 100.0);
        QCOMPARE(l.value(6).toDouble(), 2.5);
        QCOMPARE(l.value(7).toDouble(), 6.0);
        QCOMPARE(l.value(8).toInt(), 0);
        QVERIFY(l.next());
        QCOMPARE(l.value(2).toString(), QString("面包"));
        QCOMPARE(l.value(4).toDouble(), 1.0);
        // Exactly two line rows exist, one per SaleLine. The second one, with slText "01.000",
        // still stores sl 1.
        QVERIFY(!l.next());
    }

    void reHoldReplacesLinesAndMovesToTheEnd()
    {
        Store s;
        // A1 is held at 09:00 and A2 at 09:30. The list is checked before and after A1 is held
        // again at 10:00.
        QCOMPARE(holdOrder(s.db(), order("A1", {line("1", "a", 1, 1, 0, 1), line("2", "b", 2, 1, 0, 2)},
                                         "2024-05-01 09:00:00")),
                 HoldResult::Held);
        QCOMPARE(holdOrder(s.db(), order("A2", {line("3", "c", 3, 1, 0, 3)}, "2024-05-01 09:30:00")), HoldResult::Held);
        // Before the re-hold, the older A1 heads the list.
        QCOMPARE(listHeldOrders(s.db()).first().conid, QString("A1"));
        // The re-hold carries one line of je 18, so A1's ysje becomes 18 and its two old lines
        // must be gone rather than added to.
        HoldInput again = order("A1", {line("9", "z", 9, 2, 0, 18)}, "2024-05-01 10:00:00");
        again.mberid = "8001";
        QCOMPARE(holdOrder(s.db(), again), HoldResult::Held);
        // Holding A1 again updates its head in place: con still has two rows.
        QCOMPARE(count(s, "SELECT count(*) FROM con"), 2);
        QCOMPARE(count(s, "SELECT count(*) FROM xiangxi WHERE conid = 'A1'"), 1);
        QCOMPARE(s.value("SELECT spid FROM xiangxi WHERE conid = 'A1'").toString(), QString("9"));
        // The replacement line carries the re-hold's createtime, not the first hold's.
        QCOMPARE(s.value("SELECT createtime FROM xiangxi WHERE conid = 'A1'").toString(), QString("2024-05-01 10:00:00"));
        QCOMPARE(s.value("SELECT ysje FROM con WHERE conid = 'A1'").toDouble(), 18.0);
        const QVector<HeldHead> list = listHeldOrders(s.db());
        QCOMPARE(list.size(), 2);
        // After the re-hold A1 is listed last, after A2. Its new mberid comes back through
        // listHeldOrders.
        QCOMPARE(list.at(0).conid, QString("A2"));
        QCOMPARE(list.at(1).conid, QString("A1"));
        QCOMPARE(list.at(1).mberid, QString("8001"));
    }

    void settledOrderIsNeverHeldOrRecalled()
    {
        Store s;
        // An order with st 1 on both head and line stands for one already settled, possibly on
        // another till.
        s.exec("INSERT INTO con (conid, ssje, ysje, st) VALUES ('S1', 5, 5, 1)");
        s.exec("INSERT INTO xiangxi (conid, spid, je, st) VALUES ('S1', 'x', 5, 1)");
        // Holding over a settled conid returns Settled. The checks that follow show nothing was
        // written: one line and st still 1.
        QCOMPARE(holdOrder(s.db(), order("S1", {line("1", "a", 1, 1, 0, 1)})), HoldResult::Settled);
        QCOMPARE(count(s, "SELECT count(*) FROM xiangxi"), 1);
        QCOMPARE(count(s, "SELECT st FROM con"), 1);
        // A settled order can neither be loaded as held nor deleted as held, and listHeldOrders
        // leaves it out.
        QVERIFY(!loadHeldOrder(s.db(), "S1"));
        QVERIFY(!deleteHeldOrder(s.db(), "S1"));
        QCOMPARE(count(s, "SELECT count(*) FROM con"), 1);
        QVERIFY(listHeldOrders(s.db()).isEmpty());
    }

    void failedReHoldLeavesTheHeldOrderAsItWas_data()
    {
        // The two rows fail the re-hold in different ways. One uses a quantity cell that does not
        // parse, which should raise HoldError. The other lets the database reject an insert, which
        // should raise DbError.
        QTest::addColumn<bool>("badCell");
        QTest::newRow("cell not a number") << true;
        QTest::newRow("data error while writing lines") << false;
    }
    void failedReHoldLeavesTheHeldOrderAsItWas()
    {
        QFETCH(bool, badCell);
        Store s;
        QCOMPARE(holdOrder(s.db(), order("H1", {line("1", "a", 1, 1, 0, 1), line("2", "b", 2, 1, 0, 2)})),
                 HoldResult::Held);
        // The trigger aborts any xiangxi insert whose spid is 'BOOM'. This makes the second line
        // of the re-hold fail after the first line has been handed to the database.
        s.exec("CREATE TRIGGER boom BEFORE INSERT ON xiangxi WHEN NEW.spid = 'BOOM' "
               "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        HoldInput again = order("H1", {line("3", "c", 3, 1, 0, 3), line(badCell ? "4" : "BOOM", "d", 4, 1, 0, 4)},
                                "2024-06-01 08:00:00");
        // "01.2x0" is not a number, so the HoldError text is expected to name that cell.
        if (badCell) again.lines[1].slText = "01.2x0";
        bool threw = false;
        try {
            // holdOrder is called for the exception alone. Its return value is never reached in
            // either row.
            holdOrder(s.db(), again);
        } catch (const HoldError& e) {
            // threw becomes true only when the exception type matches the row. A DbError in the
            // bad-cell row, or a HoldError in the BOOM row, still fails the QVERIFY below.
            threw = badCell;
            QVERIFY(e.text().contains("01.2x0"));
        } catch (const DbError&) {
            threw = !badCell;
        }
        QVERIFY(threw);
        // Whichever way the re-hold failed, H1 keeps its original two lines in id order. So no old
        // line was deleted and no new line was kept.
        QCOMPARE(count(s, "SELECT count(*) FROM xiangxi WHERE conid = 'H1'"), 2);
        QCOMPARE(s.value("SELECT group_concat(spid) FROM (SELECT spid FROM xiangxi ORDER BY id)").toString(),
                 QString("1,2"));
        // The head keeps its first createtime and its ysje of 1 + 2 = 3, so the head update is
        // undone together with the lines.
        QCOMPARE(s.value("SELECT createtime FROM con").toString(), QString("2024-05-01 10:00:00"));
        QCOMPARE(s.value("SELECT ysje FROM con").toDouble(), 3.0);
        // A new order with a bad cell writes no head either.
        if (badCell) {
            HoldInput fresh = again;
            fresh.conid = "H2";
            // A conid with no head yet also fails on the bad cell, and no H2 head is left behind.
            QVERIFY_THROWS_EXCEPTION(HoldError, holdOrder(s.db(), fresh));
            QCOMPARE(count(s, "SELECT count(*) FROM con WHERE conid = 'H2'"), 0);
        }
    }

    void deleteHeldOrderTakesHeadAndLines()
    {
        Store s;
        // The return values are ignored here. Both orders are simply set up as held.
        holdOrder(s.db(), order("D1", {line("1", "a", 1, 1, 0, 1)}));
        holdOrder(s.db(), order("D2", {line("2", "b", 2, 1, 0, 2)}));
        QVERIFY(deleteHeldOrder(s.db(), "D1"));
        // Deleting D1 a second time returns false, because nothing held is left under that conid.
        QVERIFY(!deleteHeldOrder(s.db(), "D1"));
        QCOMPARE(count(s, "SELECT count(*) FROM con"), 1);
        QCOMPARE(count(s, "SELECT count(*) FROM xiangxi WHERE conid = 'D1'"), 0);
        QCOMPARE(count(s, "SELECT count(*) FROM xiangxi WHERE conid = 'D2'"), 1);
    }

    // --- through the sale screen ---

    void holdAndRecallThroughTheWindows()
    {
        Store s;
        ScriptedPrompter prompts;
        // The window draws its first serial from an empty store, which is expected to be 00000001.
        TfrmMain w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QString first = w.CurLsdh;
        QCOMPARE(first, QString("00000001"));
        w.MberID = "8001";
        w.MberName = "张三";
        w.sale->append(line("6901", "可乐", 3, 2, 2.5, 5));
        w.sale->append(line("6902", "面包", 4.5, 1, 0, 4.5));
        w.JisuanZje();
        // Zje is set after JisuanZje so the hold stores 9 as ssje. ysje still comes from the
        // lines' je: 5 + 4.5 = 9.5.
        w.Zje = 9; // whole-order discount
        w.lblZje->setText("9元");
        pressOnSaleScreen(w, Qt::Key_F9);
        QCOMPARE(prompts.texts(), QStringList{"挂单成功！"});
        QCOMPARE(prompts.shown.last().icon, MsgIcon::Info);
        // A successful hold moves the screen to the next serial, empties the sale list and resets
        // the member label.
        QCOMPARE(w.CurLsdh, QString("00000002"));
        QCOMPARE(w.lblLsdh->text(), QString("00000002"));
        QCOMPARE(w.sale->count(), 0);
        QCOMPARE(w.lblMberID->text(), QString("无"));
        QCOMPARE(s.value("SELECT ssje FROM con WHERE conid = :c", {{":c", first}}).toDouble(), 9.0);
        QCOMPARE(s.value("SELECT ysje FROM con WHERE conid = :c", {{":c", first}}).toDouble(), 9.5);

        // Something else on the screen is dropped by the recall without a question.
        w.sale->append(line("7000", "其他", 1, 1, 0, 1));
        // The new line and the "abc" in the entry box must not block the recall. The recall
        // replaces the line silently and leaves editID's text alone.
        w.JisuanZje();
        w.editID->setText("abc");
        prompts.clear();
        QStringList listed;
        prompts.dialogs << [&](QDialog* d) {
            auto* q = qobject_cast<TfrmQudan*>(d);
            QVERIFY(q);
            QCOMPARE(q->windowTitle(), QString("取单"));
            QCOMPARE(q->lvwTb->topLevelItemCount(), 1);
            // The single row's first five columns are conid, ssje, mberid, mbername and czy. The
            // QCOMPARE after the dialog closes checks them against the held head.
            for (int c = 0; c < 5; ++c) listed << q->lvwTb->topLevelItem(0)->text(c);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(q->lvwTb));
            QTest::keyClick(q->lvwTb, Qt::Key_Down);
            // Down on the list both selects the row and copies its serial into editInput.
            QCOMPARE(q->editInput->text(), first);
            QTest::keyClick(q->lvwTb, Qt::Key_Return);
        };
        pressOnSaleScreen(w, Qt::Key_F10);
        QCOMPARE(prompts.texts(), QStringList());
        // The list shows the head's ssje of 9, not ysje.
        QCOMPARE(listed, (QStringList{first, "9", "8001", "张三", "Admin"}));
        QCOMPARE(w.CurLsdh, first);
        QCOMPARE(w.lblLsdh->text(), first);
        QCOMPARE(w.Zje, 9.0);
        QCOMPARE(w.Ysje, 9.5);
        QCOMPARE(w.lblZje->text(), QString("9元"));
        QCOMPARE(w.MberID, QString("8001"));
        QCOMPARE(w.MberName, QString("张三"));
        QCOMPARE(w.lblMberID->text(), QString("8001"));
        // The recall restores serial, totals and member, but leaves the entry box text untouched.
        QCOMPARE(w.editID->text(), QString("abc"));
        QCOMPARE(w.sale->count(), 2);
        QCOMPARE(w.sale->line(0).cell(SaleListModel::ColAmount), QString("5"));
        QCOMPARE(w.sale->line(1).cell(SaleListModel::ColName), QString("面包"));
        // The recalled order is still held: the checkout finds it with st 0 and settles it.
        QCOMPARE(s.value("SELECT st FROM con WHERE conid = :c", {{":c", first}}).toInt(), 0);

        // Held again with one line less: the same serial, its member kept.
        w.sale->removeAt(1);
        // One line is removed and totals are recomputed. The hold below then runs under the
        // recalled serial, so it replaces that order rather than creating a new one.
        w.JisuanZje();
        prompts.clear();
        // The button slot is called directly here instead of pressing F9.
        w.btnGuadanClick();
        QCOMPARE(prompts.texts(), QStringList{"挂单成功！"});
        QCOMPARE(s.value("SELECT count(*) FROM con").toInt(), 1);
        QCOMPARE(s.value("SELECT count(*) FROM xiangxi WHERE conid = :c", {{":c", first}}).toInt(), 1);
        QCOMPARE(s.value("SELECT mberid FROM con").toString(), QString("8001"));
        // ssje becomes 5, the je of the one remaining line. The hold does not keep the 9 from
        // before.
        QCOMPARE(s.value("SELECT ssje FROM con").toDouble(), 5.0);
        // After the re-hold the screen draws 00000003, so the recalled serial is not reused.
        QCOMPARE(w.CurLsdh, QString("00000003"));

        // Settled meanwhile (another till): the recall refuses it, the screen stays.
        s.exec("UPDATE con SET st = 1");
        s.exec("UPDATE xiangxi SET st = 1");
        prompts.clear();
        prompts.dialogs << [&](QDialog* d) {
            auto* q = qobject_cast<TfrmQudan*>(d);
            // The settled order is gone from the list. Its serial is typed by hand, which yields
            // the warning, and the screen keeps 00000003 and an empty sale.
            QCOMPARE(q->lvwTb->topLevelItemCount(), 0);
            q->editInput->setFocus();
            QTest::keyClicks(q->editInput, first);
            QTest::keyClick(q->editInput, Qt::Key_Return);
        };
        w.btnQudanClick();
        QCOMPARE(prompts.texts(), QStringList{"指定的流水单号不存在！"});
        QCOMPARE(prompts.shown.last().icon, MsgIcon::Warn);
        QCOMPARE(w.CurLsdh, QString("00000003"));
        QCOMPARE(w.sale->count(), 0);

        // Holding a settled serial is refused and writes nothing.
        w.CurLsdh = first;
        w.sale->append(line("1", "a", 1, 1, 0, 1));
        w.JisuanZje();
        prompts.clear();
        w.btnGuadanClick();
        // The refusal writes nothing: xiangxi keeps its one row, and the screen keeps its line.
        QCOMPARE(prompts.texts(), QStringList{"此单已经结账！"});
        QCOMPARE(s.value("SELECT count(*) FROM xiangxi").toInt(), 1);
        QCOMPARE(w.sale->count(), 1);
    }

    // A held order keeps the amount charged in whole cents, half up on the decimal value, and a
    // recall charges whole cents whatever figure the head holds.
    void halfCentTotalsHeldAndRecalled()
    {
        Store s;
        // H1 is written by hand with a head ssje of 1.615, a value holdOrder itself would not
        // store. This shows that a recall rounds whatever figure the head holds.
        s.exec("INSERT INTO con (conid, xjfk, ylfk, czfk, mberid, mbername, czy, createtime, ysje, ssje, st) "
               "VALUES ('H1', 0, 0, 0, '', '', 'Admin', '2024-05-01 09:00:00', 1.615, 1.615, 0)");
        s.exec("INSERT INTO xiangxi (conid, spid, spmc, dj, sl, zk, hyj, je, st, czy, createtime) "
               "VALUES ('H1', '4', '酸奶', 1.7, 1, 100, 0, 1.615, 0, 'Admin', '2024-05-01 09:00:00')");
        QCOMPARE(holdOrder(s.db(), order("H2", {line("3", "铅笔", 2.675, 1, 0, 2.675)}, "2024-05-01 09:30:00")),
                 HoldResult::Held);
        // 2.675 is held as ssje 2.68, rounded half up in cents, while ysje keeps the full 2.675.
        QCOMPARE(s.value("SELECT ssje FROM con WHERE conid = 'H2'").toDouble(), 2.68);
        QCOMPARE(s.value("SELECT ysje FROM con WHERE conid = 'H2'").toDouble(), 2.675);

        ScriptedPrompter prompts;
        TfrmMain w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QString held = w.CurLsdh;
        // A je of 5.225 on screen is held as ssje 5.23, with ysje 5.225.
        holdOnScreen(w, line("1", "橙汁", 5.5, 1, 0, 5.225)); // a member at 95%
        QCOMPARE(prompts.texts(), QStringList{"挂单成功！"});
        QCOMPARE(s.value("SELECT ssje FROM con WHERE conid = :c", {{":c", held}}).toDouble(), 5.23);
        QCOMPARE(s.value("SELECT ysje FROM con WHERE conid = :c", {{":c", held}}).toDouble(), 5.225);

        QStringList listed;
        // Each pair is a serial to recall and the figure expected on screen: 1.615 shows as 1.62,
        // 2.675 as 2.68 and 5.225 as 5.23.
        const QList<std::pair<QString, QString>> recalls = {{"H1", "1.62"}, {"H2", "2.68"}, {held, "5.23"}};
        for (const auto& [serial, figure] : recalls) {
            // The lambda captures serial by reference. It runs inside the pressOnSaleScreen call
            // of the same iteration, while the binding is still alive.
            prompts.dialogs << [&](QDialog* d) {
                auto* q = qobject_cast<TfrmQudan*>(d);
                QVERIFY(q);
                // The list is captured only on the first recall. Recalling does not remove an
                // order from the held list, so all three rows are present then.
                if (listed.isEmpty())
                    for (int i = 0; i < q->lvwTb->topLevelItemCount(); ++i)
                        listed << q->lvwTb->topLevelItem(i)->text(0) + " " + q->lvwTb->topLevelItem(i)->text(1);
                q->editInput->setFocus();
                q->editInput->clear();
                QTest::keyClicks(q->editInput, serial);
                QTest::keyClick(q->editInput, Qt::Key_Return);
            };
            pressOnSaleScreen(w, Qt::Key_F10);
            QCOMPARE(w.CurLsdh, serial);
            // Zje must equal the rounded figure exactly, not the raw head value.
            QCOMPARE(w.Zje, toDouble(figure).value());
            QCOMPARE(w.lblZje->text(), figure + "元");
        }
        // The list's second column shows the same cent-rounded figure as the screen.
        QCOMPARE(listed, (QStringList{"H1 1.62", "H2 2.68", held + " 5.23"}));
        QCOMPARE(prompts.texts(), QStringList{"挂单成功！"});
    }

    void emptyOrderHoldAsksFirst()
    {
        Store s;
        ScriptedPrompter prompts;
        TfrmMain w;
        // The first answer to the empty-order question is no, so nothing is written.
        prompts.answers << false;
        w.btnGuadanClick();
        QCOMPARE(prompts.texts(), QStringList{"当前单没有任何内容，您确实要挂一个空单吗？"});
        QCOMPARE(prompts.shown.first().caption, QString("提示"));
        QCOMPARE(s.value("SELECT count(*) FROM con").toInt(), 0);
        prompts.clear();
        // With yes, an empty head is held with no lines, and the screen moves on to a new serial.
        prompts.answers << true;
        const QString serial = w.CurLsdh;
        w.btnGuadanClick();
        QCOMPARE(prompts.texts(), (QStringList{"当前单没有任何内容，您确实要挂一个空单吗？", "挂单成功！"}));
        QCOMPARE(s.value("SELECT conid FROM con").toString(), serial);
        QCOMPARE(s.value("SELECT count(*) FROM xiangxi").toInt(), 0);
        QVERIFY(w.CurLsdh != serial);
    }

    void recallDialogDeletes()
    {
        Store s;
        holdOrder(s.db(), order("00000090", {line("1", "a", 1, 1, 0, 1)}, "2024-05-01 09:00:00"));
        holdOrder(s.db(), order("00000091", {line("2", "b", 2, 1, 0, 2)}, "2024-05-01 09:10:00"));
        // 00000092 has a head with st 1 and no lines. It is settled, so the dialog lists only the
        // two held orders.
        s.exec("INSERT INTO con (conid, st) VALUES ('00000092', 1)");
        ScriptedPrompter prompts;
        TfrmMain w;
        QStringList after;
        prompts.dialogs << [&](QDialog* d) {
            auto* q = qobject_cast<TfrmQudan*>(d);
            QCOMPARE(q->lvwTb->topLevelItemCount(), 2);
            q->editInput->setFocus();
            // Empty box.
            QTest::keyClick(q->editInput, Qt::Key_Delete);
            // A settled order is not a held order.
            QTest::keyClicks(q->editInput, " 00000092 ");
            // The typed serial is trimmed to 00000092. After the not-found message it stays in the
            // box, selected, ready to be overwritten.
            QTest::keyClick(q->editInput, Qt::Key_Delete);
            QCOMPARE(q->editInput->text(), QString("00000092"));
            QCOMPARE(q->editInput->selectedText(), QString("00000092"));
            // Typed and deleted with the Delete key, the dialog stays open.
            q->editInput->setText("00000091");
            QTest::keyClick(q->editInput, Qt::Key_Delete);
            QVERIFY(q->isVisible());
            // A successful delete clears the box, keeps the dialog open and refreshes the list,
            // leaving 00000090.
            QCOMPARE(q->editInput->text(), QString());
            for (int i = 0; i < q->lvwTb->topLevelItemCount(); ++i) after << q->lvwTb->topLevelItem(i)->text(0);
            QTest::keyClick(q->editInput, Qt::Key_Escape);
        };
        const QString serial = w.CurLsdh;
        w.btnQudanClick();
        QCOMPARE(prompts.texts(), (QStringList{"请您指定流水号！", "您输入的流水号不存在！", "挂单记录删除成功！"}));
        QCOMPARE(prompts.shown.at(2).icon, MsgIcon::Info);
        QCOMPARE(after, QStringList{"00000090"});
        // The delete removed 00000091's head and line. The settled head and 00000090's line
        // remain.
        QCOMPARE(s.value("SELECT count(*) FROM con").toInt(), 2);
        QCOMPARE(s.value("SELECT count(*) FROM xiangxi").toInt(), 1);
        QCOMPARE(w.CurLsdh, serial); // cancelled: screen unchanged
    }

    // After a deletion in the recall list, the row shown selected is the one Enter recalls.
    void recallListAfterDelete()
    {
        Store s;
        ScriptedPrompter prompts;
        std::unique_ptr<TfrmMain> w;
        showSaleScreen(w);
        // Three holds on screen use serials 00000001 to 00000003 in turn, which leaves 00000004 on
        // the screen.
        for (int i = 1; i <= 3; ++i) holdOnScreen(*w, line(QString::number(i), "货", i, 1, 0, i));
        QCOMPARE(prompts.texts(), QStringList(3, "挂单成功！"));
        QCOMPARE(w->CurLsdh, QString("00000004"));

        // F10, Down, Delete, the message answered, then Enter.
        QString shownSelected, box;
        prompts.clear();
        prompts.dialogs << [&](QDialog* d) {
            auto* q = qobject_cast<TfrmQudan*>(d);
            QVERIFY(q);
            // Down selects the top row, the oldest hold, 00000001, and puts it in the box.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(q->editInput->text(), QString("00000001"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            QCOMPARE(q->lvwTb->topLevelItemCount(), 2);
            const QList<QTreeWidgetItem*> sel = q->lvwTb->selectedItems();
            // Whether a row is selected after the delete is read rather than assumed. The check
            // only requires that the selected row and the box agree.
            shownSelected = sel.isEmpty() ? QString() : sel.first()->text(0);
            box = q->editInput->text();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        pressOnSaleScreen(*w, Qt::Key_F10);
        QCOMPARE(prompts.texts(), QStringList{"挂单记录删除成功！"});
        QCOMPARE(shownSelected, box);
        // With no row selected, Enter recalls nothing: the screen keeps 00000004 and an empty
        // sale. Otherwise the selected serial is recalled with its one line.
        QCOMPARE(w->CurLsdh, shownSelected.isEmpty() ? QString("00000004") : shownSelected);
        QCOMPARE(w->sale->count(), shownSelected.isEmpty() ? 0 : 1);

        // Down after a deletion selects a row again, and Enter recalls exactly that one.
        prompts.clear();
        prompts.dialogs << [&](QDialog* d) {
            auto* q = qobject_cast<TfrmQudan*>(d);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            // One held order remains after the second delete. Down selects it, and the box must
            // show the same serial.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            const QList<QTreeWidgetItem*> sel = q->lvwTb->selectedItems();
            QCOMPARE(sel.size(), 1);
            shownSelected = sel.first()->text(0);
            QCOMPARE(q->editInput->text(), shownSelected);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        pressOnSaleScreen(*w, Qt::Key_F10);
        QCOMPARE(prompts.texts(), QStringList{"挂单记录删除成功！"});
        QCOMPARE(w->CurLsdh, shownSelected);
        // Recalls leave orders held, so the count reflects the two deletes only: 3 - 2 = 1.
        QCOMPARE(listHeldOrders(s.db()).size(), 1);
        QCOMPARE(w->sale->count(), 1);
        w->hide();
    }

    // A held order recalled on two tills and settled on the first: the second is refused (at F5 or
    // at F9), and clearing its screen, refused or not, then gives it a fresh serial number, under
    // which it sells on at the first F5. No serial number is drawn twice and nothing of the first
    // till's order changes.
    void recalledOnTwoTillsSettledOnOne_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused at checkout") << int(Qt::Key_F5) << "此单已结账！";
        QTest::newRow("refused at hold") << int(Qt::Key_F9) << "此单已经结账！";
        QTest::newRow("cleared before any refusal") << int(Qt::Key_F11) << "";
    }
    void recalledOnTwoTillsSettledOnOne()
    {
        QFETCH(int, key);
        QFETCH(QString, message);
        Store s;
        s.exec("INSERT INTO sp (id, spmc, sj, hyj, kc, booljf, sc) VALUES ('6901', '可乐', 3, 3, 100, 0, 0)");
        // The counter at 4 makes the next draw 00000005. Each later draw moves it on by one.
        SetSysinfo("lsh", "4");
        // Till 1 on a connection of its own, through the units its windows call; it holds 00000005.
        const QSqlDatabase till1 = openDb("till1", s.dir() + "/" + kStoreFile);
        const QString held = drawNextLsdh(till1);
        QCOMPARE(held, QString("00000005"));
        QCOMPARE(holdOrder(till1, order(held, {line("6901", "可乐", 3, 2, 3, 6)})), HoldResult::Held);

        // Till 2, the sale screen, starts (00000006) and recalls the held order.
        ScriptedPrompter prompts;
        std::unique_ptr<TfrmMain> w;
        showSaleScreen(w);
        // The screen draws 00000006, after the 00000005 taken by till 1.
        QCOMPARE(w->CurLsdh, QString("00000006"));
        prompts.dialogs << [](QDialog*) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        pressOnSaleScreen(*w, Qt::Key_F10);
        QCOMPARE(w->CurLsdh, held);
        QCOMPARE(w->sale->count(), 1);

        // Till 1 recalls it as well, settles it and draws its next number.
        const std::optional<HeldOrder> atTill1 = loadHeldOrder(till1, held);
        QVERIFY(atTill1);
        // The checkout copies the held lines and charges 6 with 10 cash, settling 00000005 on till
        // 1.
        CheckoutOrder c;
        c.lsdh = held;
        c.lines = atTill1->lines;
        c.zje = c.ysje = 6;
        c.cash = 10;
        c.czy = "Admin";
        c.kcbz = "no";
        QVERIFY(settleOrder(till1, c).ok());
        // Till 1's next draw takes 00000007, so till 2's clear below must get 00000008.
        QCOMPARE(drawNextLsdh(till1), QString("00000007"));
        // The snapshot is taken right after settlement. At the end it proves that till 2 changed
        // none of the settled order's rows.
        const QString settled = orderRows(s, held);

        // Till 2 is refused; the screen stays as it was.
        prompts.clear();
        // At F5 the payment dialog stays open after its own F5 because the order is already
        // settled. Escape closes it, and the refusal message is checked after the key returns.
        if (key == Qt::Key_F5)
            prompts.dialogs << [](QDialog* d) {
                auto* dlg = qobject_cast<TfrmJiezhang*>(d);
                QVERIFY(dlg);
                QTest::keyClicks(dlg->editXj, "10");
                QTest::keyClick(dlg->editXj, Qt::Key_F5);
                QVERIFY(dlg->isVisible());
                QTest::keyClick(dlg->editXj, Qt::Key_Escape);
            };
        // The F11 row skips any refusal and goes straight to the clear.
        if (key != Qt::Key_F11) {
            pressOnSaleScreen(*w, Qt::Key(key));
            QCOMPARE(prompts.texts(), QStringList{message});
            QCOMPARE(w->CurLsdh, held);
            QCOMPARE(w->sale->count(), 1);
        }

        // F11 clears the screen and draws the next number; a second F11 keeps it.
        prompts.clear();
        pressOnSaleScreen(*w, Qt::Key_F11);
        // The clear draws the next free serial, 00000008, and shows 0.00 as the total.
        QCOMPARE(w->CurLsdh, QString("00000008"));
        QCOMPARE(w->lblLsdh->text(), QString("00000008"));
        QCOMPARE(w->sale->count(), 0);
        QCOMPARE(w->lblZje->text(), QString("0.00元"));
        // A second clear with nothing recalled does not draw again.
        pressOnSaleScreen(*w, Qt::Key_F11);
        QCOMPARE(w->CurLsdh, QString("00000008"));

        // Till 2 sells on.
        w->sale->append(line("6901", "可乐", 3, 1, 3, 3));
        w->JisuanZje();
        prompts.dialogs << [](QDialog* d) {
            auto* dlg = qobject_cast<TfrmJiezhang*>(d);
            QTest::keyClicks(dlg->editXj, "5");
            QTest::keyClick(dlg->editXj, Qt::Key_F5);
        };
        pressOnSaleScreen(*w, Qt::Key_F5);
        QCOMPARE(prompts.texts(), QStringList());
        // The sale settles under 00000008 and the screen moves to 00000009, leaving the counter at
        // 9.
        QCOMPARE(w->LastLsdh, QString("00000008"));
        QCOMPARE(w->CurLsdh, QString("00000009"));
        QCOMPARE(s.value("SELECT group_concat(conid || ':' || st) FROM (SELECT conid, st FROM con ORDER BY conid)")
                     .toString(),
                 QString("00000005:1,00000008:1"));
        QCOMPARE(GetSysinfo("lsh"), QString("9"));
        QCOMPARE(orderRows(s, held), settled);
        // 100 - 97 = 3: two units settled on till 1 and one sold on till 2.
        QCOMPARE(s.value("SELECT kc FROM sp").toDouble(), 97.0);
        w->hide();
    }

    // A recalled order cleared from the screen (F11, or the member card's reset) stays held as it was
    // stored, and what is sold or held next has a serial number of its own. Without a clear the next
    // checkout settles the recalled order and the next hold holds it again.
    void clearOfARecalledOrderLeavesItHeld_data()
    {
        QTest::addColumn<QString>("clearBy");
        QTest::addColumn<int>("finish");
        // Each way of clearing, or not clearing, is paired with both ways of finishing: paying or
        // holding.
        for (const char* clearBy : {"no clear", "F11", "member card"}) {
            QTest::addRow("%s, then paid", clearBy) << QString(clearBy) << int(Qt::Key_F5);
            QTest::addRow("%s, then held", clearBy) << QString(clearBy) << int(Qt::Key_F9);
        }
    }
    void clearOfARecalledOrderLeavesItHeld()
    {
        QFETCH(QString, clearBy);
        QFETCH(int, finish);
        // Both F11 and the member card count as a clear. Only "no clear" leaves the recalled order
        // on the screen.
        const bool cleared = clearBy != "no clear";
        Store s;
        s.exec("INSERT INTO sp (id, spmc, sj, hyj, kc) VALUES ('6921', '薯片', 6.5, 6.5, 50), "
               "('6922', '饼干', 4, 4, 50), ('6923', '矿泉水', 2, 2, 50)");
        s.exec("INSERT INTO mber (id, mbername) VALUES ('8001', '张三')");
        // With the counter at 5 the screen starts on 00000006. The hold moves it to 00000007, and
        // a clear after the recall draws 00000008.
        SetSysinfo("lsh", "5");
        ScriptedPrompter prompts;
        std::unique_ptr<TfrmMain> w;
        showSaleScreen(w);
        QCOMPARE(w->CurLsdh, QString("00000006"));
        scan(*w, "6921");
        scan(*w, "6922");
        pressOnSaleScreen(*w, Qt::Key_F9);
        QCOMPARE(prompts.texts(), QStringList{"挂单成功！"});
        QCOMPARE(w->CurLsdh, QString("00000007"));
        // The snapshot of the parked order is compared after the clear and after the finish, to
        // show both left it untouched.
        const QString parked = orderRows(s, "00000006");

        recallFirst(*w, prompts);
        QCOMPARE(w->CurLsdh, QString("00000006"));
        QCOMPARE(w->sale->count(), 2);

        prompts.clear();
        if (clearBy == "F11") {
            pressOnSaleScreen(*w, Qt::Key_F11);
        } else if (clearBy == "member card") {
            // The yes answer accepts the reset question that F4 asks before the card can be
            // entered. The queued dialog then receives member 8001.
            prompts.answers << true;
            prompts.dialogs << [](QDialog* d) {
                auto* dlg = qobject_cast<TfrmInputStr*>(d);
                QVERIFY(dlg);
                QTest::keyClicks(dlg->editInput, "8001");
                QTest::keyClick(dlg->editInput, Qt::Key_Return);
            };
            pressOnSaleScreen(*w, Qt::Key_F4);
            QCOMPARE(prompts.texts(), QStringList{"刷入会员卡前需要重置当前消费单信息，是否继续？"});
            QCOMPARE(w->lblMberID->text(), QString("8001"));
        }
        if (cleared) {
            // A fresh number, drawn once, on the screen; the parked order as it was stored.
            QCOMPARE(w->sale->count(), 0);
            QCOMPARE(w->CurLsdh, QString("00000008"));
            QCOMPARE(w->lblLsdh->text(), QString("00000008"));
            // The counter reads 8, so the clear drew exactly once.
            QCOMPARE(GetSysinfo("lsh"), QString("8"));
            if (clearBy == "F11") { // a second clear keeps that number
                pressOnSaleScreen(*w, Qt::Key_F11);
                QCOMPARE(w->CurLsdh, QString("00000008"));
            }
            QCOMPARE(orderRows(s, "00000006"), parked);
        }

        scan(*w, "6923");
        prompts.clear();
        if (finish == Qt::Key_F5) payCash(*w, prompts, "50");
        else pressOnSaleScreen(*w, Qt::Key_F9);
        QCOMPARE(prompts.texts(), finish == Qt::Key_F5 ? QStringList() : QStringList{"挂单成功！"});
        // Paying leaves st 1 on the finished order, and holding leaves st 0.
        const QString st = finish == Qt::Key_F5 ? "1" : "0";
        if (cleared) {
            QCOMPARE(orderRows(s, "00000006"), parked);
            // After a clear, 00000006 keeps only its two parked lines, still held. 6923 goes to
            // 00000008, which carries 8001 only when the card made the clear.
            QCOMPARE(linesOf(s, "00000006"), QString("6921,6922|st=0"));
            QCOMPARE(linesOf(s, "00000008"), "6923|st=" + st);
            QCOMPARE(s.value("SELECT mberid FROM con WHERE conid = '00000008'").toString(),
                     clearBy == "member card" ? QString("8001") : QString());
            QCOMPARE(w->CurLsdh, QString("00000009"));
            // Still held: the recall list offers it with its lines.
            const std::optional<HeldOrder> again = loadHeldOrder(s.db(), "00000006");
            QVERIFY(again);
            QCOMPARE(again->lines.size(), 2);
        } else {
            // Without a clear, 6923 joins the recalled order itself, so con keeps one head and the
            // screen moves to 00000008.
            QCOMPARE(linesOf(s, "00000006"), "6921,6922,6923|st=" + st);
            QCOMPARE(s.value("SELECT count(*) FROM con").toInt(), 1);
            QCOMPARE(w->CurLsdh, QString("00000008"));
        }
        if (finish == Qt::Key_F5) {
            // LastLsdh is the serial just paid. Stock for 6921, 6922 and 6923 drops only for goods
            // actually sold, so the parked pair stays at 50 after a clear.
            QCOMPARE(w->LastLsdh, cleared ? QString("00000008") : QString("00000006"));
            // Stock follows what was sold: the parked goods only when they were sold.
            QCOMPARE(s.value("SELECT group_concat(printf('%g', kc)) FROM (SELECT kc FROM sp ORDER BY id)").toString(),
                     cleared ? QString("50,50,49") : QString("49,49,49"));
        }
        w->hide();
    }

    // A clear of a recalled order whose fresh number cannot be drawn leaves the screen without one:
    // nothing is held or sold under the recalled order's number, which stays as it was stored.
    void clearOfARecalledOrderWithoutAFreshNumber()
    {
        Store s;
        ScriptedPrompter prompts;
        std::unique_ptr<TfrmMain> w;
        showSaleScreen(w);
        holdOnScreen(*w, line("6921", "薯片", 6.5, 1, 6.5, 6.5));
        const QString parked = orderRows(s, "00000001");
        recallFirst(*w, prompts);
        QCOMPARE(w->CurLsdh, QString("00000001"));
        // A counter of 'x' makes the next serial draw fail.
        s.exec("UPDATE sysinfo SET keyvalue = 'x' WHERE infokey = 'lsh'");
        prompts.clear();
        pressOnSaleScreen(*w, Qt::Key_F11);
        // The same message is expected both from the failed clear and from the hold attempted
        // afterwards.
        const QString noNumber = "无法生成流水号：流水号计数“x”不是有效的整数，请在后台管理的系统设置中更正。";
        QCOMPARE(prompts.texts(), QStringList{noNumber});
        QCOMPARE(w->lblLsdh->text(), QString("无"));
        QCOMPARE(w->sale->count(), 0);
        w->sale->append(line("6923", "矿泉水", 2, 1, 2, 2));
        w->JisuanZje();
        prompts.clear();
        pressOnSaleScreen(*w, Qt::Key_F9);
        // With no serial on screen, the hold is refused. Nothing goes under 00000001, and con
        // keeps its single head.
        QCOMPARE(prompts.texts(), QStringList{noNumber});
        QCOMPARE(orderRows(s, "00000001"), parked);
        QCOMPARE(s.value("SELECT count(*) FROM con").toInt(), 1);
        // Mended, the hold draws its own number.
        SetSysinfo("lsh", "2");
        prompts.clear();
        pressOnSaleScreen(*w, Qt::Key_F9);
        QCOMPARE(prompts.texts(), QStringList{"挂单成功！"});
        QCOMPARE(linesOf(s, "00000003"), QString("6923|st=0"));
        QCOMPARE(orderRows(s, "00000001"), parked);
        w->hide();
    }

    void doubleClickWithoutSelectionDoesNothing()
    {
        Store s;
        holdOrder(s.db(), order("00000050", {line("1", "a", 1, 1, 0, 1)}));
        ScriptedPrompter prompts;
        TfrmMain w;
        prompts.dialogs << [&](QDialog* d) {
            auto* q = qobject_cast<TfrmQudan*>(d);
            // With no row selected, the double-click does nothing and the dialog stays open.
            q->lvwTbDblClick();
            QVERIFY(q->isVisible());
            // Once row 0 is selected, the double-click recalls 00000050 with its one line.
            q->lvwTb->topLevelItem(0)->setSelected(true);
            q->lvwTbDblClick();
        };
        w.btnQudanClick();
        QCOMPARE(w.CurLsdh, QString("00000050"));
        QCOMPARE(w.sale->count(), 1);
    }
};

// QTEST_MAIN creates the application object the widget tests need and runs every private slot of
// TestHold in turn.
QTEST_MAIN(TestHold)
#include "tst_hold.moc"
