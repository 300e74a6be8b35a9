// The goods browser: categories, live search and the double-click that enters the goods.
#include "Rights.h"
#include "Style.h"
#include "TestSupport.h"
#include "UnitMain.h"
#include "UnitSpll.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include "ListModel.h"

using namespace korva;
using korva::test::ScriptedPrompter;
using korva::test::Store;

namespace {

// qobject_cast yields null if the view's model is not a ListModel, so column() relies on the
// browser using ListModel.
ListModel* modelOf(QTreeView* v) { return qobject_cast<ListModel*>(v->model()); }

int rowCount(QTreeView* v) { return v->model()->rowCount(); }

// Collects column c of every row through ListModel::text.
QStringList column(QTreeView* v, int c)
{
    QStringList out;
    for (int i = 0; i < rowCount(v); ++i) out << modelOf(v)->text(i, c);
    return out;
}

// Reads display data through the generic model interface, so it sees the formatted strings, such
// as prices with 元 and flags as 是/否.
QStringList rowTexts(QTreeView* v, int row)
{
    QStringList out;
    for (int c = 0; c < v->model()->columnCount(); ++c) out << v->model()->index(row, c).data().toString();
    return out;
}

// Clicks the centre of the item on the viewport, so the list's own mouse handling selects it, as a
// user's click would.
void clickItem(QListWidget* l, int row)
{
    const QRect r = l->visualItemRect(l->item(row));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
}

// A plain click precedes the double-click, so the row is selected before the double-click arrives,
// as with a real mouse.
void doubleClickRow(QTreeView* v, int row)
{
    const QRect r = v->visualRect(v->model()->index(row, 0));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
}

// Key clicks and focus checks need an active window. A failing QVERIFY here only returns from this
// helper, and QTest still records the failure.
void activate(QWidget* w)
{
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

} // namespace

class TestSpll : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Set before any window is built, so every test sees the till variant.
    void initTestCase() { setAppKind(AppKind::Till); }

    void categoriesAndColumns()
    {
        // The seeded store lists 31 goods under all categories. This insert adds one with an empty
        // category, a 12.35 price, 2.75 in stock and points on.
        Store store(true);
        store.exec("INSERT INTO sp (id, spmc, huohao, splb, jj, sj, hyj, kc, guige, booldz, booljf, sc, createtime,"
                   " lastjh, ps) VALUES ('777', '散称糖果', 'X1', '', 1, 12.35, 0, 2.75, '按斤', 0, 1, 0, '', '', NULL)");
        ScriptedPrompter prompts;
        TfrmSpll w;
        QCOMPARE(w.windowTitle(), QString("商品浏览"));
        QStringList cats;
        for (int i = 0; i < w.listLb->count(); ++i) cats << w.listLb->item(i)->text();
        QCOMPARE(cats, (QStringList{"所有类别", "饮料", "零食", "粮油", "日用品", "生鲜"}));
        // No category is chosen at first, so the goods list starts empty.
        QVERIFY(w.listLb->selectedItems().isEmpty());
        QCOMPARE(rowCount(w.lvwTb), 0);
        QStringList headers;
        for (int c = 0; c < w.lvwTb->model()->columnCount(); ++c)
            headers << w.lvwTb->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"商品编号", "商品名称", "商品货号", "商品类别", "售价", "会员价", "库存",
                                       "规格", "是否打折", "是否积分", "备注信息"}));
        QCOMPARE((QStringList{w.Label1->text(), w.Label2->text(), w.Label3->text(), w.btnClose->text()}),
                 (QStringList{"商品类别(F3)：", "输入商品编号/名称(F4)：", "提示：双击商品自动增加到销售列表。",
                              "关闭(ESC)"}));

        activate(&w);
        // Row 3 is 粮油 because row 0 is 所有类别.
        clickItem(w.listLb, 3); // 粮油
        QCOMPARE(column(w.lvwTb, 1), (QStringList{"大米", "面粉", "花生油", "酱油", "食盐", "白糖"}));
        QCOMPARE(rowTexts(w.lvwTb, 0), (QStringList{"6901234500158", "大米", "LY001", "粮油", "49.9元", "47元",
                                                    "25", "10kg", "是", "是", ""}));
        // A member price of 0 shows as "0元", not blank.
        QCOMPARE(rowTexts(w.lvwTb, 4), (QStringList{"6901234500196", "食盐", "LY005", "粮油", "2.5元", "0元", "60",
                                                    "400g", "否", "否", ""}));
        // A goods without a category shows only under all categories.
        clickItem(w.listLb, 0);
        // 31 seeded goods plus the inserted one, which sorts last.
        QCOMPARE(rowCount(w.lvwTb), 32);
        QCOMPARE(rowTexts(w.lvwTb, 31),
                 (QStringList{"777", "散称糖果", "X1", "", "12.35元", "0元", "2.75", "按斤", "否", "是", ""}));
        QVERIFY(prompts.shown.isEmpty());
    }

    // F3 and the arrow keys choose a category as a click does: its goods are listed at once.
    void categoriesByKeys()
    {
        // Three Down presses from the list land on 粮油 at row 3. Home goes back to 所有类别 and lists
        // all 31 seeded goods.
        Store store(true);
        ScriptedPrompter prompts;
        TfrmSpll w;
        activate(&w);
        w.editSp->setFocus();
        QTest::keyClick(w.editSp, Qt::Key_F3);
        QCOMPARE(QApplication::focusWidget(), w.listLb);
        for (int i = 0; i < 3; ++i) QTest::keyClick(w.listLb, Qt::Key_Down);
        QCOMPARE(w.listLb->currentItem()->text(), QString("粮油"));
        QCOMPARE(column(w.lvwTb, 1), (QStringList{"大米", "面粉", "花生油", "酱油", "食盐", "白糖"}));
        QTest::keyClick(w.listLb, Qt::Key_Home);
        QCOMPARE(rowCount(w.lvwTb), 31);
        QVERIFY(prompts.shown.isEmpty());
    }

    void liveSearch()
    {
        Store store(true);
        // SQL doubles the quote, so the stored id is o'k and the name is 引号's. The id 奶 is also
        // the search text used later.
        store.exec("INSERT INTO sp (id, spmc, splb, sj) VALUES ('100', '水杯100%', '日用品', 9), ('奶', 'x', '', 1),"
                   " ('o''k', '引号''s', '', 1)");
        ScriptedPrompter prompts;
        TfrmSpll w;
        activate(&w);
        w.editSp->setFocus();
        // Every keystroke searches: the number equal to the text, or the name containing it.
        QTest::keyClicks(w.editSp, "100");
        QCOMPARE(column(w.lvwTb, 0), (QStringList{"100"}));
        QTest::keyClick(w.editSp, Qt::Key_Backspace);
        QCOMPARE(w.editSp->text(), QString("10"));
        // 100 no longer equals the text, but its name contains 10, so it still matches.
        QCOMPARE(column(w.lvwTb, 0), (QStringList{"100"})); // "水杯100%" contains "10"
        // Leading and trailing blanks vanish as they are typed.
        QTest::keyClick(w.editSp, Qt::Key_Space);
        QCOMPARE(w.editSp->text(), QString("10"));
        // A number that is also part of other names lists them all.
        w.editSp->clear();
        QCOMPARE(column(w.lvwTb, 0), (QStringList{"100"})); // clearing keeps the last results
        w.editSp->insert(QStringLiteral("奶"));
        // 奶 matches its own id exactly and two seeded goods whose names contain 奶.
        QCOMPARE(column(w.lvwTb, 0), (QStringList{"6901234500059", "6901234500066", "奶"}));
        // "%" and "_" and quotes are plain text.
        w.editSp->setText("0%");
        // Only the name with a literal "0%" matches. If % were a wildcard, the seeded barcodes
        // containing 0 would match too.
        QCOMPARE(column(w.lvwTb, 0), (QStringList{"100"}));
        w.editSp->setText("_");
        // If _ were a one-character wildcard, every name would match. Here it matches none.
        QCOMPARE(rowCount(w.lvwTb), 0);
        w.editSp->setText("'");
        // The id o'k does not equal "'", so it matches through its name 引号's.
        QCOMPARE(column(w.lvwTb, 0), (QStringList{"o'k"}));
        // Enter neither searches nor adds goods nor closes.
        QTest::keyClick(w.editSp, Qt::Key_Return);
        QVERIFY(w.isVisible());
        QCOMPARE(w.chosenId(), QString());
        // F3 and F4 move the focus; F4 selects the search text.
        QTest::keyClick(w.editSp, Qt::Key_F3);
        QCOMPARE(QApplication::focusWidget(), w.listLb);
        QTest::keyClick(w.listLb, Qt::Key_F4);
        QCOMPARE(QApplication::focusWidget(), w.editSp);
        // F4 selects the whole search text, here the single quote.
        QCOMPARE(w.editSp->selectedText(), QString("'"));
        QTest::keyClick(w.editSp, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(prompts.shown.isEmpty());
    }

    // The dialogs handler runs while the browser is open in front of main. An exact barcode gives
    // one row, and double-clicking it accepts and hides the browser.
    void doubleClickEntersTheGoods()
    {
        Store store(true);
        CzyName = "Admin";
        ScriptedPrompter prompts;
        TfrmMain main;
        activate(&main);
        main.editID->setFocus();
        bool hiddenAtEntry = false;
        prompts.dialogs << [&](QDialog* d) {
            auto* w = qobject_cast<TfrmSpll*>(d);
            QVERIFY(w);
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            w->editSp->setFocus();
            QTest::keyClicks(w->editSp, "6901234500028");
            QCOMPARE(rowCount(w->lvwTb), 1);
            doubleClickRow(w->lvwTb, 0);
            QVERIFY(!w->isVisible());
            QCOMPARE(w->result(), int(QDialog::Accepted));
            // The entry has not run yet: it runs once the browser has closed.
            hiddenAtEntry = main.editID->text().isEmpty();
        };
        QTest::mouseClick(main.btnSpll, Qt::LeftButton);
        QCOMPARE(prompts.dialogTitles, QStringList{"商品浏览"});
        QVERIFY(hiddenAtEntry);
        // Entered as though typed into the entry box and Enter pressed.
        if (main.sale->count() == 0) {
            QCOMPARE(main.editID->text(), QString("6901234500028"));
        } else {
            QCOMPARE(main.sale->count(), 1);
            QCOMPARE(main.sale->line(0).spid, QString("6901234500028"));
        }

        // Closing without a choice enters nothing.
        main.btnClsClick();
        // This handler closes through btnClose without choosing any goods.
        prompts.dialogs << [&](QDialog* d) {
            auto* w = qobject_cast<TfrmSpll*>(d);
            QTest::mouseClick(w->btnClose, Qt::LeftButton);
        };
        QTest::mouseClick(main.btnSpll, Qt::LeftButton);
        QCOMPARE(main.editID->text(), QString());
        QCOMPARE(main.sale->count(), 0);
    }
};

QTEST_MAIN(TestSpll)
#include "tst_spll.moc"
