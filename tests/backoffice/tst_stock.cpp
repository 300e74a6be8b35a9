// Stock changes and their dialog, the low-stock reminder, the exports of the stock lists, a till
// selling while the back office purchases, changes and counts stock, and how the windows read.
#include "backoffice/goods/UnitSpgl.h"
#include "backoffice/stock/StockLogic.h"
#include "backoffice/stock/StockPages.h"
#include "backoffice/stock/UnitAddYd.h"
#include "backoffice/stock/UnitJth.h"
#include "backoffice/stock/UnitKctx.h"

#include "../till/StoreInvariants.h"
#include "DateBox.h"
#include "KeyDriving.h"
#include "Numbers.h"
#include "Readability.h"
#include "Rights.h"
#include "Sysinfo.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

using namespace korva;
using namespace korva::desk;
using korva::test::ScriptedPrompter;
using korva::test::Store;

namespace {

// Reads the first value of the query as a double; a NULL or non-numeric result reads as 0.
double num(const Store& s, const QString& sql, const Binds& b = {}) { return s.value(sql, b).toDouble(); }

// Fills the stock-change dialog and presses F5.
std::function<void(QDialog*)> addYd(const QString& id, const QString& sl, const QString& yy, QDate day = {},
                                    const QString& ps = {})
{
    // Captures by value so the handler stays valid after the caller's arguments are gone; it runs
    // on the dialog that the click opens.
    return [=](QDialog* d) {
        auto* dlg = static_cast<TfrmAddYd*>(d);
        dlg->editID->setFocus();
        QTest::keyClicks(dlg->editID, id);
        dlg->editYdsl->setFocus(); // leaving the number looks the name up
        dlg->editYdsl->setText(sl);
        dlg->comYdyy->setEditText(yy);
        if (day.isValid()) dlg->dtYd->setDate(day);
        dlg->memPs->setPlainText(ps);
        // F5 is the key that saves in this dialog; Enter does not, as changeDialog shows.
        QTest::keyClick(dlg->editYdsl, Qt::Key_F5);
    };
}

// The stock-change tab, shown, over a store holding the goods G1 with stock kc and 2 sold.
struct YdTab {
    // Stores G1 with the given stock and a sold count of 2, then shows and activates the page.
    // Activating is what loads the list's rows, as exports shows: exporting before it only warns
    // that there is no data.
    explicit YdTab(double kc)
    {
        s.exec("INSERT INTO sp (id, spmc, kc, sc) VALUES ('G1', '可乐', :kc, 2)", {{":kc", kc}});
        page.show();
        page.activate();
    }
    // Declared first, so the store is built before the prompter and the page and is destroyed
    // after them; member order decides both.
    Store s;
    ScriptedPrompter p;
    YdPage page{nullptr};
};

// Reads the first sheet of a workbook back as rows of texts (python3-openpyxl).
QList<QStringList> readSheet(const QString& file)
{
    // The script prints each row of the first worksheet as tab-separated cells, with empty cells
    // as empty text.
    const char* reader = "import sys, openpyxl\n"
                         "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                         "for row in ws.iter_rows(values_only=True):\n"
                         "    print('\\t'.join('' if v is None else str(v) for v in row))\n";
    QProcess p;
    // Prefers /usr/bin/python3 when it exists and falls back to python3 on the PATH; the workbook
    // path reaches the script as sys.argv[1].
    p.start(QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3"), {"-c", reader, file});
    // Waits up to 60 s. A timeout or a non-zero exit gives no rows, which then fails the callers'
    // check that there are at least three rows.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << "reader failed (is python3-openpyxl installed?):" << p.readAllStandardError();
        return {};
    }
    QList<QStringList> rows;
    // SkipEmptyParts drops the empty piece after the last newline, and also any sheet row whose
    // printed text is empty.
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        rows << l.split('\t');
    return rows;
}

} // namespace

// Qt Test cases for the stock pages and dialogs. Each slot builds its own Store and prompter.
class TestStock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Sets the global operator name once, before the first case runs.
    void initTestCase() { CzyName = "Admin"; }

    // ---------------------------------------------------------------- stock changes

    // The change's date typed into its box, over the whole text or after a click at a place in it,
    // then F5 or a click on OK: the change is stored with exactly that date, or the text is refused
    // with the warning, the box keeps its date and the focus, and nothing is stored.
    void changeDateTyped_data()
    {
        QTest::addColumn<int>("at"); // where the click falls; kOverAll: select all; kInCalendar: into the calendar
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<QString>("stored"); // empty: refused

        QTest::newRow("all, F5") << -1 << "2026-3-5" << false << "2026-03-05 00:00:00";
        QTest::newRow("click on the year, F5") << 1 << "2026-03-31" << false << "2026-03-31 00:00:00";
        QTest::newRow("click on the day, OK") << 9 << "20260305" << true << "2026-03-05 00:00:00";
        // The box starts at 2024-06-01, so typing 5 over its day gives June 5 of that year.
        QTest::newRow("the day typed into, OK") << 9 << "5" << true << "2024-06-05 00:00:00";
        // A two-digit year of 26 is expected to be stored as 2026.
        QTest::newRow("two-digit year, OK") << 6 << "26-3-5" << true << "2026-03-05 00:00:00";
        // Impossible or incomplete dates leave the stored column empty, which means they must be
        // refused.
        QTest::newRow("February 30, F5") << 9 << "2026-02-30" << false << "";
        QTest::newRow("month 13, OK") << -1 << "2026-13-01" << true << "";
        QTest::newRow("partial, F5") << 2 << "2026-0" << false << "";
        QTest::newRow("nines, OK") << 6 << "99999999" << true << "";
        QTest::newRow("into the calendar, F5") << korva::test::kInCalendar << "20260305" << false
                                               << "2026-03-05 00:00:00";
        QTest::newRow("into the calendar, February 30, OK") << korva::test::kInCalendar << "20260230" << true << "";
    }
    void changeDateTyped()
    {
        QFETCH(int, at);
        QFETCH(QString, typed);
        QFETCH(bool, byButton);
        QFETCH(QString, stored);

        // Stock 3 and a quantity of 1: an accepted change leaves a stock of 2, and a refused one
        // leaves 3.
        YdTab t(3);
        bool stayedOpen = false;
        t.p.dialogs << [&](QDialog* d) {
            auto* dlg = static_cast<TfrmAddYd*>(d);
            dlg->editID->setText("G1");
            dlg->editYdsl->setText("1");
            // This is the date that every refused case must still show afterwards.
            dlg->dtYd->setDate(QDate(2024, 6, 1));
            korva::test::typeDate(dlg->dtYd, at, typed);
            if (byButton) QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
            else QTest::keyClick(dlg->dtYd, Qt::Key_F5);
            // A dialog that is still visible and not accepted counts as a refusal; it is then
            // dismissed with Escape.
            stayedOpen = d->isVisible() && d->result() != QDialog::Accepted;
            if (stayedOpen) {
                QCOMPARE(dlg->dtYd->date(), QDate(2024, 6, 1));
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg->dtYd));
                QTest::keyClick(dlg->dtYd, Qt::Key_Escape);
            }
        };
        QTest::mouseClick(t.page.btnYdAdd, Qt::LeftButton);
        // A refusal is expected exactly when the row gives no stored text.
        QCOMPARE(stayedOpen, stored.isEmpty());
        if (stored.isEmpty()) {
            // The only prompt is the warning built from the typed text.
            QCOMPARE(t.p.texts(), QStringList{typedDateWarning(typed, DateForm::Date)});
            QCOMPARE(t.s.value("SELECT count(*) FROM kcyd").toInt(), 0);
            QCOMPARE(num(t.s, "SELECT kc FROM sp"), 3.0);
        } else {
            QCOMPARE(t.p.texts(), QStringList());
            QCOMPARE(t.s.value("SELECT ydrq FROM kcyd").toString(), stored);
            // The list shows only the date part, the first 10 characters of the stored text, for
            // example 2026-03-05.
            QCOMPARE(t.page.ydModel->rowAt(0).cells.value(5), stored.left(10));
            QCOMPARE(num(t.s, "SELECT kc FROM sp"), 2.0);
        }
    }

    // The quantity is subtracted from the stock: 3 - 5 = -2, and a negative quantity adds, 1 -
    // (-4) = 5. The rows column is how many changes must be stored.
    void change_data()
    {
        QTest::addColumn<double>("kc");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("sl");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("kcAfter");
        QTest::addColumn<int>("rows");

        QTest::newRow("below zero") << 3.0 << "G1" << "5" << "" << -2.0 << 1;
        QTest::newRow("negative adds") << 1.0 << "G1" << "-4" << "" << 5.0 << 1;
        QTest::newRow("zero") << 3.0 << "G1" << "0" << "" << 3.0 << 1;
        // The blanks around ' g1 ' are dropped and the key's case does not matter: it finds G1,
        // and the stored row shows G1.
        QTest::newRow("decimal, letter case of the key") << 3.0 << " g1 " << "0.5" << "" << 2.5 << 1;
        QTest::newRow("number empty") << 3.0 << "  " << "1" << "商品编号不能为空！" << 3.0 << 0;
        // A quote in the number must not break the lookup; the number is simply unknown.
        QTest::newRow("unknown goods") << 3.0 << "G'9" << "1" << "您输入的商品编号不存在！" << 3.0 << 0;
        QTest::newRow("quantity no number") << 3.0 << "G1" << "1件" << "异动数量输入错误！" << 3.0 << 0;
        QTest::newRow("quantity empty") << 3.0 << "G1" << "" << "异动数量输入错误！" << 3.0 << 0;
    }
    void change()
    {
        QFETCH(double, kc);
        QFETCH(QString, id);
        QFETCH(QString, sl);
        QFETCH(QString, shown);
        QFETCH(double, kcAfter);
        QFETCH(int, rows);

        YdTab t(kc);
        Store& s = t.s;
        ScriptedPrompter& p = t.p;
        YdPage& page = t.page;
        bool stayedOpen = false;
        p.dialogs << [&](QDialog* d) {
            auto* dlg = static_cast<TfrmAddYd*>(d);
            // A new dialog starts on today's date, with five reasons to choose from and none
            // chosen.
            QCOMPARE(dlg->dtYd->date(), QDate::currentDate());
            QCOMPARE(dlg->comYdyy->count(), 5);
            QCOMPARE(dlg->comYdyy->currentText(), QString());
            // The date and remark are fixed so that the stored row can be compared cell by cell
            // below.
            addYd(id, sl, "损坏", QDate(2024, 6, 1), "破了")(d);
            stayedOpen = d->isVisible() && d->result() != QDialog::Accepted;
            if (stayedOpen) QTest::keyClick(dlg->editID, Qt::Key_Escape);
        };
        QTest::mouseClick(page.btnYdAdd, Qt::LeftButton);
        QCOMPARE(p.dialogTitles, QStringList({"增加库存异动"}));
        // An empty shown value means no message is expected.
        QCOMPARE(p.lastText(), shown);
        QCOMPARE(stayedOpen, !shown.isEmpty());
        QCOMPARE(num(s, "SELECT kc FROM sp"), kcAfter);
        // A stock change never touches the sold count.
        QCOMPARE(num(s, "SELECT sc FROM sp"), 2.0);
        QCOMPARE(s.value("SELECT count(*) FROM kcyd").toInt(), rows);
        QCOMPARE(page.ydModel->rowCount(), rows);
        // The cells are the row number, goods number, name, quantity in numText form, reason, date
        // and remark; for 0.5 the quantity cell is numText(0.5).
        if (rows)
            QCOMPARE(page.ydModel->rowAt(0).cells,
                     QStringList({"1", "G1", "可乐", numText(toDouble(sl).value()), "损坏", "2024-06-01", "破了"}));
    }

    void changeDialog()
    {
        Store s;
        ScriptedPrompter p;
        s.exec("INSERT INTO sp (id, spmc, kc) VALUES ('G1', '可乐', 10), ('G2', '薯片', 10)");
        TfrmAddYd dlg;
        dlg.show();
        // OK is neither default nor auto-default, so Enter in a box cannot press it; only F5
        // saves.
        QVERIFY(!dlg.btnOK->isDefault() && !dlg.btnOK->autoDefault());
        // The name is looked up on leaving the number; an unknown number keeps the name shown.
        dlg.editID->setFocus();
        QTest::keyClicks(dlg.editID, "G2");
        // Calls the leave handler directly, as losing the focus would.
        dlg.editIDExit();
        QCOMPARE(dlg.editSpmc->text(), QString("薯片"));
        // NONE is no goods number, so the name box keeps G2's name.
        dlg.editID->setText("NONE");
        dlg.editIDExit();
        QCOMPARE(dlg.editSpmc->text(), QString("薯片"));
        // The name stored is the goods' name when saving, whatever the box showed.
        dlg.editID->setText("G1");
        // Renaming after the lookup shows that saving reads the goods' name again.
        s.exec("UPDATE sp SET spmc = '新可乐' WHERE id = 'G1'");
        dlg.editYdsl->setText("1");
        // The blanks around a typed reason are kept in the stored row exactly as typed.
        dlg.comYdyy->setEditText("  自己写的原因 ");
        QTest::keyClick(dlg.editYdsl, Qt::Key_Return); // Enter does nothing here
        QCOMPARE(s.value("SELECT count(*) FROM kcyd").toInt(), 0);
        QVERIFY(dlg.isVisible());
        QTest::keyClick(dlg.editYdsl, Qt::Key_F5);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The date is stored as that day at midnight, in the form yyyy-MM-dd 00:00:00.
        QCOMPARE(s.value("SELECT spname || '/' || yy || '/' || ydrq FROM kcyd").toString(),
                 "新可乐/  自己写的原因 /" + QDate::currentDate().toString("yyyy-MM-dd") + " 00:00:00");
        // After saving, the name box shows the name that was stored.
        QCOMPARE(dlg.editSpmc->text(), QString("新可乐"));
    }

    void changeDeletions()
    {
        Store s;
        ScriptedPrompter p;
        s.exec("INSERT INTO sp (id, spmc, kc) VALUES ('G1', '可乐', 10)");
        // Five changes of 1 each, on January 1 to 5, take the stock from 10 to 5 and get the ids 1
        // to 5.
        for (int i = 1; i <= 5; ++i) QCOMPARE(saveYd(s.db(), {"G1", 1, "", QDate(2024, 1, i), ""}).status, YdOutcome::Done);
        QCOMPARE(num(s, "SELECT kc FROM sp"), 5.0);
        YdPage page(nullptr);
        page.show();
        page.activate();
        QCOMPARE(page.ydModel->rowCount(), 5);
        QVERIFY(page.lvwYd->toolTip().isEmpty());
        // No ticks: nothing happens.
        page.btnYdDelClick();
        QCOMPARE(s.value("SELECT count(*) FROM kcyd").toInt(), 5);
        // A double-click on a row does nothing either.
        const QRect cell = page.lvwYd->visualRect(page.ydModel->index(0, 2));
        QTest::mouseDClick(page.lvwYd->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(p.dialogTitles.isEmpty());
        // Ticks rows 0, 2 and 4 (ids 1, 3 and 5) while row 1 is current; the ids that remain show
        // that the ticks, not the current row, pick what is deleted.
        for (int r : {0, 2, 4}) page.ydModel->setChecked(r, true);
        page.lvwYd->setCurrentIndex(page.ydModel->index(1, 0));
        QTest::mouseClick(page.btnYdDel, Qt::LeftButton);
        // Deleting asks for no confirmation.
        QVERIFY(p.shown.isEmpty());
        QCOMPARE(s.value("SELECT group_concat(id) FROM kcyd").toString(), QString("2,4"));
        QCOMPARE(page.ydModel->rowCount(), 2);
        QCOMPARE(page.ydModel->text(0, 0), QString("2"));
        QCOMPARE(page.ydModel->text(1, 0), QString("4"));
        QCOMPARE(num(s, "SELECT kc FROM sp"), 5.0); // not given back
        // The goods gone meanwhile: nothing stored.
        s.exec("DELETE FROM sp");
        QCOMPARE(saveYd(s.db(), {"G1", 1, "", QDate(2024, 1, 9), ""}).status, YdOutcome::NoGoods);
        QCOMPARE(s.value("SELECT count(*) FROM kcyd").toInt(), 2);
    }

    // ---------------------------------------------------------------- low stock

    void lowStock_data()
    {
        QTest::addColumn<QString>("txsl");
        QTest::addColumn<QStringList>("listed");
        // A threshold of 0 or below, an empty one, or one that is not a number lists nothing, even
        // though C's stock of -3 is below 0.
        QTest::newRow("0") << "0" << QStringList{};
        QTest::newRow("negative") << "-5" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("no number") << "十" << QStringList{};
        // The comparison is strict: B at exactly 10 is left out, A (9.5), C (-3) and D (2) are
        // listed, and E (11) is above the threshold.
        QTest::newRow("10, strict") << "10" << QStringList{"A", "C", "D"};
        // With 2.5, only C (-3) and D (2) are below it.
        QTest::newRow("fraction") << "2.5" << QStringList{"C", "D"};
        QTest::newRow("nothing below") << "-3" << QStringList{};
        // The blanks are trimmed, so 9.6 still lists A at 9.5.
        QTest::newRow("with blanks") << " 9.6 " << QStringList{"A", "C", "D"};
    }
    void lowStock()
    {
        QFETCH(QString, txsl);
        QFETCH(QStringList, listed);
        Store s;
        ScriptedPrompter p;
        s.exec("INSERT INTO sp (id, spmc, splb, kc, sc, lastjh) VALUES ('A', '甲', '类', 9.5, 1, '2024-02-03 10:00:00'), "
               "('B', '乙', '', 10, 0, ''), ('C', '丙', '', -3, 0, ''), ('D', '丁', '', 2, 0, ''), ('E', '戊', '', 11, 0, '')");
        SetSysinfo("txsl", txsl);
        SetSysinfo("kctx", "no"); // the switch plays no part
        TfrmKctx w;
        // ShowKctc returns whether anything is listed.
        QCOMPARE(w.ShowKctc(), !listed.isEmpty());
        QStringList ids;
        // Collects the goods numbers in list order, for example A, C, D.
        for (int r = 0; r < w.tbModel->rowCount(); ++r) ids << w.tbModel->text(r, 0);
        QCOMPARE(ids, listed);
        if (listed.contains("A"))
            QCOMPARE(w.tbModel->rowAt(0).cells, QStringList({"A", "甲", "类", "9.5", "1", "2024-02-03"}));
        QVERIFY(p.shown.isEmpty());
    }

    // Enter on the focused export button exports; it does not close the list as "确定(&O)" does.
    void lowStockEnterOnExport()
    {
        Store s;
        ScriptedPrompter p;
        s.exec("INSERT INTO sp (id, spmc, kc) VALUES ('G1', '可乐', 1)");
        // A threshold of 5 lists G1, whose stock is 1.
        SetSysinfo("txsl", "5");
        TfrmKctx w;
        QVERIFY(w.ShowKctc());
        w.show();
        QVERIFY(korva::test::tabTo(w.btnExcel));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // the file chooser is cancelled
        QVERIFY(w.isVisible());
        // The result is still 0, Rejected, because nothing has closed the list.
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(korva::test::tabTo(w.BitBtn1));
        // Enter on BitBtn1 closes the list as accepted.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(p.shown.isEmpty());
    }

    // ---------------------------------------------------------------- exports

    void exports()
    {
        Store s;
        ScriptedPrompter p;
        QTemporaryDir out;
        s.exec("INSERT INTO sp (id, spmc, kc) VALUES ('G1', '可乐', 1)");
        saveYd(s.db(), {"G1", 2, "赠送", QDate(2024, 1, 2), ""});
        // True here is exported as a purchase. Stock 1, less the change of 2, plus this purchase
        // of 3 gives the 2 in the low-stock row.
        saveJth(s.db(), {"G1", true, 3, 1.5, "P1", "", "", "Admin", "2024-01-03 08:00:00"});
        SetSysinfo("txsl", "5");

        YdPage yd(nullptr);
        // The page is not activated yet, so it holds no rows and the export only warns that there
        // is no data.
        yd.btnYdExcelClick();
        QCOMPARE(p.lastText(), QString("没有任何数据！"));
        yd.activate();
        // The queued file name answers the next file chooser, so the export is written there.
        p.files << out.filePath("yd.xlsx");
        yd.btnYdExcelClick();
        JthPage jth(nullptr);
        // Moves the start date back so that the search covers the purchase of 2024-01-03.
        jth.dtStart->setDate(QDate(2024, 1, 1));
        jth.btnFindJthClick();
        p.files << out.filePath("jth.xlsx");
        jth.btnJthExcelClick();
        TfrmKctx kctx;
        QVERIFY(kctx.ShowKctc());
        p.files << out.filePath("kctx.xlsx");
        QTest::mouseClick(kctx.btnExcel, Qt::LeftButton);

        // Each sheet has its title in the first cell, the captions in the second-to-last row and
        // the single data row last.
        const auto check = [&](const QString& file, const QString& title, const QStringList& caps, const QStringList& row) {
            const QList<QStringList> rows = readSheet(out.filePath(file));
            QVERIFY2(rows.size() >= 3, qPrintable(file));
            QCOMPARE(rows.first().first(), title);
            QCOMPARE(rows.at(rows.size() - 2), caps);
            QCOMPARE(rows.last(), row);
        };
        check("yd.xlsx", "库存异动记录", ydCaptions(), {"1", "G1", "可乐", "2", "赠送", "2024-01-02", ""});
        check("jth.xlsx", "进货/退货记录", jthCaptions(),
              {"1", "P1", "G1", "可乐", "", "", "1.5", "进货", "3", "2024-01-03", "Admin", ""});
        check("kctx.xlsx", "库存不足的商品", lowStockCaptions(), {"G1", "可乐", "", "2", "0", ""});
    }

    // ---------------------------------------------------------------- a till selling at the same time

    // A till process sells, parks, recalls and returns while the back office purchases, returns to
    // the supplier, takes stock out and counts stock on the same goods. Afterwards stock and sold
    // counts add up exactly: no sale lost, no back-office change lost.
    void tillSellsMeanwhile()
    {
        // The till is a separate program beside the test binary, so the sales come from a second
        // process working on the same store directory.
        const QString worker = QCoreApplication::applicationDirPath() + "/till_worker";
        QVERIFY2(QFile::exists(worker), "build the till_worker program first");
        // The random seed is handed to the till and printed, so a failing run can be repeated with
        // it.
        const quint64 seed = QRandomGenerator::global()->generate();
        qInfo("seed %llu", seed);

        Store s;
        korva::test::seedShop(s.db(), 1e4, 1e4, 1e4);
        // Takes the store's state before any action; storeProblems later checks the final store
        // against it.
        korva::test::Opening open = korva::test::Opening::of(s.db());
        QProcess till;
        till.start(worker, {"sell", s.dir(), QString::number(seed), "600", "收银员"});
        QVERIFY(till.waitForStarted());

        int purchases = 0, returns = 0, changes = 0, counts = 0;
        // A few milliseconds between the back office's actions; at least 40 of them whatever the till does.
        bool finished = false;
        // Runs while the till is alive and at least 40 times. Each pass waits up to 3 ms for the
        // till, which spaces out the back-office actions.
        for (int i = 0; !finished || i < 40; ++i) {
            if (!finished) finished = till.waitForFinished(3);
            const QString now = nowText();
            // The passes rotate through a purchase of G1, a return of G2, a stock change on G3 and
            // a count of G4 together with a new goods.
            switch (i % 4) {
            case 0: {
                // Purchases 3 of G1 at 2.5 (true marks a purchase).
                const JthOutcome o = saveJth(s.db(), {"G1", true, 3, 2.5, "", "", "", "Admin", now});
                QCOMPARE(o.status, JthOutcome::Done);
                ++purchases;
                break;
            }
            case 1: {
                // Returns 2 of G2 to the supplier (false), at a price of 0.
                const JthOutcome o = saveJth(s.db(), {"G2", false, 2, 0, "", "", "", "Admin", now});
                QCOMPARE(o.status, JthOutcome::Done);
                QVERIFY(o.kc > 0); // far from the floor: the change is exactly -2
                ++returns;
                break;
            }
            case 2: {
                QCOMPARE(saveYd(s.db(), {"G3", 1.5, "损坏", QDate::currentDate(), ""}).status, YdOutcome::Done);
                ++changes;
                break;
            }
            case 3: {
                // The count replaces the stock; the stock it replaced is kept beside it (kctz).
                const QString fresh = QStringLiteral("PD%1").arg(i);
                const PdOutcome o = updateStock(s.db(), {{"G4", "牛奶", "", 0, 800}, {fresh, "", "", 0, 7}}, false, now);
                QCOMPARE(o.updated, 1);
                QCOMPARE(o.created, 1);
                ++counts;
                break;
            }
            }
            // Caps the loop at 20000 passes, about 60 s of 3 ms waits, in case the till hangs.
            if (i >= 20000) QFAIL("the till does not finish");
        }
        QCOMPARE(till.state(), QProcess::NotRunning);
        QCOMPARE(till.exitStatus(), QProcess::NormalExit);
        QCOMPARE(till.exitCode(), 0);
        int sold = 0;
        // Any line starting with SHOWN fails the case; the SOLD lines count the sales.
        for (const QByteArray& l : till.readAllStandardOutput().split('\n')) {
            QVERIFY2(!l.startsWith("SHOWN "), l.constData());
            if (l.startsWith("SOLD ")) ++sold;
        }
        QVERIFY(sold > 0);
        // Each purchase and each return adds one jthjl row and each change adds one kcyd row;
        // counts and sales add to neither.
        QCOMPARE(s.value("SELECT count(*) FROM jthjl").toInt(), purchases + returns);
        QCOMPARE(s.value("SELECT count(*) FROM kcyd").toInt(), changes);
        // Lists every mismatch between the final store and the opening state, and prints them on
        // failure.
        const QStringList bad = korva::test::storeProblems(s.db(), open);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
        qInfo("%d sales beside %d purchases, %d returns, %d stock changes and %d counts", sold, purchases, returns,
              changes, counts);
    }

    // ---------------------------------------------------------------- how the windows read

    void readable()
    {
        Store s;
        ScriptedPrompter p;
        // Rows as a working shop has them: a 13-digit goods number with a long name, a supplier's
        // full name, a batch number, times to the second.
        const QString id = "6901234500158";
        const QString& name = korva::test::kLongGoodsName;
        const QString& supplier = korva::test::kLongCompany;
        s.exec("INSERT INTO sp (id, spmc, splb, sj, kc, sc, ps, createtime, lastjh) VALUES (:id, :n, '饮料', 39.9, 2, 8, "
               "'冷藏', '2026-03-01 09:00:00', '2026-03-01 09:00:00')",
               {{":id", id}, {":n", name}});
        s.exec("INSERT INTO ghs (ghsname) VALUES (:g)", {{":g", supplier}});
        // Stock 2, plus this purchase of 3, less the change of 1 below, is 4. That is under the
        // threshold of 5, so the low-stock list has a row to show.
        saveJth(s.db(), {id, true, 3, 1.5, "JH20260301-0001", supplier, "", "Admin", nowText()});
        saveYd(s.db(), {id, 1, "损坏", QDate::currentDate(), "搬运时包装破损"});
        s.exec("INSERT INTO pandian (id, spmc, splb, pdkc) VALUES (:id, :n, '饮料', 3)", {{":id", id}, {":n", name}});
        SetSysinfo("txsl", "5");

        TfrmJth jth;
        jth.setGoods(id);
        jth.editSl->setText("3");
        korva::test::expectReadable(&jth);

        TfrmAddYd yd;
        yd.editID->setText(id);
        // Triggers the name lookup, so the dialog shows the long name.
        yd.editIDExit();
        korva::test::expectReadable(&yd);

        TfrmKctx kctx;
        QVERIFY(kctx.ShowKctc());
        korva::test::expectReadable(&kctx);

        TfrmSpgl spgl;
        // A fixed size of 1280 by 720, so the readability check runs at that size.
        spgl.resize(1280, 720);
        auto* tabs = spgl.findChild<QTabWidget*>("pageSp");
        QVERIFY(tabs);
        // Checks tabs 1 to 3: tab 1 is searched first so it has rows, and tab 2 gets a ticked
        // count row.
        for (int t = 1; t <= 3; ++t) {
            tabs->setCurrentIndex(t);
            if (t == 1) spgl.findChild<JthPage*>()->btnFindJthClick();
            if (t == 2) spgl.findChild<PdPage*>()->pdModel->setChecked(0, true);
            korva::test::expectReadable(&spgl);
        }
        // No message may come up while the windows are filled; any shown text is printed on
        // failure.
        QVERIFY2(p.shown.isEmpty(), qPrintable(p.texts().join('\n')));
    }
};

// Q_OBJECT in a .cpp file needs the moc output included after the class, which the next line does.
KORVA_DESK_TEST_MAIN(TestStock)
#include "tst_stock.moc"
