// Stock-taking: scanning, correcting, removing, saving, leaving and coming back, updating the
// stock and deleting the goods not counted.
#include "backoffice/stock/StockLogic.h"
#include "backoffice/stock/StockPages.h"

#include "Numbers.h"
#include "Rights.h"
#include "TestSupport.h"
#include "UnitInputStr.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace korva;
using namespace korva::desk;
using korva::test::ScriptedPrompter;
using korva::test::Store;

namespace {

// Imitates a scanner: the code goes into the number box and Return submits it. Focus is set first
// because the scanning test checks that the page keeps focus in the box after each scan.
void scan(PdPage& page, const QString& code)
{
    page.editPdid->setFocus();
    page.editPdid->setText(code);
    QTest::keyClick(page.editPdid, Qt::Key_Return);
}

// Cells run id, name, category, stock on hand, counted amount. For example, the saved row OLD,
// which has no goods, reads {"OLD","旧","","0","4"}.
QStringList rowText(const PdPage& page, int r) { return page.pdModel->rowAt(r).cells; }

// Three goods. 690001 has stock 5 and the only non-empty lastjh, which the update test checks is
// left alone. 690002 has a fractional stock of 2.5. AB1 is upper-case so lower-case scans can be
// matched against it.
void seed(const Store& s)
{
    s.exec("INSERT INTO sp (id, spmc, splb, kc, sc, jj, lastjh) VALUES "
           "('690001', '可乐', '饮料', 5, 3, 2, '2024-01-01 00:00:00'), ('690002', '薯片', '零食', 2.5, 0, 4, ''), "
           "('AB1', '大米', '粮油', 9, 1, 3, '')");
}

// Answers the input box with `text` (cancel for a null text).
std::function<void(QDialog*)> answer(const QString& text)
{
    // A null QString cancels the dialog, while an empty string is accepted with empty text. Both
    // must leave the count unchanged, as the "cancel" and "empty answer" rows expect.
    return [text](QDialog* d) {
        auto* in = static_cast<TfrmInputStr*>(d);
        if (text.isNull()) {
            d->done(QDialog::Rejected);
            return;
        }
        in->editInput->setText(text);
        d->done(QDialog::Accepted);
    };
}

} // namespace

// Each test builds its own Store and ScriptedPrompter before the page. The prompter records shown
// messages and dialog titles, and replays queued dialog handlers and yes/no answers.
class TestPd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Set once, before any test builds a page.
    void initTestCase() { CzyName = "Admin"; }

    // Repeated scans of one code add to a single row: three scans of 690001 give count 3 on one
    // row. An unknown code gets a row with an empty name, stock 0 and a note in the label.
    void scanning()
    {
        Store s;
        ScriptedPrompter p;
        seed(s);
        PdPage page(nullptr);
        page.show();
        page.activate();
        QCOMPARE(page.pdModel->rowCount(), 0);
        for (int i = 0; i < 3; ++i) scan(page, "690001");
        QCOMPARE(page.pdModel->rowCount(), 1);
        QCOMPARE(rowText(page, 0), QStringList({"690001", "可乐", "饮料", "5", "3"}));
        QCOMPARE(page.lblPdSpmc->text(), QString("可乐"));
        QCOMPARE(page.editPdid->text(), QString());
        // The isActiveWindow escape covers platforms where the test window never becomes active,
        // so focus cannot be observed.
        QVERIFY(page.editPdid->hasFocus() || !page.isActiveWindow());

        // Surrounding spaces are trimmed, so the row id is "999".
        scan(page, "  999 ");
        QCOMPARE(rowText(page, 1), QStringList({"999", "", "", "0", "1"}));
        QCOMPARE(page.lblPdSpmc->text(), QString("库存中无此商品。"));

        // Enter on a blank box does nothing; other keys type.
        page.editPdid->setText("   ");
        QTest::keyClick(page.editPdid, Qt::Key_Return);
        QCOMPARE(page.pdModel->rowCount(), 2);
        page.editPdid->clear();
        // Typed characters must reach the box rather than be taken by the key handling. Since AB1
        // is not in the list yet, "ab" makes a third row.
        QTest::keyClicks(page.editPdid, "ab");
        QTest::keyClick(page.editPdid, Qt::Key_Return);
        QCOMPARE(page.pdModel->rowCount(), 3);
        // None of the steps above may show a message box.
        QVERIFY(p.shown.isEmpty());
    }

    // Columns are the text answered in the input box, the count the row should show afterwards,
    // and the message expected. An empty message means none. Zero and negative counts are
    // accepted; text with a non-digit is refused and the count stays 2.
    void correcting_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("shown");
        QTest::newRow("decimal") << "2.5" << "2.5" << "";
        QTest::newRow("zero") << "0" << "0" << "";
        QTest::newRow("negative") << "-3" << "-3" << "";
        QTest::newRow("empty answer") << "" << "2" << "";
        QTest::newRow("cancel") << QString() << "2" << "";
        QTest::newRow("no number") << "2个" << "2" << "输入的库存必须是数值！";
    }
    // Two scans make the count 2, which is the value the input box must offer pre-filled.
    void correcting()
    {
        QFETCH(QString, typed);
        QFETCH(QString, count);
        QFETCH(QString, shown);
        Store s;
        ScriptedPrompter p;
        seed(s);
        PdPage page(nullptr);
        page.show();
        scan(page, "690002");
        scan(page, "690002");
        // Nothing selected: the double-click does nothing.
        page.lvwPdDblClick();
        QVERIFY(p.dialogTitles.isEmpty());

        QString prompt, given;
        // Captures the prompt and the pre-filled text before answering, so they can be checked
        // after the dialog closes.
        p.dialogs << [&](QDialog* d) {
            auto* in = static_cast<TfrmInputStr*>(d);
            prompt = in->lblShow->text();
            given = in->editInput->text();
            answer(typed)(d);
        };
        const QRect cell = page.lvwPd->visualRect(page.pdModel->index(0, 2));
        // The single click selects the row first. The double-click then opens the box for the
        // selected row's goods.
        QTest::mouseClick(page.lvwPd->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(page.lvwPd->viewport(), Qt::LeftButton, {}, cell.center());
        // Exactly one input box must have opened.
        QCOMPARE(p.dialogTitles, QStringList({"修改盘点库存"}));
        QCOMPARE(prompt, QString("请输入商品编号为[690002]的商品库存量："));
        QCOMPARE(given, QString("2"));
        QCOMPARE(rowText(page, 0).at(4), count);
        QCOMPARE(p.lastText(), shown);
    }

    void removingAndSaving()
    {
        Store s;
        ScriptedPrompter p;
        seed(s);
        s.exec("INSERT INTO pandian (id, spmc, splb, pdkc) VALUES ('OLD', '旧', '', 4)");
        PdPage page(nullptr);
        page.show();
        page.activate();
        // The saved row loads on activation with stock 0, because OLD has no goods record.
        QCOMPARE(rowText(page, 0), QStringList({"OLD", "旧", "", "0", "4"}));
        scan(page, "690001");
        scan(page, "690002");
        scan(page, "AB1");
        page.pdModel->setChecked(0, true);
        page.pdModel->setChecked(2, true);
        page.lvwPd->setCurrentIndex(page.pdModel->index(1, 0)); // the selection does not count
        // Only the checked rows are removed, OLD and 690002; the current row 690002 plays no part.
        QTest::mouseClick(page.btnPdDel, Qt::LeftButton);
        QCOMPARE(page.pdModel->rowCount(), 2);
        QCOMPARE(rowText(page, 0).at(0), QString("690001"));
        QCOMPARE(rowText(page, 1).at(0), QString("AB1"));
        QVERIFY(p.shown.isEmpty());
        // The saved count keeps its rows until the next save.
        QCOMPARE(s.value("SELECT count(*) FROM pandian").toInt(), 1);
        scan(page, "690001"); // still found after the removal
        // After the removal 690001 sits at row 0, and the new scan brings its count from 1 to 2.
        QCOMPARE(rowText(page, 0).at(4), QString("2"));

        // Saving replaces the whole saved table with the list in list order, so OLD disappears.
        QTest::mouseClick(page.btnPdSave, Qt::LeftButton);
        QCOMPARE(p.lastText(), QString("盘点表保存成功！下次库存盘点将自动载入当前盘点表。"));
        QSqlQuery q = s.exec("SELECT id, spmc, splb, pdkc FROM pandian ORDER BY rowid");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString() + q.value(1).toString() + q.value(2).toString() + "/" + q.value(3).toString(),
                 QString("690001可乐饮料/2"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("AB1"));
        QVERIFY(!q.next());
    }

    // Leaving the tab and coming back keeps scans not saved, with the stock read anew; once
    // saved, the saved count is what comes back.
    void leaveAndReturn()
    {
        Store s;
        ScriptedPrompter p;
        seed(s);
        s.exec("INSERT INTO pandian (id, spmc, splb, pdkc) VALUES ('690002', '薯片', '零食', 7)");
        PdPage page(nullptr);
        page.show();
        page.activate();
        QCOMPARE(page.pdModel->rowCount(), 1);
        // A freshly loaded list counts as saved.
        QVERIFY(!page.unsaved());
        scan(page, "690001");
        scan(page, "690002");
        s.exec("UPDATE sp SET kc = 1 WHERE id = '690001'"); // a till sold meanwhile
        page.activate();
        QCOMPARE(page.pdModel->rowCount(), 2);
        QCOMPARE(rowText(page, 0), QStringList({"690002", "薯片", "零食", "2.5", "8"}));
        QCOMPARE(rowText(page, 1), QStringList({"690001", "可乐", "饮料", "1", "1"}));
        page.btnPdSaveClick();
        s.exec("UPDATE pandian SET pdkc = 11 WHERE id = '690001'");
        page.activate();
        // After a save, the saved table wins on return: the edited 11 replaces the list's 1.
        QCOMPARE(rowText(page, 1), QStringList({"690001", "可乐", "饮料", "1", "11"}));
        // An empty list saved empties the saved count.
        page.pdModel->setChecked(0, true);
        page.pdModel->setChecked(1, true);
        page.btnPdDelClick();
        page.btnPdSaveClick();
        QCOMPARE(s.value("SELECT count(*) FROM pandian").toInt(), 0);
    }

    // Rows cover updating only, and deleting goods not counted with the user answering yes or no.
    // In "delete others, yes" the one goods not counted, 690002, is removed. In "no", nothing
    // changes and NEW9 is never created.
    void update_data()
    {
        QTest::addColumn<bool>("deleteOthers");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("goods"); // id:kc after, in id order

        QTest::newRow("update only") << false << QList<bool>{} << QStringList{"库存更新完毕！"}
                                     << "690001:0 690002:2.5 AB1:6 NEW9:3";
        QTest::newRow("delete others, yes")
            << true << QList<bool>{true}
            << QStringList{"更新库存时将删除不在此盘点表中的商品共1种，删除后无法恢复。确定要继续吗？", "库存更新完毕！"}
            << "690001:0 AB1:6 NEW9:3";
        QTest::newRow("delete others, no")
            << true << QList<bool>{false}
            << QStringList{"更新库存时将删除不在此盘点表中的商品共1种，删除后无法恢复。确定要继续吗？"}
            << "690001:5 690002:2.5 AB1:9";
    }
    void update()
    {
        QFETCH(bool, deleteOthers);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, shown);
        QFETCH(QString, goods);

        Store s;
        ScriptedPrompter p;
        seed(s);
        PdPage page(nullptr);
        page.show();
        // An empty list is refused with a message before any confirmation.
        QTest::mouseClick(page.btnPdOK, Qt::LeftButton);
        QCOMPARE(p.texts(), QStringList({"盘点表为空！"}));
        p.clear();

        scan(page, "690001");
        // The queued answer sets 690001's count to 0 through the double-click on the current row.
        p.dialogs << answer("0");
        page.lvwPd->setCurrentIndex(page.pdModel->index(0, 0));
        page.lvwPdDblClick();
        // "ab1" counts on the AB1 row, so with five more scans AB1 ends at 6.
        scan(page, "ab1");
        for (int i = 0; i < 5; ++i) scan(page, "AB1");
        scan(page, "NEW9");
        scan(page, "NEW9");
        scan(page, "NEW9");
        // Rows are 690001, AB1 and NEW9.
        QCOMPARE(page.pdModel->rowCount(), 3);
        page.chkPdDel->setChecked(deleteOthers);
        p.answers = answers;
        QTest::mouseClick(page.btnPdOK, Qt::LeftButton);
        QCOMPARE(p.texts(), shown);

        QStringList after;
        QSqlQuery q = s.exec("SELECT id, kc FROM sp ORDER BY id");
        while (q.next()) after << q.value(0).toString() + ":" + numText(q.value(1).toDouble());
        QCOMPARE(after.join(' '), goods);
        if (goods.contains("NEW9")) {
            // Goods the update creates get the note, zero prices and flags, and a 19-character
            // createtime equal to lastjh.
            QSqlQuery n = s.exec("SELECT spmc, splb, jj, sj, hyj, sc, booldz, booljf, ps, huohao, guige, "
                                 "length(createtime), createtime = lastjh FROM sp WHERE id = 'NEW9'");
            QVERIFY(n.next());
            QCOMPARE(n.value(8).toString(), QString("盘点库存自动增加的商品"));
            // Columns 2 to 7 are jj, sj, hyj, sc, booldz and booljf.
            for (int c = 2; c <= 7; ++c) QCOMPARE(n.value(c).toDouble(), 0.0);
            QCOMPARE(n.value(11).toInt(), 19);
            QCOMPARE(n.value(12).toInt(), 1);
        }
        // Stops when the user declined. For "update only" the answer list is empty, and value(0,
        // true) treats that as agreement.
        if (!answers.value(0, true)) return;
        // Only the stock changed; the count list and the saved count stay as they were.
        QCOMPARE(s.value("SELECT sc FROM sp WHERE id = 'AB1'").toDouble(), 1.0);
        QCOMPARE(s.value("SELECT jj FROM sp WHERE id = 'AB1'").toDouble(), 3.0);
        QCOMPARE(s.value("SELECT lastjh FROM sp WHERE id = '690001'").toString(), QString("2024-01-01 00:00:00"));
        // The list still shows the stock from before the update; it is not reread.
        QCOMPARE(rowText(page, 0).at(3), QString("5"));
        // The list was never saved, and updating does not save it.
        QCOMPARE(s.value("SELECT count(*) FROM pandian").toInt(), 0);

        // A second update finds the goods the first one made.
        p.answers = answers;
        page.btnPdOKClick();
        // The second update sets NEW9's stock to 3 again rather than adding a second record or
        // adding to it.
        QCOMPARE(s.value("SELECT count(*) FROM sp WHERE id = 'NEW9'").toInt(), 1);
        QCOMPARE(s.value("SELECT kc FROM sp WHERE id = 'NEW9'").toDouble(), 3.0);
    }

    // Goods numbers that differ in letter case only are one goods (the store's keys ignore ASCII
    // case): its scans count on one row, which shows the number as the goods spells it, and an
    // update gives it the sum of every row that counts it (a list saved with such rows apart).
    void letterCase_data()
    {
        QTest::addColumn<QStringList>("scans");
        QTest::addColumn<QStringList>("row");  // the row the scans made
        QTest::addColumn<int>("rows");         // rows in the list afterwards
        QTest::addColumn<QString>("goods");    // id:kc after the update (zz, and Ab when not scanned, deleted)
        // Four spellings make one row with count 4, shown as "Ab" with the goods' name and stock
        // 1. The update sets Ab to 4; zz, never counted, is deleted.
        QTest::newRow("goods Ab") << QStringList{"ab", "AB", "aB", "Ab"} << QStringList{"Ab", "甲", "", "1", "4"} << 3
                                  << "Ab:4 xy:3";
        QTest::newRow("no goods, first spelling kept")
            << QStringList{"Qq", "QQ", "qq"} << QStringList{"Qq", "", "", "0", "3"} << 3 << "Qq:3 xy:3";
        // Ä and ä are not folded, so they make two rows, and the goods Ab is deleted as uncounted.
        QTest::newRow("letters beyond ASCII stay apart")
            << QStringList{"ÄB", "äb"} << QStringList{"ÄB", "", "", "0", "1"} << 4 << "xy:3 ÄB:1 äb:1";
    }
    void letterCase()
    {
        QFETCH(QStringList, scans);
        QFETCH(QStringList, row);
        QFETCH(int, rows);
        QFETCH(QString, goods);
        Store s;
        ScriptedPrompter p;
        s.exec("INSERT INTO sp (id, spmc, kc) VALUES ('Ab', '甲', 1), ('zz', '乙', 1)");
        s.exec("INSERT INTO pandian (id, spmc, splb, pdkc) VALUES ('xy', '', '', 1), ('XY', '', '', 1)");
        PdPage page(nullptr);
        page.show();
        page.activate();
        QCOMPARE(page.pdModel->rowCount(), 2); // the saved rows as they were saved
        scan(page, "Xy"); // counts on the first of them
        // The count goes from 1 to 2 on the lower-case saved row, leaving XY at 1.
        QCOMPARE(rowText(page, 0), QStringList({"xy", "", "", "0", "2"}));
        for (const QString& code : scans) scan(page, code);
        QCOMPARE(rowText(page, 2), row);
        QCOMPARE(page.pdModel->rowCount(), rows);

        // Deleting is on, so zz (and Ab when not scanned) must go, confirmed by the queued yes.
        page.chkPdDel->setChecked(true);
        p.answers = {true};
        QTest::mouseClick(page.btnPdOK, Qt::LeftButton);
        QCOMPARE(p.lastText(), QString("库存更新完毕！"));
        QStringList after;
        // BINARY collation orders the ids by exact case, so differently cased ids sort as distinct
        // strings.
        QSqlQuery q = s.exec("SELECT id, kc FROM sp ORDER BY id COLLATE BINARY");
        while (q.next()) after << q.value(0).toString() + ":" + numText(q.value(1).toDouble());
        QCOMPARE(after.join(' '), goods);
        // One stock record per goods, from the stock it had to the sum counted.
        QCOMPARE(s.value("SELECT count(*) FROM kctz WHERE spid = 'xy'").toInt(), 1);
        // xy's saved rows sum to 2 + 1 = 3, written as one record.
        QCOMPARE(s.value("SELECT xkc FROM kctz WHERE spid = 'xy'").toDouble(), 3.0);
        // The record holds the change: Ab going from stock 1 to 4 gives 3.
        if (goods.startsWith("Ab:4")) QCOMPARE(s.value("SELECT sl FROM kctz WHERE spid = 'Ab'").toDouble(), 3.0);
    }

    void help()
    {
        Store s;
        ScriptedPrompter p;
        PdPage page(nullptr);
        page.show();
        // The hand cursor marks the label as clickable.
        QCOMPARE(page.Label11->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(page.Label11, Qt::LeftButton);
        // One click shows exactly one message, whose text has five numbered lines.
        QCOMPARE(p.shown.size(), 1);
        QCOMPARE(p.shown[0].caption, QString("库存盘点使用方法"));
        const QStringList lines = p.shown[0].text.split('\n');
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QString("1、使用条码枪将所有商品扫描一遍，本功能可自动统计各种商品库存量。"));
        QCOMPARE(lines[4], QString("5、点击[更新库存]按钮即可更新盘点好的库存量。"));
    }
};

KORVA_DESK_TEST_MAIN(TestPd)
#include "tst_pd.moc"
