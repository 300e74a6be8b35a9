// The daily report: its sums on a fixture day, and the window with its filters and labels.
#include "DailyReport.h"
#include "DateBox.h"
#include "KeyDriving.h"
#include "Numbers.h"
#include "Rights.h"
#include "Style.h"
#include "TestSupport.h"
#include "UnitMain.h"
#include "UnitRtj.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace korva;
using korva::test::ScriptedPrompter;
using korva::test::Store;

namespace {

// The fixture's day: every order of fixtureDay falls on it except L000, a second before it starts,
// and L006, at the midnight that ends it.
const QDate kDay(2026, 3, 10);

// Inserts one order header into con, with both ysje and ssje set from ssje and an empty member
// name; st is 1 for a settled order and 0 for a held one, which the report leaves out.
void order(const Store& s, const QString& conid, const QString& czy, const QString& time, double ssje, double xjfk,
           double ylfk, double czfk, const QString& mberid, bool settled)
{
    // Values are bound by name, so :s is bound once and fills both amount columns.
    s.exec("INSERT INTO con (conid, xjfk, ylfk, czfk, mberid, mbername, czy, createtime, ysje, ssje, st)"
           " VALUES (:c, :x, :y, :z, :m, '', :czy, :t, :s, :s, :st)",
           {{":c", conid}, {":x", xjfk}, {":y", ylfk}, {":z", czfk}, {":m", mberid}, {":czy", czy}, {":t", time},
            {":s", ssje}, {":st", settled ? 1 : 0}});
}

// Inserts one sale line into xiangxi; the name, unit price, discount and member price are fixed,
// so only sl and je carry the quantities and amounts the report sums.
void line(const Store& s, const QString& conid, const QString& czy, const QString& time, const QString& spid,
          double sl, double je, bool settled)
{
    // A line's st is given separately from its order's, and the fixture keeps the two equal.
    s.exec("INSERT INTO xiangxi (conid, spid, spmc, dj, sl, zk, hyj, je, st, czy, createtime)"
           " VALUES (:c, :id, 'x', 0, :sl, 100, 0, :je, :st, :czy, :t)",
           {{":c", conid}, {":id", spid}, {":sl", sl}, {":je", je}, {":st", settled ? 1 : 0}, {":czy", czy},
            {":t", time}});
}

// One day at the till: cash, card with stored value, a deleted goods at midnight, a held order,
// sales just outside the day, and a return.
void fixtureDay(const Store& s)
{
    // Three operators; '不限' is the same text as the operator box's "all" entry, and 老李 has no
    // orders, so both have rows of their own in the tests.
    s.exec("INSERT INTO czy (czyname, pwd, per) VALUES ('小王', '', '1'), ('老李', '', '1'), ('不限', '', '1')");
    // The cash the tests expect is ssje less ylfk and czfk, not xjfk: L001 holds 20 in xjfk, yet
    // its row shows 9.7 in cash.
    order(s, "L001", "Admin", "2026-03-10 09:15:00", 9.7, 20, 0, 0, "", true);
    line(s, "L001", "Admin", "2026-03-10 09:15:00", "6901234500011", 3, 4.2, true);
    line(s, "L001", "Admin", "2026-03-10 09:15:00", "6901234500028", 2, 5.5, true);
    // Member order: 20 by card plus 10.3 stored value leaves 50 − 20 − 10.3 = 19.7 in cash.
    order(s, "L002", "小王", "2026-03-10 18:30:00", 50, 0, 20, 10.3, "8000001", true);
    line(s, "L002", "小王", "2026-03-10 18:30:00", "6901234500011", 2, 3, true);
    line(s, "L002", "小王", "2026-03-10 18:30:00", "6901234500158", 1, 49.9, true);
    // An order at exactly 00:00:00 counts for that day; its goods number GONE has no goods entry,
    // so the window shows it with a blank name and category.
    order(s, "L005", "小王", "2026-03-10 00:00:00", 12, 0, 12, 0, "", true);
    line(s, "L005", "小王", "2026-03-10 00:00:00", "GONE", 0.5, 12, true);
    // Held (st 0): excluded from every row, sum and count of the expected results.
    order(s, "L003", "Admin", "2026-03-10 12:00:00", 15, 0, 0, 0, "", false);
    line(s, "L003", "Admin", "2026-03-10 12:00:00", "6901234500011", 10, 15, false);
    // A second before the day starts: never in kDay's report.
    order(s, "L000", "Admin", "2026-03-09 23:59:59", 10.5, 10.5, 0, 0, "", true);
    line(s, "L000", "Admin", "2026-03-09 23:59:59", "6901234500011", 7, 10.5, true);
    // Midnight of the next day: outside kDay, but the only order of 2026-03-11.
    order(s, "L006", "Admin", "2026-03-11 00:00:00", 13.5, 13.5, 0, 0, "", true);
    line(s, "L006", "Admin", "2026-03-11 00:00:00", "6901234500011", 9, 13.5, true);
    // A return of one water on L001; the expected sums stay as if it were absent: water totals 3 +
    // 2 = 5 units and 7.2.
    s.exec("INSERT INTO thjl (conid, spid, spmc, dj, sl, zk, hyj, je, czy, createtime)"
           " VALUES ('L001', '6901234500011', '矿泉水', 1.5, 1, 100, 1.2, 1.5, 'Admin', '2026-03-10 10:00:00')");
}

// The texts of every column of one top-level row; the row must exist.
QStringList rowTexts(QTreeWidget* v, int row)
{
    QStringList out;
    for (int c = 0; c < v->columnCount(); ++c) out << v->topLevelItem(row)->text(c);
    return out;
}

// The six figure labels in window order: sales, order count, goods quantity, cash, card, stored
// value.
QStringList labels(const TfrmRtj& w)
{
    return {w.lblXse->text(), w.lblXscs->text(), w.lblXsspsl->text(), w.lblXjsk->text(), w.lblYlzf->text(),
            w.lblHykzf->text()};
}

// The orders and the sales the window shows, and those of the day its box shows, as the report
// of that day has them.
QStringList shownOrders(const TfrmRtj& w)
{
    // Order numbers of the rows shown, then the sales label text.
    QStringList out;
    for (int r = 0; r < w.lvwLsd->topLevelItemCount(); ++r) out << w.lvwLsd->topLevelItem(r)->text(0);
    return out << w.lblXse->text();
}
// The same list rebuilt from the store for the box's date and all operators; with no summary the
// last element is empty, matching the blank label of a day without sales.
QStringList ordersOfTheBoxDay(const TfrmRtj& w)
{
    const RtjReport r = buildDailyReport(storeDb(), w.dtDay->date(), QString());
    QStringList out;
    for (const RtjOrder& o : r.orders) out << o.conid;
    return out << (r.summary ? yuanText(r.summary->xse) : QString());
}

// The daily report over the day's orders, shown at `day`, the cashier logged in, prompts scripted.
struct ReportOnDay {
    Store store{true};
    ScriptedPrompter prompts;
    std::unique_ptr<TfrmRtj> w;
    explicit ReportOnDay(QDate day)
    {
        fixtureDay(store);
        // The logged-in operator is set before the window is built.
        CzyName = "Admin";
        w = std::make_unique<TfrmRtj>();
        w->show();
        // Setting the day is what builds the report shown; the window is already shown at this
        // point.
        w->dtDay->setDate(day);
    }
};

} // namespace

class TestRtj : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test runs as the till.
    void initTestCase() { setAppKind(AppKind::Till); }

    // Expected orders come newest first (L002 18:30, L001 09:15, L005 00:00) and goods in
    // ascending goods number.
    void reportOfTheDay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("czy");
        QTest::addColumn<QStringList>("conids");
        QTest::addColumn<QStringList>("goods"); // spid:sl:je
        QTest::addColumn<int>("ct");             // -1: no summary
        QTest::addColumn<double>("xse");
        QTest::addColumn<double>("yl");
        QTest::addColumn<double>("cz");
        QTest::addColumn<double>("slzj");        // -1: none
        // Sales 9.7 + 50 + 12 = 71.7; card 20 + 12 = 32; stored value 10.3; quantity 5 + 2 + 1 +
        // 0.5 = 8.5; water 4.2 + 3 = 7.2.
        QTest::newRow("all operators") << kDay << "" << QStringList{"L002", "L001", "L005"}
                                       << QStringList{"6901234500011:5:7.2", "6901234500028:2:5.5",
                                                      "6901234500158:1:49.9", "GONE:0.5:12"}
                                       << 3 << 71.7 << 32.0 << 10.3 << 8.5;
        // Only 小王's orders: 50 + 12 = 62, quantity 2 + 1 + 0.5 = 3.5.
        QTest::newRow("one operator") << kDay << "小王" << QStringList{"L002", "L005"}
                                      << QStringList{"6901234500011:2:3", "6901234500158:1:49.9", "GONE:0.5:12"}
                                      << 2 << 62.0 << 32.0 << 10.3 << 3.5;
        // "admin" still finds Admin's order, so the operator is matched regardless of letter case;
        // quantity 3 + 2 = 5.
        QTest::newRow("operator in other case") << kDay << "admin" << QStringList{"L001"}
                                                << QStringList{"6901234500011:3:4.2", "6901234500028:2:5.5"}
                                                << 1 << 9.7 << 0.0 << 0.0 << 5.0;
        // An operator with no orders gets neither a summary nor a quantity total.
        QTest::newRow("operator without sales") << kDay << "老李" << QStringList{} << QStringList{} << -1 << 0.0
                                                << 0.0 << 0.0 << -1.0;
        QTest::newRow("day without sales") << QDate(2026, 3, 12) << "" << QStringList{} << QStringList{} << -1
                                           << 0.0 << 0.0 << 0.0 << -1.0;
        // L006 at 00:00:00 belongs to the day it starts.
        QTest::newRow("next day from midnight") << QDate(2026, 3, 11) << "" << QStringList{"L006"}
                                                << QStringList{"6901234500011:9:13.5"} << 1 << 13.5 << 0.0 << 0.0
                                                << 9.0;
        // A quote in the operator must give an empty report, not a query failure.
        QTest::newRow("quote in operator") << kDay << "o'neil" << QStringList{} << QStringList{} << -1 << 0.0 << 0.0
                                           << 0.0 << -1.0;
    }
    void reportOfTheDay()
    {
        QFETCH(QDate, day);
        QFETCH(QString, czy);
        QFETCH(QStringList, conids);
        QFETCH(QStringList, goods);
        QFETCH(int, ct);
        QFETCH(double, xse);
        QFETCH(double, yl);
        QFETCH(double, cz);
        QFETCH(double, slzj);
        Store store(true);
        fixtureDay(store);
        // The report is built straight from the store, without the window.
        const RtjReport r = buildDailyReport(store.db(), day, czy);
        QStringList gotIds;
        for (const RtjOrder& o : r.orders) gotIds << o.conid;
        QCOMPARE(gotIds, conids);
        QStringList gotGoods;
        // Goods are written as spid:sl:je with QString::arg's default number form, so 7.2 appears
        // as "7.2".
        for (const RtjGoods& g : r.goods) gotGoods << QStringLiteral("%1:%2:%3").arg(g.spid).arg(g.sl).arg(g.je);
        QCOMPARE(gotGoods, goods);
        // A summary exists exactly when the row expects a count.
        QCOMPARE(r.summary.has_value(), ct >= 0);
        if (r.summary) {
            QCOMPARE(r.summary->ct, ct);
            QCOMPARE(r.summary->xse, xse);
            QCOMPARE(r.summary->yl, yl);
            QCOMPARE(r.summary->cz, cz);
        }
        QCOMPARE(r.slzj.has_value(), slzj >= 0);
        if (r.slzj) QCOMPARE(*r.slzj, slzj);
    }

    // Money in the report is whole cents, half up on the decimal value, whatever a head holds:
    // half a cent charged, paid by card or in cash, and the residue of a sum of prices.
    void figuresInWholeCents()
    {
        Store store;
        // Half a cent: 5.225 is expected as 5.23, and 2.675 in the next order as 2.68.
        order(store, "H1", "Admin", "2026-03-10 09:00:00", 5.225, 0, 5.225, 0, "", true);
        order(store, "H2", "Admin", "2026-03-10 10:00:00", 2.675, 5, 0, 0, "", true);
        // 1.1 + 2.2 is not exactly 3.3 in binary, yet the row expects "3.3".
        order(store, "H3", "Admin", "2026-03-10 11:00:00", 1.1 + 2.2, 0, 3.3, 0, "", true);
        // Each summary figure is rounded from its raw sum: sales 5.225 + 2.675 + 3.3 = 11.20 and
        // card 5.225 + 3.3 = 8.525 → 8.53, so cash 11.20 − 8.53 − 0.00 = 2.67, not H2's own 2.68.
        const RtjReport r = buildDailyReport(store.db(), kDay, "");
        QStringList rows;
        for (const RtjOrder& o : r.orders)
            rows << QStringList{o.conid, numText(o.ssje), numText(o.cash()), numText(o.ylfk), numText(o.czfk)}.join(' ');
        // Rows run newest first: H3 at 11:00, H2, then H1.
        QCOMPARE(rows, (QStringList{"H3 3.3 0 3.3 0", "H2 2.68 2.68 0 0", "H1 5.23 0 5.23 0"}));
        QVERIFY(r.summary);
        QCOMPARE(QStringList({yuanText(r.summary->xse), yuanText(r.summary->cash()), yuanText(r.summary->yl),
                              yuanText(r.summary->cz)}),
                 QStringList({"11.20元", "2.67元", "8.53元", "0.00元"})); // the day's sums, each in whole cents
    }

    void dayFilterUsesTheIndexes()
    {
        Store store;
        for (const char* table : {"con", "xiangxi"}) {
            // SQLite's plan for the same half-open range [day, next day) on createtime plus st =
            // 1, run on each table.
            QSqlQuery q = store.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT count(*) FROM %1"
                                                    " WHERE createtime >= :f AND createtime < :t AND st = 1")
                                         .arg(table),
                                     {{":f", "2026-03-10"}, {":t", "2026-03-11"}});
            QString plan;
            while (q.next()) plan += q.value(3).toString() + '\n';
            // The plan must name the table's createtime index; on failure the whole plan is
            // printed.
            QVERIFY2(plan.contains(QStringLiteral("USING INDEX %1_createtime").arg(table)), qPrintable(plan));
        }
    }

    void windowShowsEveryLabel()
    {
        Store store(true);
        fixtureDay(store);
        ScriptedPrompter prompts;
        TfrmRtj w;
        // Read before the window is shown; the title's repeated 表 is part of the expected text.
        QCOMPARE(w.windowTitle(), QString("日统计表表"));
        // The box opens on the current date.
        QCOMPARE(w.dtDay->date(), QDate::currentDate());
        QStringList czys;
        for (int i = 0; i < w.comCzy->count(); ++i) czys << w.comCzy->itemText(i);
        // The "all" entry comes first, Admin next, then the czy rows in insertion order, so the
        // fixture's own '不限' operator is last, at index 4.
        QCOMPARE(czys, (QStringList{"不限", "Admin", "小王", "老李", "不限"}));
        QCOMPARE(w.comCzy->currentIndex(), 0);
        QCOMPARE(w.pageTj->currentWidget(), w.tbLsd);
        QCOMPARE(w.pageTj->tabText(0), QString("流水单(F8)"));
        QCOMPARE(w.pageTj->tabText(1), QString("商品销售报表(F9)"));
        QCOMPARE((QStringList{w.Label3->text(), w.lblXscsdes->text(), w.Label13->text(), w.Label6->text(),
                              w.Label9->text(), w.Label11->text()}),
                 (QStringList{"本日销售额：", "  销售次数：", "销售商品数量：", "  现金收款：", "  银联支付：",
                              "  会员卡支付："}));
        // Today has no sales: everything blank.
        QCOMPARE(w.lvwLsd->topLevelItemCount(), 0);
        // Before any day is set the list is empty and all six labels are blank.
        QCOMPARE(labels(w), QStringList(6, QString()));

        w.show();
        w.dtDay->setDate(kDay);
        QCOMPARE(w.lvwLsd->topLevelItemCount(), 3);
        // Order columns: number, paid, cash, card, stored value, member card, operator; cash 50 −
        // 20 − 10.3 = 19.7.
        QCOMPARE(rowTexts(w.lvwLsd, 0), (QStringList{"L002", "50", "19.7", "20", "10.3", "8000001", "小王"}));
        QCOMPARE(rowTexts(w.lvwLsd, 1), (QStringList{"L001", "9.7", "9.7", "0", "0", "", "Admin"}));
        QCOMPARE(rowTexts(w.lvwLsd, 2), (QStringList{"L005", "12", "0", "12", "0", "", "小王"}));
        QCOMPARE(w.lvwSp->topLevelItemCount(), 4);
        // Goods columns: number, name, category, quantity, amount; names and categories come from
        // the goods table, not from the line's 'x'.
        QCOMPARE(rowTexts(w.lvwSp, 0), (QStringList{"6901234500011", "矿泉水", "饮料", "5", "7.2"}));
        QCOMPARE(rowTexts(w.lvwSp, 1), (QStringList{"6901234500028", "可乐", "饮料", "2", "5.5"}));
        QCOMPARE(rowTexts(w.lvwSp, 2), (QStringList{"6901234500158", "大米", "粮油", "1", "49.9"}));
        QCOMPARE(rowTexts(w.lvwSp, 3), (QStringList{"GONE", "", "", "0.5", "12"}));
        // Cash 29.40 = 9.7 + 19.7 + 0, which is also 71.70 − 32.00 − 10.30.
        QCOMPARE(labels(w), (QStringList{"71.70元", "3", "8.5", "29.40元", "32.00元", "10.30元"}));

        // F3 and the arrow key pick the next operator; F9 and F8 switch the pages.
        w.activateWindow();
        // Key clicks below go to the focus widget, so the window has to be active first.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.dtDay->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QCOMPARE(QApplication::focusWidget(), w.comCzy);
        // Two steps from index 0: Admin, then 小王; each step rebuilds the report.
        QTest::keyClick(w.comCzy, Qt::Key_Down);
        QTest::keyClick(w.comCzy, Qt::Key_Down);
        QCOMPARE(w.comCzy->currentText(), QString("小王"));
        // 小王 alone: sales 50 + 12, cash 19.7 from L002 only.
        QCOMPARE(labels(w), (QStringList{"62.00元", "2", "3.5", "19.70元", "32.00元", "10.30元"}));
        QCOMPARE(w.lvwLsd->topLevelItemCount(), 2);
        QTest::keyClick(w.comCzy, Qt::Key_F9);
        QCOMPARE(w.pageTj->currentWidget(), w.tabSp);
        QCOMPARE(w.lvwSp->topLevelItemCount(), 3);
        // F8 is sent to the operator box and still switches the page.
        QTest::keyClick(w.comCzy, Qt::Key_F8);
        QCOMPARE(w.pageTj->currentWidget(), w.tbLsd);

        QTest::keyClick(w.comCzy, Qt::Key_Down);
        QCOMPARE(w.comCzy->currentText(), QString("老李"));
        QCOMPARE(w.lvwLsd->topLevelItemCount(), 0);
        QCOMPARE(w.lvwSp->topLevelItemCount(), 0);
        // An operator without sales blanks the list, the goods page and all labels.
        QCOMPARE(labels(w), QStringList(6, QString()));

        // The operator named like the "all" entry shows all operators.
        QTest::keyClick(w.comCzy, Qt::Key_Down);
        QCOMPARE(w.comCzy->currentIndex(), 4);
        // Index 4 is the fixture operator '不限', and its figures equal the "all" entry's.
        QCOMPARE(labels(w), (QStringList{"71.70元", "3", "8.5", "29.40元", "32.00元", "10.30元"}));

        QTest::keyClick(w.comCzy, Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget(), w.dtDay);
        // F4 after F2 shows the calendar; a day picked there rebuilds the report; Esc in the
        // calendar closes only the calendar.
        QTest::keyClick(w.dtDay, Qt::Key_F4);
        QCalendarWidget* calendar = w.dtDay->calendarWidget();
        QVERIFY(calendar->isVisible());
        // The calendar's focus widget receives the keys when it has one; Right moves one day
        // later, to 2026-03-11.
        QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Right);
        QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Return);
        QVERIFY(!calendar->isVisible());
        QCOMPARE(w.dtDay->date(), kDay.addDays(1));
        // 2026-03-11 holds only L006: 13.5 in cash, 9 units.
        QCOMPARE(labels(w), (QStringList{"13.50元", "1", "9", "13.50元", "0.00元", "0.00元"}));
        // A day typed into the calendar is typed into the box.
        QTest::keyClick(w.dtDay, Qt::Key_F4);
        QVERIFY(calendar->isVisible());
        korva::test::typeWhereFocused("20260310");
        QVERIFY(!calendar->isVisible());
        // The typed digits stay unformatted in the box's line edit; the day takes effect only at
        // the Return below.
        QCOMPARE(korva::test::lineOf(w.dtDay)->text(), QString("20260310"));
        QCoreApplication::processEvents(); // (the offscreen platform's late activation of the calendar)
        w.activateWindow();
        // The window is activated again so Return reaches the box.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&w));
        QTest::keyClick(korva::test::keyTarget(), Qt::Key_Return);
        QCOMPARE(w.dtDay->date(), kDay);
        QCOMPARE(labels(w), (QStringList{"71.70元", "3", "8.5", "29.40元", "32.00元", "10.30元"}));
        QTest::keyClick(w.dtDay, Qt::Key_F4);
        QVERIFY(calendar->isVisible());
        QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Escape);
        QVERIFY(!calendar->isVisible());
        // Escape in the calendar leaves the window open.
        QVERIFY(w.isVisible());
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.dtDay->setFocus();
        QTest::keyClick(w.dtDay, Qt::Key_Escape);
        // Escape in the day box rejects and closes the whole window.
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // The whole run raises no message.
        QVERIFY(prompts.shown.isEmpty());
    }

    // The day typed into its box, over the whole text or after a click at a place in it, then Enter,
    // F3 or Tab: the report is that day's, built once the typing ends and never for a day typed
    // halfway; a text that is no date gets the warning, the box keeps its day and the focus, and
    // the report stays the previous day's.
    void dayTyped_data()
    {
        // Offsets 1, 6 and 9 fall in the year, month and day of the "yyyy-MM-dd" text the box
        // shows.
        QTest::addColumn<int>("at"); // where the click falls; -1: select all instead
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QStringList>("conids"); // refused: empty, the previous day's report
        QTest::addColumn<bool>("refused");
        const QStringList day{"L002", "L001", "L005"};
        QTest::newRow("all, Enter") << -1 << "2026-03-10" << "Enter" << day << false;
        QTest::newRow("click on the day, F3") << 9 << "2026-3-11" << "F3" << QStringList{"L006"} << false;
        QTest::newRow("click on the year, two-digit year, Tab") << 1 << "26-3-10" << "Tab" << day << false;
        QTest::newRow("click on the month, digits, Enter") << 6 << "20260310" << "Enter" << day << false;
        // Two digits typed into the day part of 2026-03-12 give 2026-03-10.
        QTest::newRow("the day typed into, F3") << 9 << "10" << "F3" << day << false;
        QTest::newRow("February 30, Enter") << -1 << "2026-02-30" << "Enter" << QStringList{} << true;
        QTest::newRow("month 13, F3") << 6 << "2026-13-10" << "F3" << QStringList{} << true;
        QTest::newRow("nines, Tab") << 1 << "99999999" << "Tab" << QStringList{} << true;
        QTest::newRow("partial, Enter") << 9 << "2026-0" << "Enter" << QStringList{} << true;
        // kInCalendar types into the opened calendar rather than into the box.
        QTest::newRow("into the calendar, Enter") << korva::test::kInCalendar << "20260310" << "Enter" << day << false;
        QTest::newRow("into the calendar, F3") << korva::test::kInCalendar << "2026-3-11" << "F3" << QStringList{"L006"}
                                               << false;
        QTest::newRow("into the calendar, February 30, Enter") << korva::test::kInCalendar << "20260230" << "Enter"
                                                               << QStringList{} << true;
    }
    void dayTyped()
    {
        QFETCH(int, at);
        QFETCH(QString, typed);
        QFETCH(QString, ending);
        QFETCH(QStringList, conids);
        QFETCH(bool, refused);
        // The start day has no sales, so any order shown proves the typed day was built.
        ReportOnDay f(QDate(2026, 3, 12));
        TfrmRtj& w = *f.w;
        ScriptedPrompter& prompts = f.prompts;
        int built = 0;
        // Counts every date change, so a report built halfway through the typing shows up as a
        // non-zero count.
        connect(w.dtDay, &QDateEdit::dateChanged, &w, [&] { ++built; });
        korva::test::typeDate(w.dtDay, at, typed);
        QCOMPARE(built, 0); // nothing built while the day is being typed
        QCOMPARE(w.lvwLsd->topLevelItemCount(), 0);
        // The ending name is turned into its key.
        QTest::keyClick(w.dtDay, ending == "Enter" ? Qt::Key_Return : ending == "F3" ? Qt::Key_F3 : Qt::Key_Tab);
        QCoreApplication::processEvents(); // a warning owed after the focus left comes now
        QStringList shown;
        for (int r = 0; r < w.lvwLsd->topLevelItemCount(); ++r) shown << w.lvwLsd->topLevelItem(r)->text(0);
        QCOMPARE(shown, conids);
        if (refused) {
            // Exactly one warning, worded for the text as typed.
            QCOMPARE(prompts.texts(), QStringList{typedDateWarning(typed, DateForm::Date)});
            QCOMPARE(w.dtDay->date(), QDate(2026, 3, 12));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.dtDay));
            // The start day has no sales, so a refusal leaves every label blank.
            QCOMPARE(labels(w), QStringList(6, QString()));
        } else {
            QCOMPARE(prompts.texts(), QStringList());
            QVERIFY(w.isVisible());
        }
    }

    // The day typed over its box, and the typing ended in a way that leaves the focus in the box: a
    // click on the other page's tab or on a label, F9 or F8 (the pages' keys), the wheel. The report
    // is that of the day the box then shows; a text that is no date gets the warning, and the box
    // and the report keep the previous day.
    void dayTypedThenElsewhere_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("typed");
        for (const char* e : {"tab click", "F9", "F8", "label click", "wheel"})
            for (const char* t : {"2026-03-10", "2026-02-30"}) QTest::addRow("%s, %s", e, t) << e << t;
    }
    void dayTypedThenElsewhere()
    {
        QFETCH(QString, ending);
        QFETCH(QString, typed);
        ReportOnDay f(QDate(2026, 3, 12));
        TfrmRtj& w = *f.w;
        ScriptedPrompter& prompts = f.prompts;
        // For F8 the goods page is shown first, so the key visibly switches back to the orders
        // page.
        if (ending == "F8") w.pageTj->setCurrentWidget(w.tabSp);
        korva::test::typeOver(w.dtDay, typed);
        if (ending == "tab click")
            QTest::mouseClick(w.pageTj->tabBar(), Qt::LeftButton, {}, w.pageTj->tabBar()->tabRect(1).center());
        else if (ending == "F9") QTest::keyClick(w.dtDay, Qt::Key_F9);
        else if (ending == "F8") QTest::keyClick(w.dtDay, Qt::Key_F8);
        else if (ending == "label click") QTest::mouseClick(w.Label3, Qt::LeftButton);
        else korva::test::wheelOver(w.dtDay, 1);
        QCoreApplication::processEvents(); // a warning owed after the click comes now
        // The wheel and a label click leave the page alone; the other endings show the page their
        // key or tab names.
        if (ending != "wheel" && ending != "label click")
            QCOMPARE(w.pageTj->currentWidget(), ending == "F8" ? w.tbLsd : w.tabSp);
        if (typed == "2026-02-30") {
            QCOMPARE(prompts.texts(), QStringList{typedDateWarning(typed, DateForm::Date)});
            QCOMPARE(w.dtDay->date(), QDate(2026, 3, 12));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.dtDay));
        } else {
            QCOMPARE(prompts.texts(), QStringList());
            // (The wheel steps the day taken.)
            QVERIFY(ending == "wheel" ? w.dtDay->date() > QDate(2026, 3, 10) : w.dtDay->date() == QDate(2026, 3, 10));
        }
        // After either outcome the box's text is the shown date in "yyyy-MM-dd", with no refused
        // text left in it.
        QCOMPARE(korva::test::lineOf(w.dtDay)->text(), w.dtDay->date().toString("yyyy-MM-dd"));
        // The window must match a fresh report for the day in the box.
        QCOMPARE(shownOrders(w), ordersOfTheBoxDay(w));
    }

    // After a day refused, the wheel over the box steps its day, and the report follows the box.
    void wheelAfterRefusal()
    {
        ReportOnDay f(kDay);
        TfrmRtj& w = *f.w;
        ScriptedPrompter& prompts = f.prompts;
        // kDay's orders plus its sales label.
        const QStringList day{"L002", "L001", "L005", "71.70元"};
        QCOMPARE(shownOrders(w), day);
        korva::test::typeOver(w.dtDay, "2026-02-30");
        QTest::keyClick(w.dtDay, Qt::Key_Return);
        // Return on the impossible date raises the one warning, and the box and report keep kDay.
        QCOMPARE(prompts.texts(), QStringList{typedDateWarning("2026-02-30", DateForm::Date)});
        QCOMPARE(w.dtDay->date(), kDay);
        QCOMPARE(shownOrders(w), day);
        // One wheel step after the refusal moves the day later, and the report follows it.
        korva::test::wheelOver(w.dtDay, 1);
        QVERIFY(w.dtDay->date() > kDay);
        QCOMPARE(shownOrders(w), ordersOfTheBoxDay(w));
        QVERIFY(shownOrders(w) != day);
        // One step back returns to kDay and its report.
        korva::test::wheelOver(w.dtDay, -1);
        QCOMPARE(w.dtDay->date(), kDay);
        QCOMPARE(shownOrders(w), day);
        // The wheel steps raise no warning beyond the refusal's.
        QCOMPARE(prompts.texts().size(), 1);
    }

    void openedFromTheSaleScreen()
    {
        // No fixture day here, so the report opened on today's date lists no orders.
        Store store(true);
        CzyName = "Admin";
        ScriptedPrompter prompts;
        TfrmMain main;
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        main.editID->setFocus();
        QString title;
        int orders = -1;
        // Runs once when the report dialog opens from the sale screen: records its title and row
        // count, then closes it with Escape.
        prompts.dialogs << [&](QDialog* d) {
            auto* w = qobject_cast<TfrmRtj*>(d);
            QVERIFY(w);
            title = w->windowTitle();
            orders = w->lvwLsd->topLevelItemCount();
            w->activateWindow();
            QTest::keyClick(w, Qt::Key_Escape);
        };
        // Clicking the report button opens the dialog; the queued handler closes it.
        QTest::mouseClick(main.btnRtj, Qt::LeftButton);
        QCOMPARE(prompts.dialogTitles, QStringList{"日统计表表"});
        QCOMPARE(title, QString("日统计表表"));
        QCOMPARE(orders, 0);
        // The handler was used up, so the dialog opened exactly once.
        QVERIFY(prompts.dialogs.isEmpty());
    }
};

// Builds the application and runs every private slot as a test.
QTEST_MAIN(TestRtj)
#include "tst_rtj.moc"
