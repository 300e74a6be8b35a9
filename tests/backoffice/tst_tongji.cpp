// The statistics window on a fixed store of known orders: every tab's rows, totals, bars, pie
// slices and titles; the refusals; purges that never split an order; the single-order delete;
// a purge of a large range while a till sells.
#include "DateBox.h"
#include "KeyDriving.h"
#include "Readability.h"
#include "Rights.h"
#include "StoreInvariants.h"
#include "TestSupport.h"
#include "Workers.h"
#include "backoffice/ExcelExport.h"
#include "backoffice/UnitMain.h"
#include "backoffice/stats/PieChart.h"
#include "backoffice/stats/Tongji.h"
#include "backoffice/stats/UnitTongji.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFile>
#include <QGraphicsTextItem>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

using namespace korva;
using namespace korva::desk;
using namespace korva::test;

namespace {

// Orders over two years: settled and held, three operators, a goods deleted since (D4), an order
// at exactly midnight (L003), lines stamped apart from their head (L002's after it, L003's before).
void buildFixedStore(const QSqlDatabase& db)
{
    sqlExec(db, "INSERT INTO czy (czyname, pwd, per) VALUES ('甲', '', '11111111111'), ('乙', '', '11111111111')");
    sqlExec(db, "INSERT INTO splb (lbmc) VALUES ('饮料'), ('零食'), ('粮油')");
    sqlExec(db, "INSERT INTO sp (id, spmc, splb, jj, sj) VALUES ('A1', '可乐', '饮料', 2, 3), "
                "('B2', '薯片', '零食', 3.5, 5.5), ('C3', '大米', '粮油', 40, 49.9)");
    struct Head { const char *conid, *czy, *at; double ssje; int st; const char *mberid, *mbername; };
    const Head heads[] = {
        {"L001", "甲", "2024-11-05 10:00:00", 11.5, 1, "", ""},
        {"L002", "乙", "2024-12-31 23:59:59", 49.9, 1, "", ""},
        {"L003", "甲", "2025-01-01 00:00:00", 8.5, 1, "M1", "张三"},
        {"L004", "乙", "2025-01-15 12:30:00", 30, 0, "", ""},
        {"L005", "甲", "2025-01-15 18:00:00", 18.2, 1, "", ""},
        {"L006", "乙", "2025-03-10 09:00:00", 102.8, 1, "", ""},
        {"L007", "Admin", "2025-03-10 20:15:00", 0.1, 1, "", ""},
        {"L008", "Admin", "2025-03-10 21:00:00", 0.2, 1, "", ""},
    };
    for (const Head& h : heads)
        sqlExec(db, "INSERT INTO con (conid, xjfk, mberid, mbername, czy, createtime, ysje, ssje, st) "
                    "VALUES (:c, :p, :m, :mn, :z, :t, :s, :s, :st)",
                {{":c", h.conid}, {":p", h.st ? h.ssje : 0.0}, {":m", h.mberid}, {":mn", h.mbername}, {":z", h.czy},
                 {":t", h.at}, {":s", h.ssje}, {":st", h.st}});
    struct Line { const char *conid, *spid, *spmc; double sl, je; int st; const char *czy, *at; };
    const Line lines[] = {
        {"L001", "A1", "可乐", 2, 6.0, 1, "甲", "2024-11-05 10:00:00"},
        {"L001", "B2", "薯片", 1, 5.5, 1, "甲", "2024-11-05 10:00:00"},
        {"L002", "C3", "大米", 1, 49.9, 1, "乙", "2025-01-01 00:00:02"},
        {"L003", "A1", "可乐", 3, 9.0, 1, "甲", "2024-12-31 23:50:00"},
        {"L004", "A1", "可乐", 10, 30, 0, "乙", "2025-01-15 12:30:00"},
        {"L005", "D4", "旧货", 2, 7.2, 1, "甲", "2025-01-15 18:00:00"},
        {"L005", "B2", "薯片", 2, 11.0, 1, "甲", "2025-01-15 18:00:00"},
        {"L006", "C3", "大米", 2, 99.8, 1, "乙", "2025-03-10 09:00:00"},
        {"L006", "A1", "可乐", 1, 3.0, 1, "乙", "2025-03-10 09:00:00"},
        {"L007", "B2", "薯片", 1, 0.1, 1, "Admin", "2025-03-10 20:15:00"},
        {"L008", "B2", "薯片", 1, 0.2, 1, "Admin", "2025-03-10 21:00:00"},
    };
    for (const Line& l : lines)
        sqlExec(db, "INSERT INTO xiangxi (conid, spid, spmc, dj, sl, je, st, czy, createtime) "
                    "VALUES (:c, :g, :n, :d, :q, :j, :st, :z, :t)",
                {{":c", l.conid}, {":g", l.spid}, {":n", l.spmc}, {":d", l.je / l.sl}, {":q", l.sl}, {":j", l.je},
                 {":st", l.st}, {":z", l.czy}, {":t", l.at}});
    // Return records: of L001 after its order's year, of L003 stamped before its order, of L006.
    sqlExec(db, "INSERT INTO thjl (conid, spid, spmc, sl, je, czy, createtime) VALUES "
                "('L001', 'A1', '可乐', 1, 3, '甲', '2025-01-02 09:00:00'), "
                "('L003', 'A1', '可乐', 1, 3, '甲', '2024-12-31 23:55:00'), "
                "('L006', 'A1', '可乐', 1, 3, '乙', '2025-03-11 10:00:00')");
}

QStringList column(const QSqlDatabase& db, const QString& sql)
{
    QStringList out;
    QSqlQuery q = sqlExec(db, sql);
    while (q.next()) out << q.value(0).toString();
    return out;
}

// "cell|cell|..." per row of a list.
QStringList rowsOf(const ListModel* m)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->rowAt(r).cells.join('|');
    return out;
}

// "label=value" per bar of a chart, the value as the list would write it.
QStringList barsOf(QChartView* v)
{
    QStringList out;
    const auto series = v->chart()->series();
    if (series.size() != 1) return {QStringLiteral("%1 series").arg(series.size())};
    auto* bars = qobject_cast<QBarSeries*>(series.first());
    if (!bars || bars->barSets().size() != 1) return {"not one bar set"};
    QBarSet* set = bars->barSets().first();
    if (set->color() != QColor(255, 0, 0)) out << "not red";
    QStringList labels;
    for (QAbstractAxis* a : v->chart()->axes(Qt::Horizontal))
        if (auto* c = qobject_cast<QBarCategoryAxis*>(a)) labels = c->categories();
    for (int i = 0; i < set->count(); ++i) out << labels.value(i) + "=" + numText(set->at(i));
    return out;
}

// "label=value" per slice of the pie.
QStringList slicesOf(const PieChart* pie)
{
    QStringList out;
    for (const PieChart::Slice& s : pie->slices()) out << s.label + "=" + numText(s.value);
    return out;
}

// Reads the labels a bar chart has drawn under its bars, as its axis laid them out (a label cut to fit
// shows "…" or a part of itself, so what the chart was asked to show is not what is read): each text
// that is one of `labels` (one per bar, in order) must stand under the middle of its own bar; every
// n-th bar from the first on carries its label, up to the plot's end; n is no greater than the labels
// need to stand apart; and every text of `window` reads. `step` gets n, `turned` whether the labels
// were drawn turned.
void expectBarLabelsRead(QWidget* window, QChartView* v, const QStringList& labels, int* step, bool* turned)
{
    QCoreApplication::processEvents(); // what the chart does once the window has been laid out
    expectReadable(window);
    if (QTest::currentTestFailed()) return;
    QChart* chart = v->chart();
    QAbstractSeries* series = chart->series().value(0);
    QVERIFY(series);
    const int n = int(labels.size());
    const qreal slot = chart->plotArea().width() / n;
    QList<int> labelled;
    qreal across = 0, thickness = 0;
    for (QGraphicsItem* item : v->scene()->items()) {
        auto* t = qgraphicsitem_cast<QGraphicsTextItem*>(item);
        if (!t || !t->isVisible()) continue;
        const int i = int(labels.indexOf(t->toPlainText()));
        if (i < 0) continue;
        const qreal at = t->sceneBoundingRect().center().x();
        const qreal bar = chart->mapToScene(chart->mapToPosition(QPointF(i, 0), series)).x();
        QVERIFY2(std::abs(at - bar) < slot / 2, qPrintable(QString("%1 at %2, its bar at %3").arg(labels[i]).arg(at).arg(bar)));
        labelled << i;
        across = t->sceneBoundingRect().width();
        thickness = QFontMetricsF(t->font()).height();
        *turned = t->sceneBoundingRect().height() > across;
    }
    std::sort(labelled.begin(), labelled.end());
    QVERIFY2(labelled.size() > 1, qPrintable(QString("%1 of %2 labels drawn whole").arg(labelled.size()).arg(n)));
    *step = labelled[1] - labelled[0];
    QList<int> everyNth;
    for (int i = 0; i <= labelled.last(); i += *step) everyNth << i;
    QCOMPARE(labelled, everyNth);
    // The last label stands no further than a step or two from the last bar: one whose half width
    // would reach past the plot's end is left out.
    QVERIFY2(n - 1 - labelled.last() < 2 * *step, qPrintable(QString("last label under bar %1 of %2").arg(labelled.last()).arg(n)));
    // Not sparser than the labels need: one step less would put them within a few of their widths.
    if (*step > 1)
        QVERIFY2((*step - 1) * slot < across + 2.5 * thickness,
                 qPrintable(QString("every %1th bar, labels %2 across").arg(*step).arg(across)));
}

// One order on `day` selling each goods for its amount; the goods are new, numbered as a shop's.
QStringList sellNewGoods(const QSqlDatabase& db, const QStringList& names, const QList<double>& amounts, const QString& day)
{
    QStringList ids;
    double sum = 0;
    for (int i = 0; i < names.size(); ++i) {
        const QString id = QString("69012345%1").arg(i, 5, 10, QChar('0'));
        sqlExec(db, "INSERT INTO sp (id, spmc, splb, jj, sj) VALUES (:id, :n, '饮料', 1, 2)", {{":id", id}, {":n", names[i]}});
        sqlExec(db, "INSERT INTO xiangxi (conid, spid, spmc, dj, sl, je, st, czy, createtime) "
                    "VALUES ('P0001', :g, :n, :j, 1, :j, 1, 'Admin', :t)",
                {{":g", id}, {":n", names[i]}, {":j", amounts[i]}, {":t", day + " 10:00:00"}});
        sum += amounts[i];
        ids << id;
    }
    sqlExec(db, "INSERT INTO con (conid, xjfk, czy, createtime, ysje, ssje, st) VALUES ('P0001', :s, 'Admin', :t, :s, :s, 1)",
            {{":s", sum}, {":t", day + " 10:00:00"}});
    return ids;
}

QStringList problemsOfOrders(const QSqlDatabase& db)
{
    QStringList bad = column(db, "SELECT 'line without head: ' || conid FROM xiangxi "
                                 "WHERE conid NOT IN (SELECT conid FROM con)");
    bad += column(db, "SELECT 'head without lines: ' || conid FROM con WHERE conid NOT IN (SELECT conid FROM xiangxi)");
    return bad;
}

void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// The first sheet of a workbook as an independent reader sees it: {"A1": "text", ...}.
QJsonObject workbookCells(const QString& file)
{
    const char* reader = R"PY(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps({c.coordinate: c.value for row in ws.iter_rows() for c in row if c.value is not None}))
)PY";
    QProcess p;
    p.start(QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3"), {"-c", reader, file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << "workbook reader failed (is python3-openpyxl installed?):" << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace

class TestTongji : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void creation();
    void dayRange_data();
    void dayRange();
    void months_data();
    void months();
    void years_data();
    void years();
    void goods_data();
    void goods();
    void goodsNumbersInAnyCase();
    void pieColours_data();
    void pieColours();
    void pieOnScreen_data();
    void pieOnScreen();
    void refusals_data();
    void refusals();
    void enterRunsTheQuery();
    void datesTyped_data();
    void datesTyped();
    void calendarTypedThenEnter_data();
    void calendarTypedThenEnter();
    void typingEndedByATab_data();
    void typingEndedByATab();
    void enterOnFocusedButton();
    void seriesReplaced();
    void emptyExport();
    void exports_data();
    void exports();
    void readable();
    void longRangeReads_data();
    void longRangeReads();
    void barsInTheFrame_data();
    void barsInTheFrame();
    void purgeBeforeThisYear();
    void purgeRange_data();
    void purgeRange();
    void purgeAnsweredNo();
    void deleteOneOrder();
    void purgeRacingATill();

private:
    Store* store = nullptr;
    ScriptedPrompter* prompts = nullptr;
    TfrmTongji* w = nullptr;
};

void TestTongji::init()
{
    store = new Store;
    buildFixedStore(store->db());
    prompts = new ScriptedPrompter;
    w = new TfrmTongji;
    w->show();
}

void TestTongji::cleanup()
{
    delete w;
    delete prompts;
    delete store;
}

void TestTongji::creation()
{
    QCOMPARE(w->windowTitle(), QString("统计报表"));
    QStringList tabs;
    for (int i = 0; i < w->pageTj->count(); ++i) tabs << w->pageTj->tabText(i);
    QCOMPARE(tabs, QStringList({"日区间统计(&D)", "月区间统计(&M)", "年区间统计(&Y)", "商品统计(&G)", "数据清除(&C)"}));
    const QDate today = QDate::currentDate();
    for (QDateEdit* d : {w->dtDayStart, w->dtDayEnd, w->dtMonStart, w->dtMonEnd, w->dtSpStart, w->dtSpEnd})
        QCOMPARE(d->date(), today);
    QCOMPARE(w->dtClStart->dateTime(), w->dtClEnd->dateTime());
    for (QComboBox* c : {w->comDayCzy, w->comMonCzy, w->comYearCzy, w->comSpCzy}) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
        QCOMPARE(items, QStringList({"不限", "Admin", "甲", "乙"}));
        QCOMPARE(c->currentIndex(), 0);
    }
    QCOMPARE(w->comYearStart->count(), 200);
    QCOMPARE(w->comYearStart->itemText(0), QString("2000"));
    QCOMPARE(w->comYearEnd->itemText(199), QString("2199"));
    QCOMPARE(w->comYearStart->currentText(), QString::number(today.year()));
    for (QLabel* l : {w->lblDayShow, w->lblMonShow, w->lblYearShow, w->lblSpShow}) QCOMPARE(l->text(), QString("0.00元"));
    QCOMPARE(w->chtDay->chart()->title(), QString("每日营业额统计"));
    QCOMPARE(w->chtSp->title(), QString("商品统计"));
    QVERIFY(w->chtMon->chart()->series().isEmpty());
    QCOMPARE(w->PageControl4->currentIndex(), 1);
    QCOMPARE(w->PageControl5->currentIndex(), 0);

    // The goods tab shows the profit and fills the categories; the others hide the profit.
    QVERIFY(!w->lblLr1->isVisible());
    w->pageTj->setCurrentIndex(3);
    QVERIFY(w->lblLr1->isVisible() && w->lblLr2->isVisible());
    QCOMPARE(w->lblLr2->text(), QString("0.00元"));
    QStringList lb;
    for (int i = 0; i < w->comLb->count(); ++i) lb << w->comLb->itemText(i);
    QCOMPARE(lb, QStringList({"不限", "饮料", "零食", "粮油"}));
    w->comLb->setCurrentIndex(2);
    w->pageTj->setCurrentIndex(0);
    QVERIFY(!w->lblLr2->isVisible());
    w->pageTj->setCurrentIndex(3);
    QCOMPARE(w->comLb->currentText(), QString("不限"));
}

void TestTongji::dayRange_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("czy");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QStringList>("bars");

    QTest::newRow("midnight order in the next range only")
        << QDate(2025, 1, 1) << QDate(2025, 1, 15) << "不限"
        << QStringList{"L005|18.2|||甲|2025-01-15 18:00:00", "L003|8.5|M1|张三|甲|2025-01-01"} << "26.70元"
        << QStringList{"2025-01-01=8.5", "2025-01-15=18.2"};
    QTest::newRow("the day before it ends at midnight")
        << QDate(2024, 12, 31) << QDate(2024, 12, 31) << "不限" << QStringList{"L002|49.9|||乙|2024-12-31 23:59:59"}
        << "49.90元" << QStringList{"2024-12-31=49.9"};
    QTest::newRow("one operator, cents added")
        << QDate(2025, 3, 10) << QDate(2025, 3, 10) << "Admin"
        << QStringList{"L008|0.2|||Admin|2025-03-10 21:00:00", "L007|0.1|||Admin|2025-03-10 20:15:00"} << "0.30元"
        << QStringList{"2025-03-10=0.3"};
    QTest::newRow("held order left out")
        << QDate(2025, 1, 15) << QDate(2025, 1, 15) << "乙" << QStringList{} << "0.00元" << QStringList{};
    QTest::newRow("two years") << QDate(2024, 1, 1) << QDate(2025, 12, 31) << "不限"
                               << QStringList{"L008|0.2|||Admin|2025-03-10 21:00:00",
                                              "L007|0.1|||Admin|2025-03-10 20:15:00",
                                              "L006|102.8|||乙|2025-03-10 09:00:00",
                                              "L005|18.2|||甲|2025-01-15 18:00:00", "L003|8.5|M1|张三|甲|2025-01-01",
                                              "L002|49.9|||乙|2024-12-31 23:59:59",
                                              "L001|11.5|||甲|2024-11-05 10:00:00"}
                               << "191.20元"
                               << QStringList{"2024-11-05=11.5", "2024-12-31=49.9", "2025-01-01=8.5", "2025-01-15=18.2",
                                              "2025-03-10=103.1"};
}

void TestTongji::dayRange()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QString, czy);
    QFETCH(QStringList, rows);
    QFETCH(QString, total);
    QFETCH(QStringList, bars);
    w->dtDayStart->setDate(start);
    w->dtDayEnd->setDate(end);
    w->comDayCzy->setCurrentText(czy);
    click(w->btnDayFind);
    QCOMPARE(rowsOf(w->mdlDay), rows);
    QCOMPARE(w->lblDayShow->text(), total);
    QCOMPARE(barsOf(w->chtDay), bars);
    QCOMPARE(w->chtDay->chart()->title(),
             "从 " + start.toString("yyyy-MM-dd") + " 到 " + end.toString("yyyy-MM-dd") + " 的统计（单位：元）");
    QVERIFY(prompts->shown.isEmpty());
}

void TestTongji::months_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("czy");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("total");

    QTest::newRow("all, a month without sales")
        << QDate(2024, 11, 20) << QDate(2025, 3, 5) << "不限"
        << QStringList{"2024年11月|11.5", "2024年12月|49.9", "2025年01月|26.7", "2025年02月|0", "2025年03月|103.1"}
        << "191.20元";
    QTest::newRow("one operator")
        << QDate(2024, 11, 1) << QDate(2025, 3, 31) << "甲"
        << QStringList{"2024年11月|11.5", "2024年12月|0", "2025年01月|26.7", "2025年02月|0", "2025年03月|0"} << "38.20元";
    QTest::newRow("same month, end day after start day")
        << QDate(2025, 1, 2) << QDate(2025, 1, 31) << "不限" << QStringList{"2025年01月|26.7"} << "26.70元";
    QTest::newRow("month without any order") << QDate(2023, 6, 1) << QDate(2023, 6, 1) << "不限"
                                             << QStringList{"2023年06月|0"} << "0.00元";
}

void TestTongji::months()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QString, czy);
    QFETCH(QStringList, rows);
    QFETCH(QString, total);
    w->dtMonStart->setDate(start);
    w->dtMonEnd->setDate(end);
    w->comMonCzy->setCurrentText(czy);
    click(w->btnMonFind);
    QCOMPARE(rowsOf(w->mdlMon), rows);
    QCOMPARE(w->lblMonShow->text(), total);
    QStringList bars;
    for (QString r : rows) {
        const QStringList p = r.split('|');
        bars << QString(p[0]).replace("年", "-").remove("月") + "=" + p[1];
    }
    QCOMPARE(barsOf(w->chtMon), bars);
    QCOMPARE(w->chtMon->chart()->title(),
             "从 " + start.toString("yyyy年MM月") + "到 " + end.toString("yyyy年MM月") + " 的统计（单位：元）");
    // The grouped query agrees with one scan per month.
    const PeriodStats slow = monthStatsPerMonth(store->db(), start, end, czy == "不限" ? QString() : czy);
    QCOMPARE(yuanText(slow.total), total);
}

void TestTongji::years_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("czy");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("total");
    QTest::newRow("both years") << "2024" << "2025" << "不限" << QStringList{"2024年|61.4", "2025年|129.8"} << "191.20元";
    QTest::newRow("one operator, empty years")
        << "2023" << "2026" << "乙" << QStringList{"2023年|0", "2024年|49.9", "2025年|102.8", "2026年|0"} << "152.70元";
    QTest::newRow("one year") << "2025" << "2025" << "Admin" << QStringList{"2025年|0.3"} << "0.30元";
}

void TestTongji::years()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, czy);
    QFETCH(QStringList, rows);
    QFETCH(QString, total);
    w->comYearStart->setCurrentText(start);
    w->comYearEnd->setCurrentText(end);
    w->comYearCzy->setCurrentText(czy);
    click(w->btnYearFind);
    QCOMPARE(rowsOf(w->mdlYear), rows);
    QCOMPARE(w->lblYearShow->text(), total);
    QStringList bars;
    for (const QString& r : rows) bars << r.split('|')[0] + "=" + r.split('|')[1];
    QCOMPARE(barsOf(w->chtYear), bars);
    QCOMPARE(w->chtYear->chart()->title(), "从 " + start + "年 到 " + end + "年 的统计（单位：元）");
}

void TestTongji::goods_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("czy");
    QTest::addColumn<QString>("lb");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("slices");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("profit");

    QTest::newRow("all goods, one deleted since")
        << QDate(2025, 1, 1) << QDate(2025, 3, 10) << "不限" << "不限"
        << QStringList{"A1|可乐|1|3|2|1", "B2|薯片|4|11.3|3.5|-2.7", "C3|大米|3|149.7|40|29.7", "D4||2|7.2||"}
        << QStringList{"[A1|可乐]=3", "[B2|薯片]=11.3", "[C3|大米]=149.7"} << "171.20元" << "28.00元";
    QTest::newRow("one category") << QDate(2025, 1, 1) << QDate(2025, 3, 10) << "不限" << "零食"
                                  << QStringList{"B2|薯片|4|11.3|3.5|-2.7"} << QStringList{"[B2|薯片]=11.3"}
                                  << "11.30元" << "-2.70元";
    QTest::newRow("one operator") << QDate(2025, 1, 1) << QDate(2025, 3, 10) << "乙" << "不限"
                                  << QStringList{"A1|可乐|1|3|2|1", "C3|大米|3|149.7|40|29.7"}
                                  << QStringList{"[A1|可乐]=3", "[C3|大米]=149.7"} << "152.70元" << "30.70元";
    QTest::newRow("lines by their own stamp") << QDate(2024, 12, 31) << QDate(2024, 12, 31) << "不限" << "不限"
                                              << QStringList{"A1|可乐|3|9|2|3"} << QStringList{"[A1|可乐]=9"}
                                              << "9.00元" << "3.00元";
}

void TestTongji::goods()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QString, czy);
    QFETCH(QString, lb);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, slices);
    QFETCH(QString, total);
    QFETCH(QString, profit);
    w->pageTj->setCurrentIndex(3);
    w->dtSpStart->setDate(start);
    w->dtSpEnd->setDate(end);
    w->comSpCzy->setCurrentText(czy);
    w->comLb->setCurrentText(lb);
    click(w->btnSpFind);
    QCOMPARE(rowsOf(w->mdlSp), rows);
    QCOMPARE(w->PageControl4->currentIndex(), 1); // the list is shown; the pie is drawn on its tab
    w->PageControl4->setCurrentIndex(0);
    QCOMPARE(slicesOf(w->chtSp), slices);
    QCOMPARE(w->lblSpShow->text(), total);
    QCOMPARE(w->lblLr2->text(), profit);
    QCOMPARE(w->chtSp->title(), "从 " + start.toString("yyyy-MM-dd") + " 至 " + end.toString("yyyy-MM-dd")
                                    + " 的商品销售额统计（单位：元）");
}

// Goods numbers are one goods whatever the letter case of their ASCII letters, as the store's keys
// are; other letters are not folded. Rows come in the store's order of goods numbers.
void TestTongji::goodsNumbersInAnyCase()
{
    sqlExec(store->db(), "INSERT INTO con (conid, czy, createtime, ysje, ssje, st) "
                         "VALUES ('L009', '甲', '2025-02-01 08:00:00', 14, 14, 1)");
    struct Line { const char* spid; double sl, je; };
    for (const Line& l : {Line{"a1", 2, 6}, Line{"_9", 1, 1}, Line{"é5", 1, 4}, Line{"É5", 1, 2}, Line{"b2", 1, 1}})
        sqlExec(store->db(), "INSERT INTO xiangxi (conid, spid, sl, je, st, czy, createtime) "
                             "VALUES ('L009', :g, :q, :j, 1, '甲', '2025-02-01 08:00:00')",
                {{":g", l.spid}, {":q", l.sl}, {":j", l.je}});
    w->pageTj->setCurrentIndex(3);
    w->dtSpStart->setDate(QDate(2025, 1, 1));
    w->dtSpEnd->setDate(QDate(2025, 3, 10));
    w->comLb->setCurrentText("不限");
    click(w->btnSpFind);
    QCOMPARE(rowsOf(w->mdlSp), QStringList({"_9||1|1||", "A1|可乐|3|9|2|3", "B2|薯片|5|12.3|3.5|-5.2",
                                            "C3|大米|3|149.7|40|29.7", "D4||2|7.2||", "É5||1|2||", "é5||1|4||"}));
    QCOMPARE(w->lblSpShow->text(), QString("185.20元"));
    QCOMPARE(w->lblLr2->text(), QString("27.50元"));
    w->comLb->setCurrentText("饮料");
    click(w->btnSpFind);
    QCOMPARE(rowsOf(w->mdlSp), QStringList({"A1|可乐|3|9|2|3"}));
    QCOMPARE(w->lblSpShow->text(), QString("9.00元"));
}

void TestTongji::pieColours_data()
{
    QTest::addColumn<int>("count");
    for (int n : {1, 2, 3, 7, 24, 25, 240}) QTest::addRow("%d slices", n) << n;
}

// The slices take the colours that the chart library gives the slices of a pie of as many.
void TestTongji::pieColours()
{
    QFETCH(int, count);
    QChartView library(new QChart);
    auto* series = new QPieSeries;
    QVector<QPair<QString, double>> slices;
    for (int i = 0; i < count; ++i) {
        series->append(QString::number(i), i + 1);
        slices.append({QString::number(i), double(i + 1)});
    }
    library.chart()->addSeries(series);
    PieChart pie("pie");
    pie.setSlices(slices);
    QCOMPARE(pie.slices().size(), count);
    for (int i = 0; i < count; ++i)
        QVERIFY2(pie.slices()[i].color.rgb() == series->slices()[i]->brush().color().rgb(),
                 qPrintable(QString("slice %1: %2, the library's %3").arg(i).arg(pie.slices()[i].color.name(),
                                                                               series->slices()[i]->brush().color().name())));
}

void TestTongji::pieOnScreen_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<double>>("amounts");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("resizedTo"); // after the pie is shown; empty: not resized
    QTest::addColumn<QList<int>>("labelled"); // the goods whose slices carry their labels
    const QSize opens(1000, 640), typical(1366, 768), none;

    QStringList few{"可乐", "薯片", "大米", "酱油", "面包"};
    QTest::newRow("a few goods, one tiny") << few << QList<double>{30, 20.5, 149.7, 0.2, 8} << opens << none
                                           << QList<int>{0, 1, 2, 3, 4};
    QStringList longNames;
    QList<double> even;
    QList<int> all;
    for (int i = 0; i < 24; ++i) {
        longNames << kLongGoodsName + QString::number(i);
        even << 10 + i;
        all << i;
    }
    QTest::newRow("24 long names") << longNames << even << typical << none << all;
    QTest::newRow("24 long names, window as it opens") << longNames << even << opens << none << all;
    // Labels that cannot all stand one above the other: those of the smallest slices give way.
    QTest::newRow("24 long names, window made small") << longNames << even << typical << QSize(800, 560) << all.mid(6);
    // Among many goods only the slices of at least 1.5% of the whole carry their labels.
    QStringList many;
    QList<double> manyAmounts;
    for (int i = 0; i < 300; ++i) {
        many << QString("商品%1").arg(i);
        manyAmounts << (i % 60 == 0 ? 400.0 : i == 7 ? 36.0 : 1.0);
    }
    QTest::newRow("300 goods, six large") << many << manyAmounts << opens << none << QList<int>{0, 7, 60, 120, 180, 240};
    QTest::newRow("300 goods, six large, wide window") << many << manyAmounts << QSize(1920, 1050) << none
                                                       << QList<int>{0, 7, 60, 120, 180, 240};
}

// The pie as a user sees it: the query run with the list shown, then the pie's tab opened. Every slice
// is drawn where its share puts it, clockwise from twelve o'clock, in its colour; the labels stand
// beside their slices and every text of the window reads.
void TestTongji::pieOnScreen()
{
    QFETCH(QStringList, names);
    QFETCH(QList<double>, amounts);
    QFETCH(QSize, size);
    QFETCH(QSize, resizedTo);
    QFETCH(QList<int>, labelled);
    const QStringList ids = sellNewGoods(store->db(), names, amounts, "2023-06-01");
    w->resize(size);
    w->pageTj->setCurrentIndex(3);
    w->dtSpStart->setDate(QDate(2023, 6, 1));
    w->dtSpEnd->setDate(QDate(2023, 6, 1));
    click(w->btnSpFind);
    QTabBar* tabs = w->PageControl4->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(w->PageControl4->currentIndex(), 0);
    if (!resizedTo.isEmpty()) w->resize(resizedTo);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();

    QStringList slices, shown;
    for (int i = 0; i < ids.size(); ++i) slices << "[" + ids[i] + "|" + names[i] + "]=" + numText(amounts[i]);
    QCOMPARE(slicesOf(w->chtSp), slices);
    for (int i : labelled) shown << "[" + ids[i] + "|" + names[i] + "]";
    QCOMPARE(w->chtSp->shownLabels(), shown);
    expectReadable(w);

    // Inside each slice wide enough to tell, part way out, its own colour.
    const QImage picture = w->chtSp->viewport()->grab().toImage();
    const QRectF pie = w->chtSp->pieRect();
    QVERIFY(pie.width() > 60);
    double total = 0, at = 0;
    for (double a : amounts) total += a;
    for (int i = 0; i < amounts.size(); ++i) {
        const double from = at;
        at += 360 * amounts[i] / total;
        const double r = pie.width() / 2 * 0.6;
        if ((at - from) * M_PI / 180 * r < 8) continue; // too narrow there to tell its inside from its edges
        const double mid = (from + at) / 2 * M_PI / 180;
        const QPointF p = pie.center() + QPointF(std::sin(mid), -std::cos(mid)) * r;
        const QColor seen = picture.pixelColor(p.toPoint()), want = PieChart::sliceColor(i, int(amounts.size()));
        QVERIFY2(std::abs(seen.red() - want.red()) + std::abs(seen.green() - want.green()) + std::abs(seen.blue() - want.blue()) < 12,
                 qPrintable(QString("slice %1 shows %2, not %3").arg(i).arg(seen.name(), want.name())));
    }

    // The query again with the pie shown, for a day without sales: the pie and its labels go.
    w->dtSpStart->setDate(QDate(2023, 6, 2));
    w->dtSpEnd->setDate(QDate(2023, 6, 2));
    click(w->btnSpFind);
    QVERIFY(w->chtSp->slices().isEmpty());
    QVERIFY(w->chtSp->shownLabels().isEmpty());
    QCOMPARE(w->chtSp->title(), QString("从 2023-06-02 至 2023-06-02 的商品销售额统计（单位：元）"));
    expectReadable(w);
}

void TestTongji::refusals_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("text");
    QTest::newRow("day") << 0 << "起始日期不能大于结束日期！";
    QTest::newRow("month") << 1 << "起始月份不能大于结束月份！";
    QTest::newRow("year empty") << 2 << "起始年份和结束年份不能为空！";
    QTest::newRow("year") << 3 << "起始年份不能大于结束年份！";
    QTest::newRow("goods") << 4 << "起始日期不能大于结束日期！";
    QTest::newRow("purge range") << 5 << "起始时间不能大于结束时间！";
}

void TestTongji::refusals()
{
    QFETCH(int, tab);
    QFETCH(QString, text);
    // What the previous query showed stays.
    w->dtDayStart->setDate(QDate(2025, 1, 1));
    w->dtDayEnd->setDate(QDate(2025, 1, 15));
    click(w->btnDayFind);
    const QStringList before = rowsOf(w->mdlDay);
    const int orders = store->value("SELECT count(*) FROM con").toInt();
    switch (tab) {
    case 0:
        w->dtDayStart->setDate(QDate(2025, 1, 16));
        click(w->btnDayFind);
        break;
    case 1: // same month, the start day after the end day
        w->dtMonStart->setDate(QDate(2025, 3, 20));
        w->dtMonEnd->setDate(QDate(2025, 3, 5));
        click(w->btnMonFind);
        break;
    case 2:
        w->comYearStart->setCurrentIndex(-1);
        click(w->btnYearFind);
        break;
    case 3:
        w->comYearStart->setCurrentText("2025");
        w->comYearEnd->setCurrentText("2024");
        click(w->btnYearFind);
        break;
    case 4:
        w->dtSpStart->setDate(QDate(2025, 1, 2));
        w->dtSpEnd->setDate(QDate(2025, 1, 1));
        click(w->btnSpFind);
        break;
    case 5:
        w->dtClStart->setDateTime(QDateTime(QDate(2025, 1, 1), QTime(0, 0, 1)));
        w->dtClEnd->setDateTime(QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0)));
        click(w->btnCl);
        break;
    }
    QCOMPARE(prompts->texts(), QStringList{text});
    QCOMPARE(prompts->shown.first().caption, QString("提示"));
    QCOMPARE(prompts->shown.first().icon, MsgIcon::Warn);
    QCOMPARE(rowsOf(w->mdlDay), before);
    QCOMPARE(store->value("SELECT count(*) FROM con").toInt(), orders);
}

void TestTongji::enterRunsTheQuery()
{
    w->dtMonStart->setDate(QDate(2025, 1, 1));
    w->dtMonEnd->setDate(QDate(2025, 2, 1));
    w->pageTj->setCurrentIndex(1);
    w->dtMonEnd->setFocus();
    QTest::keyClick(w->dtMonEnd, Qt::Key_Return);
    QCOMPARE(rowsOf(w->mdlMon), QStringList({"2025年01月|26.7", "2025年02月|0"}));
}

// A date typed into a range box, over its whole text or after a click at a place in it, and the
// tab's query button clicked: the query runs over exactly the range typed; a text that is no date
// is refused with the warning, the box keeps its date and the focus, and the query does not run
// (the list shows the previous query's rows; a purge asks nothing and deletes nothing).
void TestTongji::datesTyped_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("at"); // where the click falls; kOverAll: select all; kInCalendar: into the calendar
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown"); // the query's result: orders, months, goods, orders left
    QTest::addColumn<QString>("named");     // refused: the text the warning names

    // Day tab, 2025-01-01 to 2025-01-31 before: L005, L003.
    const QStringList jan{"L005", "L003"};
    QTest::newRow("day from, all") << 0 << "dtDayStart" << -1 << "2024-12-31" << QStringList{"L005", "L003", "L002"} << "";
    QTest::newRow("day from, click on the day") << 0 << "dtDayStart" << 9 << "2024-11-5"
                                                << QStringList{"L005", "L003", "L002", "L001"} << "";
    QTest::newRow("day from, the day typed into") << 0 << "dtDayStart" << 9 << "15" << QStringList{"L005"} << "";
    QTest::newRow("day to, click on the year") << 0 << "dtDayEnd" << 1 << "2025-03-10"
                                               << QStringList{"L008", "L007", "L006", "L005", "L003"} << "";
    QTest::newRow("day to, click on the month, two-digit year") << 0 << "dtDayEnd" << 6 << "25-3-10"
                                                                << QStringList{"L008", "L007", "L006", "L005", "L003"} << "";
    QTest::newRow("day from, February 30") << 0 << "dtDayStart" << 9 << "2025-02-30" << jan << "2025-02-30";
    QTest::newRow("day to, month 13") << 0 << "dtDayEnd" << -1 << "2025-13-01" << jan << "2025-13-01";
    QTest::newRow("day to, nines") << 0 << "dtDayEnd" << 1 << "99999999" << jan << "99999999";
    QTest::newRow("day from, partial") << 0 << "dtDayStart" << 6 << "2025-0" << jan << "2025-0";
    QTest::newRow("day to, a day that is not") << 0 << "dtDayEnd" << 9 << "32" << jan << "2025-01-32";
    QTest::newRow("day from, into the calendar") << 0 << "dtDayStart" << kInCalendar << "20250115"
                                                 << QStringList{"L005"} << "";
    QTest::newRow("day to, into the calendar, February 30") << 0 << "dtDayEnd" << kInCalendar << "20250230" << jan
                                                            << "20250230";
    // Month tab, 2025-01 to 2025-02 before.
    const QStringList janFeb{"2025年01月|26.7", "2025年02月|0"};
    QTest::newRow("month to, click on the month") << 1 << "dtMonEnd" << 6 << "2025-3"
                                                  << QStringList{"2025年01月|26.7", "2025年02月|0", "2025年03月|103.1"} << "";
    QTest::newRow("month to, month 13") << 1 << "dtMonEnd" << -1 << "2025-13" << janFeb << "2025-13";
    // Goods tab, 2025-03-10 before: A1, B2, C3.
    QTest::newRow("goods from, click on the day") << 3 << "dtSpStart" << 9 << "2025-1-15"
                                                  << QStringList{"A1", "B2", "C3", "D4"} << "";
    QTest::newRow("goods to, March 32") << 3 << "dtSpEnd" << -1 << "2025-03-32" << QStringList{"A1", "B2", "C3"}
                                        << "2025-03-32";
    // Purge tab, 2025-03-10 00:00:00 to 12:00:00 before, answered Yes.
    QTest::newRow("purge to, click on the hour") << 4 << "dtClEnd" << 12 << "2025-3-10 23:59:59"
                                                 << QStringList{"L001", "L002", "L003", "L004", "L005"} << "";
    QTest::newRow("purge from, without the time") << 4 << "dtClStart" << -1 << "2025-03-10"
                                                  << QStringList{"L001", "L002", "L003", "L004", "L005", "L006", "L007", "L008"}
                                                  << "2025-03-10";
    QTest::newRow("purge from, into the calendar") << 4 << "dtClStart" << kInCalendar << "2025-01-15 18:00:00"
                                                   << QStringList{"L001", "L002", "L003", "L004", "L007", "L008"} << "";
    QTest::newRow("purge from, into the calendar, a date alone")
        << 4 << "dtClStart" << kInCalendar << "20250315"
        << QStringList{"L001", "L002", "L003", "L004", "L005", "L006", "L007", "L008"} << "20250315";
}

void TestTongji::datesTyped()
{
    QFETCH(int, tab);
    QFETCH(QString, box);
    QFETCH(int, at);
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QFETCH(QString, named);
    w->pageTj->setCurrentIndex(tab);
    w->dtDayStart->setDate(QDate(2025, 1, 1));
    w->dtDayEnd->setDate(QDate(2025, 1, 31));
    w->dtMonStart->setDate(QDate(2025, 1, 1));
    w->dtMonEnd->setDate(QDate(2025, 2, 1));
    w->dtSpStart->setDate(QDate(2025, 3, 10));
    w->dtSpEnd->setDate(QDate(2025, 3, 10));
    w->dtClStart->setDateTime(QDateTime(QDate(2025, 3, 10), QTime(0, 0)));
    w->dtClEnd->setDateTime(QDateTime(QDate(2025, 3, 10), QTime(12, 0)));
    QPushButton* query = tab == 0 ? w->btnDayFind : tab == 1 ? w->btnMonFind : tab == 3 ? w->btnSpFind : w->btnCl;
    if (tab != 4) click(query);
    const auto result = [&] {
        QStringList out;
        if (tab == 0 || tab == 3) {
            for (const QString& row : tab == 0 ? rowsOf(w->mdlDay) : rowsOf(w->mdlSp)) out << row.section('|', 0, 0);
            if (tab == 3) out.sort();
        } else if (tab == 1) out = rowsOf(w->mdlMon);
        else out = column(store->db(), "SELECT conid FROM con ORDER BY conid");
        return out;
    };
    const QStringList before = result();

    auto* d = w->findChild<QDateTimeEdit*>(box);
    QVERIFY(d);
    const QDateTime held = d->dateTime();
    typeDate(d, at, typed);
    prompts->answers = {true};
    click(query);
    if (named.isEmpty()) {
        const QStringList purged{"您确实要清除指定时间段的数据吗？", "清除完毕！"};
        QCOMPARE(prompts->texts(), tab == 4 ? purged : QStringList());
        QCOMPARE(result(), shown);
    } else {
        QCOMPARE(prompts->texts(), QStringList{typedDateWarning(named, tab == 1   ? DateForm::Month
                                                                       : tab == 4 ? DateForm::DateTime
                                                                                  : DateForm::Date)});
        QCOMPARE(d->dateTime(), held);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d));
        QCOMPARE(result(), before);
        QCOMPARE(result(), shown);
    }
}

// A date typed into a box's calendar and Enter, as the user who typed it meant: the date is taken
// exactly, or refused with the warning; a query or a purge that follows runs on the date the box
// shows, never on one the calendar made up (it made 1752-09-14, the box's earliest, of "20250315",
// and the purge then took every order up to the end of the range).
void TestTongji::calendarTypedThenEnter_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("held"); // the date the box holds after the Enter
    QTest::addColumn<QStringList>("shown"); // the query's orders, or the orders the purge left
    QTest::addColumn<QString>("named");     // refused: the text the warning names
    const QStringList all{"L001", "L002", "L003", "L004", "L005", "L006", "L007", "L008"};
    // The day range 2025-01-01 to 2025-01-31 before; the purge range 2025-03-10 00:00 to 12:00.
    QTest::newRow("day from") << "dtDayStart" << "20250115" << "2025-01-15 00:00:00" << QStringList{"L005"} << "";
    QTest::newRow("day from, no such day") << "dtDayStart" << "20250230" << "2025-01-01 00:00:00"
                                           << QStringList{"L005", "L003"} << "20250230";
    QTest::newRow("purge from, a date alone") << "dtClStart" << "20250315" << "2025-03-10 00:00:00"
                                              << QStringList{"L001", "L002", "L003", "L004", "L005", "L007", "L008"}
                                              << "20250315";
    QTest::newRow("purge from, date and time") << "dtClStart" << "2025-3-10 9:00:01" << "2025-03-10 09:00:01" << all
                                               << "";
}

void TestTongji::calendarTypedThenEnter()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, held);
    QFETCH(QStringList, shown);
    QFETCH(QString, named);
    const bool purge = box == "dtClStart";
    w->pageTj->setCurrentIndex(purge ? 4 : 0);
    w->dtDayStart->setDate(QDate(2025, 1, 1));
    w->dtDayEnd->setDate(QDate(2025, 1, 31));
    w->dtClStart->setDateTime(QDateTime(QDate(2025, 3, 10), QTime(0, 0)));
    w->dtClEnd->setDateTime(QDateTime(QDate(2025, 3, 10), QTime(12, 0)));
    auto* d = w->findChild<QDateTimeEdit*>(box);
    typeIntoCalendar(d, typed);
    QTest::keyClick(keyTarget(), Qt::Key_Return);
    QVERIFY(!d->calendarWidget()->isVisible());
    QCOMPARE(d->dateTime().toString("yyyy-MM-dd HH:mm:ss"), held);
    QCOMPARE(lineOf(d)->text(), d->dateTime().toString(d->displayFormat()));
    const QStringList warned = named.isEmpty() ? QStringList()
                                               : QStringList{typedDateWarning(named, purge ? DateForm::DateTime
                                                                                           : DateForm::Date)};
    QCOMPARE(prompts->texts(), warned);
    prompts->answers = {true};
    click(purge ? w->btnCl : w->btnDayFind);
    if (purge) {
        QCOMPARE(prompts->texts(), warned + QStringList({"您确实要清除指定时间段的数据吗？", "清除完毕！"}));
        QCOMPARE(column(store->db(), "SELECT conid FROM con ORDER BY conid"), shown);
    } else {
        QStringList rows;
        for (const QString& row : rowsOf(w->mdlDay)) rows << row.section('|', 0, 0);
        QCOMPARE(rows, shown);
    }
}

// A date typed over a box of the day tab and the tab left by a click on another tab or by its
// mnemonic: the typing ends there. The box holds the date typed, or refuses the text with the
// warning and keeps its date; back on the tab, the query runs on the date the box shows.
void TestTongji::typingEndedByATab_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    for (const bool byKey : {false, true}) {
        const char* how = byKey ? "Alt+M" : "click";
        QTest::addRow("%s, a date", how) << byKey << "2025-01-10" << QStringList{"L003"};
        QTest::addRow("%s, no such day", how) << byKey << "2025-02-30" << QStringList{"L005", "L003"};
    }
}

void TestTongji::typingEndedByATab()
{
    QFETCH(bool, byKey);
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    w->pageTj->setCurrentIndex(0);
    w->dtDayStart->setDate(QDate(2025, 1, 1));
    w->dtDayEnd->setDate(QDate(2025, 1, 31));
    typeOver(w->dtDayEnd, typed);
    if (byKey) QTest::keyClick(w->dtDayEnd, Qt::Key_M, Qt::AltModifier);
    else QTest::mouseClick(w->pageTj->tabBar(), Qt::LeftButton, {}, w->pageTj->tabBar()->tabRect(1).center());
    QCoreApplication::processEvents(); // a warning owed after the click comes now
    QCOMPARE(w->pageTj->currentIndex(), 1);
    const bool refused = typed == "2025-02-30";
    const QStringList warned = refused ? QStringList{typedDateWarning(typed, DateForm::Date)} : QStringList();
    QCOMPARE(prompts->texts(), warned);
    QCOMPARE(w->dtDayEnd->date(), refused ? QDate(2025, 1, 31) : QDate(2025, 1, 10));
    QCOMPARE(lineOf(w->dtDayEnd)->text(), w->dtDayEnd->date().toString("yyyy-MM-dd"));
    w->pageTj->setCurrentIndex(0);
    click(w->btnDayFind);
    QStringList rows;
    for (const QString& row : rowsOf(w->mdlDay)) rows << row.section('|', 0, 0);
    QCOMPARE(rows, shown);
    QCOMPARE(prompts->texts().size(), refused ? 1 : 0);
}

// Dates typed and Enter in a box run the query; Enter on the focused export button exports.
void TestTongji::enterOnFocusedButton()
{
    typeOver(w->dtDayStart, "2025-01-01");
    typeOver(w->dtDayEnd, "2025-01-15");
    QTest::keyClick(w->dtDayEnd, Qt::Key_Return);
    QCOMPARE(rowsOf(w->mdlDay), (QStringList{"L005|18.2|||甲|2025-01-15 18:00:00", "L003|8.5|M1|张三|甲|2025-01-01"}));
    typeOver(w->dtDayStart, "2023-01-01");
    typeOver(w->dtDayEnd, "2023-01-31");
    QVERIFY(tabTo(w->btnDayExcel));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(prompts->texts(), QStringList({"没有任何数据！"}));
}

void TestTongji::seriesReplaced()
{
    w->dtDayStart->setDate(QDate(2024, 1, 1));
    w->dtDayEnd->setDate(QDate(2025, 12, 31));
    click(w->btnDayFind);
    QPointer<QAbstractSeries> first = w->chtDay->chart()->series().value(0);
    QVERIFY(first);
    w->dtDayStart->setDate(QDate(2025, 3, 10));
    click(w->btnDayFind);
    QVERIFY(!first); // the old series is gone, not just hidden
    QCOMPARE(barsOf(w->chtDay), QStringList({"2025-03-10=103.1"}));
    QCOMPARE(w->chtDay->chart()->axes().size(), 3); // the bars', the dates shown, the amounts
}

void TestTongji::emptyExport()
{
    // Each export reruns its query first: a range without orders has nothing to export.
    w->dtDayStart->setDate(QDate(2024, 1, 1));
    w->dtDayEnd->setDate(QDate(2025, 12, 31));
    click(w->btnDayFind);
    QCOMPARE(w->mdlDay->rowCount(), 7);
    w->dtDayStart->setDate(QDate(2023, 1, 1));
    w->dtDayEnd->setDate(QDate(2023, 1, 31));
    click(w->btnDayExcel);
    QCOMPARE(prompts->texts(), QStringList({"没有任何数据！"}));
    QCOMPARE(w->mdlDay->rowCount(), 0);
    prompts->clear();
    w->pageTj->setCurrentIndex(3);
    w->dtSpStart->setDate(QDate(2023, 1, 1));
    w->dtSpEnd->setDate(QDate(2023, 1, 1));
    click(w->btnSpExcel);
    QCOMPARE(prompts->texts(), QStringList({"没有任何数据！"}));
}

void TestTongji::exports_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("firstRow");
    QTest::addColumn<int>("rows");
    QTest::newRow("days") << 0 << "2025-01-01至2025-01-15的日区间统计"
                          << QStringList{"流水号", "销售额（元）", "会员卡号", "会员姓名", "操作员", "日期时间"}
                          << QStringList{"L005", "18.2", "", "", "甲", "2025-01-15 18:00:00"} << 2;
    QTest::newRow("months") << 1 << "2024-12至2025-02的月区间统计" << QStringList{"月份", "销售额（元）"}
                            << QStringList{"2024年12月", "49.9"} << 3;
    QTest::newRow("years") << 2 << "2024年至2025年的年区间统计" << QStringList{"年份", "销售额（元）"}
                           << QStringList{"2024年", "61.4"} << 2;
    QTest::newRow("goods") << 3 << "2025-01-01至2025-03-10的商品统计"
                           << QStringList{"商品编号", "商品名称", "售出数量", "售出金额（元）", "进价（元）", "利润（元）"}
                           << QStringList{"A1", "可乐", "1", "3", "2", "1"} << 4;
}

// Each export runs its tab's query with the pickers as they stand, then writes the list under
// the tab's title; the workbook is read back.
void TestTongji::exports()
{
    QFETCH(int, tab);
    QFETCH(QString, title);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, firstRow);
    QFETCH(int, rows);
    w->dtDayStart->setDate(QDate(2025, 1, 1));
    w->dtDayEnd->setDate(QDate(2025, 1, 15));
    w->dtMonStart->setDate(QDate(2024, 12, 1));
    w->dtMonEnd->setDate(QDate(2025, 2, 1));
    w->comYearStart->setCurrentText("2024");
    w->comYearEnd->setCurrentText("2025");
    w->pageTj->setCurrentIndex(tab);
    w->dtSpStart->setDate(QDate(2025, 1, 1));
    w->dtSpEnd->setDate(QDate(2025, 3, 10));
    const QString file = store->dir() + "/stats.xlsx";
    prompts->files = {file};
    QPushButton* buttons[] = {w->btnDayExcel, w->btMonExcel, w->btnYearExcel, w->btnSpExcel};
    click(buttons[tab]);
    const ListModel* lists[] = {w->mdlDay, w->mdlMon, w->mdlYear, w->mdlSp};
    QCOMPARE(lists[tab]->rowCount(), rows); // the query ran first
    QVERIFY2(QFile::exists(file), qPrintable(prompts->texts().join('\n')));
    const QJsonObject cells = workbookCells(file);
    QCOMPARE(cells["A1"].toString(), title);
    const QString cols = "ABCDEF";
    for (int c = 0; c < captions.size(); ++c) {
        QCOMPARE(cells[cols[c] + QString("5")].toString(), captions[c]);
        QCOMPARE(cells[cols[c] + QString("6")].toString(), firstRow[c]);
    }
    QVERIFY(cells.contains(QString("A%1").arg(5 + rows)));
    QVERIFY(!cells.contains(QString("A%1").arg(6 + rows)));
}

void TestTongji::readable()
{
    // An order as a working shop has them beside the fixed ones: a serial number of the till's
    // length, a 13-digit goods number with a long name, a member's long card number and name.
    const QSqlDatabase db = store->db();
    sqlExec(db, "INSERT INTO sp (id, spmc, splb, jj, sj) VALUES ('6901234500158', :n, '饮料', 30, 39.9)",
            {{":n", kLongGoodsName}});
    sqlExec(db, "INSERT INTO con (conid, xjfk, mberid, mbername, czy, createtime, ysje, ssje, st) VALUES "
                "('20250310000123', 100, '2000000012345', '欧阳晓明', 'Admin', '2025-03-10 21:30:45', 79.8, 79.8, 1)");
    sqlExec(db, "INSERT INTO xiangxi (conid, spid, spmc, dj, sl, je, st, czy, createtime) VALUES "
                "('20250310000123', '6901234500158', :n, 39.9, 2, 79.8, 1, 'Admin', '2025-03-10 21:30:45')",
            {{":n", kLongGoodsName}});
    w->dtDayStart->setDate(QDate(2025, 1, 1));
    w->dtDayEnd->setDate(QDate(2025, 3, 10));
    w->dtMonStart->setDate(QDate(2024, 1, 1)); // fifteen months under the bars
    w->dtMonEnd->setDate(QDate(2025, 3, 1));
    w->comYearStart->setCurrentText("2024");
    w->comYearEnd->setCurrentText("2025");
    w->resize(1366, 768);
    QTabWidget* inner[] = {w->PageControl5, w->PageControl3, w->PageControl2, w->PageControl4};
    QPushButton* find[] = {w->btnDayFind, w->btnMonFind, w->btnYearFind, w->btnSpFind};
    for (int tab = 0; tab < 5; ++tab) {
        w->pageTj->setCurrentIndex(tab);
        if (tab == 3) {
            w->dtSpStart->setDate(QDate(2025, 1, 1));
            w->dtSpEnd->setDate(QDate(2025, 3, 10));
        }
        if (tab < 4) {
            click(find[tab]);
            for (int i = 0; i < 2; ++i) {
                inner[tab]->setCurrentIndex(i);
                expectReadable(w);
            }
        } else {
            expectReadable(w);
        }
    }
}

void TestTongji::longRangeReads_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("resizedTo"); // after the query; empty: not resized
    QTest::addColumn<QString>("dates");   // every day's, or every n-th day's turned or side by side
    const QSize typical(1366, 768), none;
    const QString everyDay = "every day", turned = "turned", sideBySide = "side by side";
    QTest::newRow("a week") << 7 << typical << none << everyDay;
    QTest::newRow("a month") << 31 << typical << none << everyDay;
    QTest::newRow("92 days") << 92 << typical << none << turned;
    QTest::newRow("300 days") << 300 << typical << none << turned;
    QTest::newRow("92 days, small window") << 92 << QSize(900, 600) << none << turned;
    QTest::newRow("300 days, wide window") << 300 << QSize(1920, 1050) << none << turned;
    QTest::newRow("a month, window made small") << 31 << typical << QSize(800, 600) << turned;
    QTest::newRow("92 days, window made wide") << 92 << typical << QSize(1920, 1050) << turned;
    // Too low for turned dates. A window is made no smaller than its layout allows: 1 pixel high is
    // as low as it goes.
    QTest::newRow("a month, low window") << 31 << QSize(900, 380) << none << sideBySide;
    QTest::newRow("300 days, low window") << 300 << QSize(900, 380) << none << sideBySide;
    QTest::newRow("92 days, window as low as it goes") << 92 << QSize(900, 1) << none << sideBySide;
    QTest::newRow("92 days, window made as low as it goes") << 92 << typical << QSize(900, 1) << sideBySide;
    QTest::newRow("92 days, low window made high") << 92 << QSize(900, 380) << QSize(900, 700) << turned;
}

// A sale on every day of a long range: one bar per day and the total as for any range, with as many
// of the dates as fit whole under the bars, every n-th day, each under its own bar: turned where the
// chart is high enough for them, else side by side.
void TestTongji::longRangeReads()
{
    QFETCH(int, days);
    QFETCH(QSize, size);
    QFETCH(QSize, resizedTo);
    QFETCH(QString, dates);
    const QDate first(2023, 1, 1), last = first.addDays(days - 1);
    QStringList bars, labels;
    double total = 0;
    for (int i = 0; i < days; ++i) {
        const double ssje = 10 + i % 17 * 3.5;
        const QString day = first.addDays(i).toString("yyyy-MM-dd");
        sqlExec(store->db(), "INSERT INTO con (conid, xjfk, czy, createtime, ysje, ssje, st) "
                             "VALUES (:c, :s, 'Admin', :t, :s, :s, 1)",
                {{":c", QString("R%1").arg(i, 4, 10, QChar('0'))}, {":t", day + " 12:00:00"}, {":s", ssje}});
        bars << day + "=" + numText(ssje);
        labels << day;
        total += ssje;
    }
    w->resize(size);
    w->dtDayStart->setDate(first);
    w->dtDayEnd->setDate(last);
    click(w->btnDayFind);
    QCOMPARE(barsOf(w->chtDay), bars);
    QCOMPARE(w->lblDayShow->text(), yuanText(total));
    QCOMPARE(w->mdlDay->rowCount(), days);
    QCoreApplication::processEvents(); // the chart as it stands before the window is resized
    if (!resizedTo.isEmpty()) w->resize(resizedTo);
    int step = 0;
    bool turned = false;
    expectBarLabelsRead(w, w->chtDay, labels, &step, &turned);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(step == 1 ? QString("every day") : turned ? QString("turned") : QString("side by side"), dates);
}

void TestTongji::barsInTheFrame_data()
{
    QTest::addColumn<int>("tab");          // 0 days, 1 months, 2 years
    QTest::addColumn<int>("bars");         // from 2023-01-01, from 2023-01, from 2000
    QTest::addColumn<QString>("queriedAt"); // the window's state when the query runs
    QTest::addColumn<QString>("lookedAt");  // and when the chart is looked at
    QTest::newRow("92 days, restored") << 0 << 92 << "restored" << "restored";
    QTest::newRow("300 days, restored") << 0 << 300 << "restored" << "restored";
    QTest::newRow("92 days, smallest") << 0 << 92 << "smallest" << "smallest";
    QTest::newRow("300 days, smallest") << 0 << 300 << "smallest" << "smallest";
    QTest::newRow("92 days, maximised") << 0 << 92 << "maximised" << "maximised";
    QTest::newRow("92 days, queried maximised, then restored") << 0 << 92 << "maximised" << "restored";
    QTest::newRow("92 days, queried smallest, then maximised") << 0 << 92 << "smallest" << "maximised";
    QTest::newRow("24 months, restored") << 1 << 24 << "restored" << "restored";
    QTest::newRow("24 months, smallest") << 1 << 24 << "smallest" << "smallest";
    QTest::newRow("200 years, restored") << 2 << 200 << "restored" << "restored";
    QTest::newRow("200 years, smallest") << 2 << 200 << "smallest" << "smallest";
}

// The statistics window in the back office's frame, opened with its button as the goods window
// stands maximised, then restored to the size the frame gives it, or made as small as the frame lets
// its corner be dragged, or maximised in the frame at its least size: the labels under the bars of the day, month and year charts
// read whole at each of these sizes, whichever the window had when the query ran.
void TestTongji::barsInTheFrame()
{
    QFETCH(int, tab);
    QFETCH(int, bars);
    QFETCH(QString, queriedAt);
    QFETCH(QString, lookedAt);
    const QDate first(2023, 1, 1);
    for (int i = 0; i < 300; ++i)
        sqlExec(store->db(), "INSERT INTO con (conid, xjfk, czy, createtime, ysje, ssje, st) "
                             "VALUES (:c, :s, 'Admin', :t, :s, :s, 1)",
                {{":c", QString("R%1").arg(i, 4, 10, QChar('0'))},
                 {":t", first.addDays(i).toString("yyyy-MM-dd") + " 12:00:00"},
                 {":s", 10 + i % 17 * 3.5}});
    QStringList labels;
    for (int i = 0; i < bars; ++i)
        labels << (tab == 0   ? first.addDays(i).toString("yyyy-MM-dd")
                   : tab == 1 ? first.addMonths(i).toString("yyyy-MM")
                              : QString::number(2000 + i) + QStringLiteral("年"));

    delete w; // the frame has its own statistics window
    w = nullptr;
    CzyName = "Admin";
    prompts->dialogs << [](QDialog* d) { d->reject(); }; // the low-stock list, if it comes
    TfrmMain f;
    f.start();
    QTest::mouseClick(f.btnTjbb, Qt::LeftButton);
    TfrmTongji* t = f.frmTongji;
    QMdiSubWindow* sub = f.subWindowOf(t);
    QCOMPARE(f.mdi->activeSubWindow(), sub);
    auto sizeAs = [&](const QString& at) {
        if (at == "maximised") {
            // In the frame at the least size it takes (the screen here is narrower than that).
            f.showNormal();
            f.resize(f.minimumSizeHint());
            sub->showMaximized();
            return;
        }
        sub->showNormal();
        sub->move(0, 0); // wholly in sight, wherever the frame had put it
        if (at == "smallest") sub->resize(sub->minimumSizeHint()); // its corner dragged in as far as it goes
    };

    QChartView* chart[] = {t->chtDay, t->chtMon, t->chtYear};
    QPushButton* find[] = {t->btnDayFind, t->btnMonFind, t->btnYearFind};
    t->pageTj->setCurrentIndex(tab);
    sizeAs(queriedAt);
    if (tab == 0) {
        t->dtDayStart->setDate(first);
        t->dtDayEnd->setDate(first.addDays(bars - 1));
    } else if (tab == 1) {
        t->dtMonStart->setDate(first);
        t->dtMonEnd->setDate(first.addMonths(bars - 1));
    } else {
        t->comYearStart->setCurrentText("2000");
        t->comYearEnd->setCurrentText(QString::number(2000 + bars - 1));
    }
    click(find[tab]);
    QCOMPARE(prompts->texts(), QStringList());
    QStringList shown;
    for (const QString& bar : barsOf(chart[tab])) shown << bar.section('=', 0, 0);
    QCOMPARE(shown, labels);
    QCoreApplication::processEvents();
    sizeAs(lookedAt);
    int step = 0;
    bool turned = false;
    expectBarLabelsRead(t, chart[tab], labels, &step, &turned);
}

void TestTongji::purgeBeforeThisYear()
{
    w->today = [] { return QDate(2025, 6, 1); };
    prompts->answers = {true};
    click(w->btnClYear);
    QCOMPARE(prompts->texts(), QStringList({"您确实要清除本年度之前的所有消费数据吗？", "清除完毕！"}));
    QCOMPARE(prompts->shown.first().caption, QString("确认"));
    QCOMPARE(prompts->shown.last().icon, MsgIcon::Info);
    const QSqlDatabase db = store->db();
    // L001 and L002 go with all their lines (L002's line stamped after the year) and L001's
    // return record of the new year; L003 keeps its line stamped in the old year.
    QCOMPARE(column(db, "SELECT conid FROM con ORDER BY conid"),
             QStringList({"L003", "L004", "L005", "L006", "L007", "L008"}));
    QCOMPARE(column(db, "SELECT DISTINCT conid FROM xiangxi ORDER BY conid"),
             QStringList({"L003", "L004", "L005", "L006", "L007", "L008"}));
    QCOMPARE(store->value("SELECT count(*) FROM xiangxi").toInt(), 8);
    QCOMPARE(column(db, "SELECT conid FROM thjl ORDER BY conid"), QStringList({"L006"}));
    QCOMPARE(problemsOfOrders(db), QStringList());
}

void TestTongji::purgeRange_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("returns");
    QTest::newRow("held and settled, both ends included")
        << QDateTime(QDate(2025, 1, 15), QTime(12, 30)) << QDateTime(QDate(2025, 3, 10), QTime(9, 0))
        << QStringList{"L001", "L002", "L003", "L007", "L008"} << QStringList{"L001", "L003"};
    QTest::newRow("one moment") << QDateTime(QDate(2025, 3, 10), QTime(20, 15)) << QDateTime(QDate(2025, 3, 10), QTime(20, 15))
                                << QStringList{"L001", "L002", "L003", "L004", "L005", "L006", "L008"}
                                << QStringList{"L001", "L003", "L006"};
    QTest::newRow("a return record alone")
        << QDateTime(QDate(2024, 12, 31), QTime(23, 51)) << QDateTime(QDate(2024, 12, 31), QTime(23, 56))
        << QStringList{"L001", "L002", "L003", "L004", "L005", "L006", "L007", "L008"} << QStringList{"L001", "L006"};
}

void TestTongji::purgeRange()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(QStringList, left);
    QFETCH(QStringList, returns);
    w->pageTj->setCurrentIndex(4);
    w->dtClStart->setDateTime(from);
    w->dtClEnd->setDateTime(to);
    prompts->answers = {true};
    click(w->btnCl);
    QCOMPARE(prompts->texts(), QStringList({"您确实要清除指定时间段的数据吗？", "清除完毕！"}));
    const QSqlDatabase db = store->db();
    QCOMPARE(column(db, "SELECT conid FROM con ORDER BY conid"), left);
    QCOMPARE(column(db, "SELECT conid FROM thjl ORDER BY conid"), returns);
    QCOMPARE(problemsOfOrders(db), QStringList());
}

void TestTongji::purgeAnsweredNo()
{
    w->today = [] { return QDate(2030, 1, 1); };
    prompts->answers = {false, false};
    click(w->btnClYear);
    w->dtClStart->setDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    w->dtClEnd->setDateTime(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
    click(w->btnCl);
    QCOMPARE(prompts->texts(), QStringList({"您确实要清除本年度之前的所有消费数据吗？", "您确实要清除指定时间段的数据吗？"}));
    // Both purges ask with No as the default button: Enter keeps the data.
    QVERIFY(prompts->shown[0].noFirst && prompts->shown[1].noFirst);
    QCOMPARE(store->value("SELECT count(*) FROM con").toInt(), 8);
    QCOMPARE(store->value("SELECT count(*) FROM xiangxi").toInt(), 11);
    QCOMPARE(store->value("SELECT count(*) FROM thjl").toInt(), 3);
}

void TestTongji::deleteOneOrder()
{
    w->dtDayStart->setDate(QDate(2025, 1, 1));
    w->dtDayEnd->setDate(QDate(2025, 1, 15));
    click(w->btnDayFind);
    w->PageControl5->setCurrentIndex(1);
    w->mnuXfLeftPopup();
    QVERIFY(!w->mnuDayDel->isEnabled()); // nothing selected yet
    w->lvwDay->setCurrentIndex(w->mdlDay->index(0, 0));
    w->mnuXfLeftPopup();
    QVERIFY(w->mnuDayDel->isEnabled());

    prompts->answers = {false};
    w->mnuDayDel->trigger();
    QCOMPARE(store->value("SELECT count(*) FROM con WHERE conid = 'L005'").toInt(), 1);
    prompts->answers = {true};
    w->mnuDayDel->trigger();
    QCOMPARE(prompts->texts(), QStringList({"您确实要删除选中记录吗？", "您确实要删除选中记录吗？"}));
    QCOMPARE(prompts->shown.first().caption, QString("删除确认"));
    QVERIFY(!prompts->shown.first().noFirst); // Yes is the default here
    QCOMPARE(store->value("SELECT count(*) FROM con WHERE conid = 'L005'").toInt(), 0);
    QCOMPARE(store->value("SELECT count(*) FROM xiangxi WHERE conid = 'L005'").toInt(), 0);
    QCOMPARE(rowsOf(w->mdlDay), QStringList({"L003|8.5|M1|张三|甲|2025-01-01"}));
    QCOMPARE(w->lblDayShow->text(), QString("26.70元")); // until the next query
    QCOMPARE(problemsOfOrders(store->db()), QStringList());
}

// A purge of many old orders while a till sells through its own logic units in another process:
// the till sees no error, and the store holds together afterwards.
void TestTongji::purgeRacingATill()
{
    const QSqlDatabase db = store->db();
    sqlExec(db, "DELETE FROM con");
    sqlExec(db, "DELETE FROM xiangxi");
    sqlExec(db, "DELETE FROM thjl");
    sqlExec(db, "DELETE FROM sp");
    // Old orders of goods no longer sold (not in sp), so that they touch no stock count.
    const int oldOrders = 20000;
    seedWholeShop(db, 1e7, 1e7, 1e7, oldOrders);
    const Opening open = Opening::of(db);

    QProcess till;
    till.setProcessChannelMode(QProcess::SeparateChannels);
    till.start(QStringLiteral(TILL_WORKER), {"sell", store->dir(), "4242", "2000", "收银员A"});
    QVERIFY(till.waitForStarted());
    QByteArray out;
    QVERIFY(waitForMark(till, out, "SOLD "));
    QVERIFY(till.state() == QProcess::Running);

    w->today = [] { return QDate(2021, 5, 1); };
    prompts->answers = {true};
    click(w->btnClYear);
    const bool tillStillSelling = till.state() == QProcess::Running;
    if (till.state() != QProcess::NotRunning) QVERIFY(till.waitForFinished(120000));
    out += till.readAllStandardOutput();
    QCOMPARE(till.exitCode(), 0);
    QCOMPARE(prompts->texts(), QStringList({"您确实要清除本年度之前的所有消费数据吗？", "清除完毕！"}));

    WorkerLines lines;
    lines.read(out);
    QVERIFY2(lines.shown.isEmpty(), qPrintable(lines.shown.join('\n')));
    QVERIFY(!lines.done.isEmpty());
    QCOMPARE(store->value("SELECT count(*) FROM con WHERE createtime < '2021-01-01'").toInt(), 0);
    QCOMPARE(store->value("SELECT count(*) FROM xiangxi WHERE conid LIKE 'H%'").toInt(), 0);
    QVERIFY(store->value("SELECT count(*) FROM con").toInt() > 0);
    const QStringList bad = storeProblems(db, open);
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
    qInfo("purged %d old orders while a till settled %d; the till was %s when the purge ended", oldOrders,
          int(lines.sold.size()), tillStillSelling ? "still selling" : "done");
}

KORVA_DESK_TEST_MAIN(TestTongji)
#include "tst_tongji.moc"
