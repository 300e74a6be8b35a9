// The sale screen driven as a cashier would: the key map, entries typed into the entry box,
// quantity changes, deletion and the member card.
#include "PtyReader.h"
#include "Numbers.h"
#include "Rights.h"
#include "Style.h"
#include "Sysinfo.h"
#include "TillTestSupport.h"
#include "UnitInputStr.h"
#include "UnitMain.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <memory>

using namespace korva;
using korva::test::Pty;
using korva::test::ScriptedPrompter;
using korva::test::ShopCopy;
using korva::test::showSaleScreen;
using korva::test::Store;

namespace {

// The demo shop as it comes, copied into a fresh folder for every screen.
void asDemo(Store&) {}
using DemoShop = ShopCopy<asDemo, true>;

// A shown, active sale screen on the demo shop, with its display on a pseudo-terminal.
struct Screen {
    // The display's pseudo-terminal; declared first, so it is built before the store and the
    // screen and destroyed after them.
    Pty pty;
    DemoShop store;
    ScriptedPrompter prompts;
    std::unique_ptr<TfrmMain> w;

    // The operator and the local settings are written before the screen is shown; com1 points the
    // display at the pseudo-terminal.
    Screen()
    {
        CzyName = "Admin";
        SetLocalSysinfo("gx", "yes");
        SetLocalSysinfo("gxdk", "1");
        SetLocalSysinfo("com1", pty.slave());
        showSaleScreen(w);
        // Drains what the screen wrote while opening, so later reads hold only the output of the
        // test's own keys.
        pty.take();
    }
    // The screen is destroyed before the databases are closed and before the prompter and the
    // store go away.
    ~Screen()
    {
        w.reset();
        closeAllDbs();
    }
    // Types an entry and presses Enter, as the scanner does.
    void scan(const QString& code)
    {
        // The box gets the focus first, then the code's keys and Enter.
        w->editID->setFocus();
        QTest::keyClicks(w->editID, code);
        QTest::keyClick(w->editID, Qt::Key_Return);
    }
    // Runs the next input dialog: types text (empty: cancels).
    void answerInput(const QString& text, QString* seenDefault = nullptr, QString* seenCaption = nullptr)
    {
        // The handler captures the text and the pointers by value; the pointed-to strings must
        // still exist when the dialog runs.
        prompts.dialogs << [=](QDialog* d) {
            auto* dlg = qobject_cast<TfrmInputStr*>(d);
            if (seenDefault) *seenDefault = dlg->editInput->text();
            if (seenCaption) *seenCaption = dlg->windowTitle() + "|" + dlg->lblShow->text();
            if (text.isEmpty()) {
                QTest::keyClick(dlg->editInput, Qt::Key_Escape);
                return;
            }
            // The dialog's default text is replaced rather than appended to.
            dlg->editInput->selectAll();
            dlg->editInput->insert(text);
            QTest::keyClick(dlg->editInput, Qt::Key_Return);
        };
    }
    // Display text of one cell of the sale model.
    QString cell(int row, int col) const { return w->sale->data(w->sale->index(row, col), Qt::DisplayRole).toString(); }
    QStringList row(int r) const
    {
        QStringList out;
        for (int c = 0; c < SaleListModel::ColumnCount; ++c) out << cell(r, c);
        return out;
    }
};

} // namespace

class TestSaleScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layout()
    {
        Screen s;
        TfrmMain& w = *s.w;
        // The title carries the demo shop's name.
        QCOMPARE(w.windowTitle(), QString("Korvana - 收银端 [Korvana演示店]"));
        QCOMPARE(w.lblShopName->text(), QString("Korvana演示店"));
        QCOMPARE(w.lblCzy->text(), QString("Admin"));
        QCOMPARE(w.lblMberID->text(), QString("无"));
        QCOMPARE(w.lblZje->text(), QString("0.00元"));
        QCOMPARE(w.stBarPanels[0]->text(), QString("欢迎使用Korvana"));
        QCOMPARE(w.stBarPanels[1]->text(), QString("操作员：Admin"));
        QVERIFY(w.panKjj->isVisible());
        QStringList captions;
        for (int c = 0; c < SaleListModel::ColumnCount; ++c) captions << w.sale->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(captions, QStringList({"商品编号", "商品名称", "单价(元)", "数量", "折扣(%)", "会员价(元)", "金额(元)"}));
        // Each entry is "objectName:caption"; the button is found by the part before the colon.
        const QStringList buttons = {"btnGuadan:挂单(F9)", "btnQudan:取单(F10)", "btnCls:清屏(F11)", "btnJiezhang:结账(F5)",
                                     "btnXgsl:修改数量(F6)", "btnXgzk:修改折扣(F2)", "btnDel:删除所选(Del)",
                                     "btnConf:系统设置(F12)", "btnTuihuo:退货(END)", "btnMber:会员卡(F4)",
                                     "btnSpll:商品浏览(F7)", "btnRtj:日统计表(F8)", "btnExit:退出系统(ESC)"};
        for (const QString& b : buttons) {
            auto* btn = w.findChild<QPushButton*>(b.section(':', 0, 0));
            QVERIFY2(btn, qPrintable(b));
            QCOMPARE(btn->text(), b.section(':', 1));
        }
        // The name column takes what the others leave; hiding the shortcut panel widens it.
        const int name = w.lvwSp->header()->sectionSize(SaleListModel::ColName);
        // F1 hides the shortcut panel; events are processed so the header has re-laid out before
        // it is measured.
        QTest::keyClick(w.editID, Qt::Key_F1);
        QCoreApplication::processEvents();
        QVERIFY(!w.panKjj->isVisible());
        QVERIFY(w.lvwSp->header()->sectionSize(SaleListModel::ColName) > name);
        QTest::keyClick(w.editID, Qt::Key_F1);
        QCoreApplication::processEvents();
        QVERIFY(w.panKjj->isVisible());
        // Showing the panel again restores the name column's width exactly.
        QCOMPARE(w.lvwSp->header()->sectionSize(SaleListModel::ColName), name);
        s.scan("6901234500011");
        // A scale code: its code box is answered by the prompter.
        s.scan("2000123012508");
        QCOMPARE(w.sale->count(), 2);
        // With KORVA_SHOT set, the filled screen is saved as an image to that path.
        if (qEnvironmentVariableIsSet("KORVA_SHOT")) w.grab().save(qEnvironmentVariable("KORVA_SHOT"));
    }

    void keyMap_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<bool>("fromList");
        QTest::addColumn<QStringList>("texts"); // boxes and questions shown, "caption|text"
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("lastQty");   // quantity cell of the last line ("" when none)
        QTest::addColumn<int>("resets");        // display resets (clears of the screen)
        QTest::addColumn<QString>("editText");
        QTest::addColumn<bool>("listFocus");
        QTest::addColumn<bool>("panel");
        // Each row starts from two lines (bag, then water, the water selected) and "ab" left
        // unsent in the box; lastQty is the water's quantity unless a line went away.
        const int none = Qt::NoModifier, pad = Qt::KeypadModifier;
        const QStringList no;
        // F11 empties the list and the box and resets the display once, from either widget.
        QTest::newRow("F11 in the box") << int(Qt::Key_F11) << none << false << no << 0 << "" << 1 << "" << false << true;
        QTest::newRow("F11 in the list") << int(Qt::Key_F11) << none << true << no << 0 << "" << 1 << "" << false << true;
        // F1 only hides the panel and leaves the focus where it was.
        QTest::newRow("F1") << int(Qt::Key_F1) << none << false << no << 2 << "1" << 0 << "ab" << false << false;
        QTest::newRow("F1 in the list") << int(Qt::Key_F1) << none << true << no << 2 << "1" << 0 << "ab" << true << false;
        // Exit and card questions get the queued No, so the screen stays with both lines.
        QTest::newRow("Esc") << int(Qt::Key_Escape) << none << false << QStringList{"退出确认|您确实要退出系统吗？"} << 2 << "1" << 0 << "ab" << false << true;
        QTest::newRow("Esc in the list") << int(Qt::Key_Escape) << none << true << QStringList{"退出确认|您确实要退出系统吗？"} << 2 << "1" << 0 << "ab" << true << true;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << false << QStringList{"打印上一单小票|上一单小票不存在！"} << 2 << "1" << 0 << "ab" << false << true;
        QTest::newRow("Delete in the list") << int(Qt::Key_Delete) << none << true << no << 1 << "1" << 0 << "ab" << true << true;
        QTest::newRow("Delete in the box") << int(Qt::Key_Delete) << none << false << no << 1 << "1" << 0 << "ab" << false << true;
        // Only the keypad's + and − change the quantity; the main keyboard's + and −, and =,
        // change nothing, not even the box's "ab".
        QTest::newRow("numpad +") << int(Qt::Key_Plus) << pad << false << no << 2 << "2" << 0 << "ab" << false << true;
        QTest::newRow("numpad + in the list") << int(Qt::Key_Plus) << pad << true << no << 2 << "2" << 0 << "ab" << true << true;
        QTest::newRow("numpad - on one") << int(Qt::Key_Minus) << pad << false << no << 1 << "1" << 0 << "ab" << false << true;
        QTest::newRow("main +") << int(Qt::Key_Plus) << none << false << no << 2 << "1" << 0 << "ab" << false << true;
        QTest::newRow("main -") << int(Qt::Key_Minus) << none << false << no << 2 << "1" << 0 << "ab" << false << true;
        QTest::newRow("=") << int(Qt::Key_Equal) << none << false << no << 2 << "1" << 0 << "ab" << false << true;
        // F3 and Enter in the list send the focus back to an emptied box.
        QTest::newRow("F3 in the list") << int(Qt::Key_F3) << none << true << no << 2 << "1" << 0 << "" << false << true;
        // Up and Down from the box move the focus into the list.
        QTest::newRow("Up") << int(Qt::Key_Up) << none << false << no << 2 << "1" << 0 << "ab" << true << true;
        QTest::newRow("Down") << int(Qt::Key_Down) << none << false << no << 2 << "1" << 0 << "ab" << true << true;
        QTest::newRow("F4 answered No") << int(Qt::Key_F4) << none << false << QStringList{"会员卡|刷入会员卡前需要重置当前消费单信息，是否继续？"} << 2 << "1" << 0 << "ab" << false << true;
        QTest::newRow("Enter in the list") << int(Qt::Key_Return) << none << true << no << 2 << "1" << 0 << "" << false << true;
        QTest::newRow("Home") << int(Qt::Key_Home) << none << true << no << 2 << "1" << 0 << "ab" << true << true;
    }
    void keyMap()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(bool, fromList);
        QFETCH(QStringList, texts);
        QFETCH(int, lines);
        QFETCH(QString, lastQty);
        QFETCH(int, resets);
        QFETCH(QString, editText);
        QFETCH(bool, listFocus);
        QFETCH(bool, panel);
        Screen s;
        TfrmMain& w = *s.w;
        // 1001 is the bag line, the water the second and selected one.
        s.scan("1001");
        s.scan("6901234500011");
        QTest::keyClicks(w.editID, "ab");
        QCOMPARE(w.selectedRow(), 1);
        if (fromList) w.lvwSp->setFocus();
        // Drops the display output of the scans, so only the key's resets are counted.
        s.pty.take();
        // One No for whatever question the key raises.
        s.prompts.answers << false;
        QWidget* target = fromList ? static_cast<QWidget*>(w.lvwSp) : w.editID;
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(mods));
        QCoreApplication::processEvents();
        QStringList shown;
        for (const auto& b : s.prompts.shown) shown << b.caption + "|" + b.text;
        QCOMPARE(shown, texts);
        QCOMPARE(w.sale->count(), lines);
        QCOMPARE(lines ? s.cell(lines - 1, SaleListModel::ColQty) : QString(), lastQty);
        // ESC @ sequences on the display, counted as resets.
        QCOMPARE(s.pty.take().count("\x1B@"), resets);
        QCOMPARE(w.editID->text(), editText);
        QCOMPARE(w.lvwSp->hasFocus(), listFocus);
        if (!listFocus) QVERIFY(w.editID->hasFocus());
        QCOMPARE(w.panKjj->isVisible(), panel);
        QVERIFY(w.isVisible());
    }

    void plainEntries()
    {
        Screen s;
        TfrmMain& w = *s.w;
        // Water: a tier at the third unit (1.20); beyond it the tier holds. Lines are never merged.
        for (int i = 0; i < 4; ++i) s.scan("6901234500011");
        QCOMPARE(w.sale->count(), 4);
        // The first two waters sell at 1.5 and the third and fourth at the 1.2 tier: 1.5 + 1.5 +
        // 1.2 + 1.2 = 5.40.
        QCOMPARE(s.row(0), QStringList({"6901234500011", "矿泉水", "1.5", "1", "100", "1.2", "1.5"}));
        QCOMPARE(s.row(1), QStringList({"6901234500011", "矿泉水", "1.5", "1", "100", "1.2", "1.5"}));
        QCOMPARE(s.row(2), QStringList({"6901234500011", "矿泉水", "1.2", "1", "100", "1.2", "1.2"}));
        QCOMPARE(s.row(3), QStringList({"6901234500011", "矿泉水", "1.2", "1", "100", "1.2", "1.2"}));
        QCOMPARE(w.lblZje->text(), QString("5.40元"));
        QCOMPARE(w.selectedRow(), 3);
        QCOMPARE(w.editID->text(), QString());
        // By exact name: the goods number in the first cell, never a tier price.
        w.editID->setFocus();
        w.editID->insert("可乐");
        QTest::keyClick(w.editID, Qt::Key_Return);
        w.editID->insert("可乐");
        QTest::keyClick(w.editID, Qt::Key_Return);
        // Row 5 is the second cola at 3, so the total is 5.40 + 3 + 3 = 11.40.
        QCOMPARE(s.row(5), QStringList({"6901234500028", "可乐", "3", "1", "100", "2.8", "3"}));
        QCOMPARE(w.lblZje->text(), QString("11.40元"));
        // Not found: a warning, no line, an empty box.
        s.scan("nothing");
        QCOMPARE(s.prompts.texts(), QStringList({"商品不存在！"}));
        QCOMPARE(s.prompts.shown[0].caption, QString("提示"));
        // The not-found warning carries the 提示 caption and the warning icon.
        QCOMPARE(s.prompts.shown[0].icon, MsgIcon::Warn);
        QCOMPARE(w.sale->count(), 6);
        QCOMPARE(w.editID->text(), QString());
        // Enter on an empty box does nothing; an entry is taken untrimmed.
        QTest::keyClick(w.editID, Qt::Key_Return);
        // The leading blank makes " 1001" unknown: no line, and a second warning.
        s.scan(" 1001");
        QCOMPARE(w.sale->count(), 6);
        QCOMPARE(s.prompts.texts().size(), 2);
    }

    void scaleCodes()
    {
        Screen s;
        TfrmMain& w = *s.w;
        // Weight code: the goods code is shown first, then the line with the weight as cut.
        s.scan("2000123012508");
        QCOMPARE(s.prompts.shown.size(), 1);
        QCOMPARE(s.prompts.shown[0].icon, MsgIcon::None);
        QCOMPARE(s.prompts.shown[0].text, QString("000123"));
        // The code box has the application title as caption and no icon.
        QCOMPARE(s.prompts.shown[0].caption, appTitle());
        QCOMPARE(s.row(0), QStringList({"000123", "散装苹果", "8.6", "01.250", "100", "8", "10.75"}));
        QCOMPARE(w.lblZje->text(), QString("10.75元"));
        // Unknown goods: the code box, then the warning; no line is added.
        s.prompts.clear();
        s.scan("2999999012508");
        // The code box comes first, then the warning, for goods the code names but the shop lacks.
        QCOMPARE(s.prompts.texts(), QStringList({"999999", "条码中的商品不存在！"}));
        QCOMPARE(w.sale->count(), 1);
        QCOMPARE(w.selectedRow(), 0);
        // Too short, or letters in a piece: no line, the cashier is told why.
        s.prompts.clear();
        // Eight digits is too short; the next code has a letter in its goods part.
        s.scan("20001230");
        s.scan("2000123A12508");
        QCOMPARE(s.prompts.texts(), QStringList({"电子秤条码[20001230]长度不足，无法识别！",
                                                 "电子秤条码[2000123A12508]中含有非数字字符，无法识别！"}));
        QCOMPARE(w.sale->count(), 1);
        // Numpad + on a weight line adds one unit of weight.
        QTest::keyClick(w.editID, Qt::Key_Plus, Qt::KeypadModifier);
        // Plus one unit: 1.25 + 1 = 2.25, and 8.6 × 2.25 = 19.35.
        QCOMPARE(s.row(0), QStringList({"000123", "散装苹果", "8.6", "2.25", "100", "8", "19.35"}));
        QCOMPARE(w.lblZje->text(), QString("19.35元"));
    }

    void numpadMinusRemovesWeights()
    {
        Screen s;
        TfrmMain& w = *s.w;
        s.scan("2000123003508"); // 00.350
        s.scan("1001");
        // The bag, scanned last, is the selected line, and goes to quantity 2.
        QTest::keyClick(w.editID, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(s.cell(1, SaleListModel::ColQty), QString("2"));
        QTest::keyClick(w.editID, Qt::Key_Minus, Qt::KeypadModifier);
        // Back to 1 at 0.3.
        QCOMPARE(s.row(1), QStringList({"1001", "购物袋", "0.3", "1", "100", "0", "0.3"}));
        // Minus at quantity 1 removes the line and leaves nothing selected.
        QTest::keyClick(w.editID, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(w.sale->count(), 1);
        QCOMPARE(w.selectedRow(), -1);
        // Nothing selected: nothing happens.
        QTest::keyClick(w.editID, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(w.sale->count(), 1);
        w.selectRow(0);
        // A weight of 0.35 is removed by a single minus as well.
        QTest::keyClick(w.editID, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(w.sale->count(), 0);
        QCOMPARE(w.lblZje->text(), QString("0.00元"));
    }

    void quantityChange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        // The juice is 5.5 a unit: blanks are trimmed (2 × 5.5 = 11), and zero and negative
        // quantities are kept on the line.
        QTest::newRow("blanks around") << " 2 " << "2" << "11" << "";
        QTest::newRow("fraction") << "0.5" << "0.5" << "2.75" << "";
        QTest::newRow("zero") << "0" << "0" << "0" << "";
        QTest::newRow("negative") << "-1" << "-1" << "-5.5" << "";
        // A non-number warns and leaves quantity 1 and amount 5.5.
        QTest::newRow("not a number") << "2a" << "1" << "5.5" << "请输入数值！";
        QTest::newRow("cancelled") << "" << "1" << "5.5" << "";
    }
    void quantityChange()
    {
        QFETCH(QString, typed);
        QFETCH(QString, qty);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        Screen s;
        TfrmMain& w = *s.w;
        s.scan("6901234500035"); // orange juice 5.50
        QString seenDefault, seenCaption;
        s.answerInput(typed, &seenDefault, &seenCaption);
        QTest::keyClick(w.editID, Qt::Key_F6);
        // The dialog opens with the line's current quantity.
        QCOMPARE(seenDefault, QString("1"));
        QCOMPARE(seenCaption, QString("修改商品数量|请输入商品数量："));
        QCOMPARE(s.cell(0, SaleListModel::ColQty), qty);
        QCOMPARE(s.cell(0, SaleListModel::ColAmount), amount);
        // The juice is the only line, so the total equals its amount.
        QCOMPARE(w.lblZje->text(), yuanText(toDouble(amount).value()));
        if (message.isEmpty()) {
            QVERIFY(s.prompts.shown.isEmpty());
        } else {
            QCOMPARE(s.prompts.texts(), QStringList({message}));
            QCOMPARE(s.prompts.shown[0].caption, QString("修改数量"));
        }
    }

    // A scan that comes while the focus is in the sale list lands in the entry box, whatever key put the
    // focus there; the list's own keys keep their meaning.
    void scanAfterListKeys_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("qty");
        QTest::newRow("up") << QList<int>{Qt::Key_Up} << "1";
        QTest::newRow("down") << QList<int>{Qt::Key_Down} << "1";
        QTest::newRow("up, F6 confirmed") << QList<int>{Qt::Key_Up, Qt::Key_F6} << "2";
        QTest::newRow("up, numpad plus") << QList<int>{Qt::Key_Up, Qt::Key_Plus} << "2";
    }
    void scanAfterListKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, qty);
        Screen s;
        TfrmMain& w = *s.w;
        s.scan("6901234500035"); // orange juice
        // The juice line is selected before the list's keys are pressed.
        w.selectRow(0);
        for (int k : keys) {
            // The answer is queued before F6 opens the quantity dialog.
            if (k == Qt::Key_F6) s.answerInput("2");
            QWidget* f = QApplication::focusWidget();
            QTest::keyClick(f, Qt::Key(k), k == Qt::Key_Plus ? Qt::KeypadModifier : Qt::NoModifier);
            // A dialog run by F6 can leave the screen inactive, and the scan below needs it
            // active.
            if (!w.isActiveWindow()) { // back from a dialog: the screen is active again
                w.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&w));
            }
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.lvwSp));
        QCOMPARE(s.cell(0, SaleListModel::ColQty), qty);
        // The scanner types into whatever has the focus, and ends with Enter.
        for (QChar c : QStringLiteral("6901234500028")) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(w.sale->count(), 2);
        QCOMPARE(s.row(1), QStringList({"6901234500028", "可乐", "3", "1", "100", "2.8", "3"}));
        // The scan adds a line and leaves the first line's quantity as the keys set it.
        QCOMPARE(s.cell(0, SaleListModel::ColQty), qty);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.editID));
        QCOMPARE(w.editID->text(), QString());
        QVERIFY(s.prompts.shown.isEmpty());
    }

    void editingWithoutSelection()
    {
        Screen s;
        TfrmMain& w = *s.w;
        QTest::keyClick(w.editID, Qt::Key_F6);
        QTest::keyClick(w.editID, Qt::Key_Delete);
        // F6 and Delete with an empty list each warn, under their own captions.
        QCOMPARE(s.prompts.texts(), QStringList({"没有选中任何商品！", "没有选中任何商品！"}));
        QCOMPARE(s.prompts.shown[0].caption, QString("修改数量"));
        QCOMPARE(s.prompts.shown[1].caption, QString("删除"));
        // Delete of the only line leaves 0.00元.
        s.scan("1001");
        // The bag, scanned last, is selected, so the button deletes it.
        w.btnDel->click();
        QCOMPARE(w.sale->count(), 0);
        QCOMPARE(w.lblZje->text(), QString("0.00元"));
    }

    void memberCard_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("member");  // card set afterwards, "" none
        QTest::addColumn<QString>("message");
        QTest::newRow("card number") << "8000002" << "8000002" << "";
        // A telephone number finds its member, whose card number is then shown.
        QTest::newRow("telephone shows the card") << "13800000001" << "8000001" << "";
        QTest::newRow("part of the name") << "四" << "8000002" << "";
        // 李五 and 李六, inserted by the test, also contain 李, yet the expected card is 8000002.
        QTest::newRow("two names match: the first card") << "李" << "8000002" << "";
        QTest::newRow("unknown") << "9999" << "" << "找不到指定会员！";
        // % and _ are taken as plain characters, not as patterns.
        QTest::newRow("percent is literal") << "%" << "" << "找不到指定会员！";
        QTest::newRow("underscore is literal") << "_" << "" << "找不到指定会员！";
        QTest::newRow("quote") << "o'neil" << "" << "找不到指定会员！";
        // 13800000009 is 李五's telephone; the warning quotes the text as typed, not a card number.
        QTest::newRow("disabled, as typed") << "13800000009" << "" << "会员卡号[13800000009]当前状态为无效！";
        QTest::newRow("cancelled") << "" << "" << "";
    }
    void memberCard()
    {
        QFETCH(QString, typed);
        QFETCH(QString, member);
        QFETCH(QString, message);
        Screen s;
        TfrmMain& w = *s.w;
        // Two extra members for every row, one with st 1 and one with st 0.
        s.store.exec("INSERT INTO mber (id, mbername, tel, zk, st) VALUES ('8001', '李五', '13800000009', 80, 1),"
                     " ('8000009', '李六', '', 100, 0)");
        QString seen;
        s.answerInput(typed, nullptr, &seen);
        QTest::keyClick(w.editID, Qt::Key_F4);
        // Caption and prompt of the card dialog.
        QCOMPARE(seen, QString("会员卡|请输入会员卡号/姓名："));
        QCOMPARE(w.MberID, member);
        QCOMPARE(w.lblMberID->text(), member.isEmpty() ? QString("无") : member);
        // A taken card also sets the member's name.
        if (!member.isEmpty()) QVERIFY(!w.MberName.isEmpty());
        QCOMPARE(s.prompts.texts(), message.isEmpty() ? QStringList() : QStringList({message}));
    }

    void memberPricing()
    {
        Screen s;
        TfrmMain& w = *s.w;
        // One line on the list, so the card asks before it is read.
        s.scan("1001");
        // A card on a filled list asks first; Yes clears, then the card is read.
        s.prompts.answers << true;
        s.answerInput("8000002"); // 李四, 90 %
        w.btnMber->click();
        QCOMPARE(s.prompts.texts(), QStringList({"刷入会员卡前需要重置当前消费单信息，是否继续？"}));
        QCOMPARE(w.sale->count(), 0);
        QCOMPARE(w.MberID, QString("8000002"));
        QCOMPARE(w.MberName, QString("李四"));
        QCOMPARE(w.lblZje->text(), QString("0.00元"));
        s.scan("6901234500028");   // cola: member price 2.80
        s.scan("6901234500035");   // orange juice: no member price, 5.50 at 90 %
        s.scan("2000124012508");   // bananas by weight: no member price, 5.80 at 90 %
        // Cola is charged its member price 2.8.
        QCOMPARE(s.row(0), QStringList({"6901234500028", "可乐", "3", "1", "100", "2.8", "2.8"}));
        // Juice has no member price: 5.5 × 0.9 = 4.95.
        QCOMPARE(s.row(1), QStringList({"6901234500035", "橙汁", "5.5", "1", "100", "0", "4.95"}));
        // Bananas by weight: 5.8 × 1.25 × 0.9 = 6.525.
        QCOMPARE(s.row(2), QStringList({"000124", "散装香蕉", "5.8", "01.250", "100", "0", "6.525"}));
        // The cola's second unit has a tier (2.50), which wins over the member price.
        s.scan("6901234500028");
        QCOMPARE(s.row(3), QStringList({"6901234500028", "可乐", "2.5", "1", "100", "2.8", "2.5"}));
        // Quantity changes keep the member's price: member price, else the discount.
        w.selectRow(0);
        QTest::keyClick(w.editID, Qt::Key_Plus, Qt::KeypadModifier);
        // Two colas at the member price: 2 × 2.8 = 5.6.
        QCOMPARE(s.cell(0, SaleListModel::ColAmount), QString("5.6"));
        w.selectRow(1);
        s.answerInput("2");
        w.btnXgsl->click();
        // Two juices at 90 %: 2 × 5.5 × 0.9 = 9.9; the total is 5.6 + 9.9 + 6.525 + 2.5 = 24.525.
        QCOMPARE(s.cell(1, SaleListModel::ColAmount), QString("9.9"));
        QCOMPARE(w.lblZje->text(), QString("24.53元")); // 24.525, half up on its decimal value
        // F11 forgets the member.
        QTest::keyClick(w.editID, Qt::Key_F11);
        QCOMPARE(w.MberID, QString());
        QCOMPARE(w.lblMberID->text(), QString("无"));
    }

    void vanishedCardPaysFullPrice()
    {
        Screen s;
        TfrmMain& w = *s.w;
        s.answerInput("8000002");
        // On an empty list the card is read without a question.
        w.btnMberClick();
        // A refused card on an empty list keeps the member set before.
        s.answerInput("9999");
        w.btnMberClick();
        QCOMPARE(w.MberID, QString("8000002"));
        s.store.exec("DELETE FROM mber WHERE id = '8000002'");
        s.scan("6901234500035");
        // With the member's row gone, the juice sells at its full 5.5.
        QCOMPARE(s.cell(0, SaleListModel::ColAmount), QString("5.5"));
        // After a Yes the screen stays cleared when the card is refused.
        s.prompts.answers << true;
        s.answerInput("9999");
        w.btnMberClick();
        QCOMPARE(w.sale->count(), 0);
        QCOMPARE(w.MberID, QString());
        // Refused card, then the question, then the second refusal.
        QCOMPARE(s.prompts.texts(), QStringList({"找不到指定会员！", "刷入会员卡前需要重置当前消费单信息，是否继续？", "找不到指定会员！"}));
    }
};

// Builds the application and runs every private slot as a test.
QTEST_MAIN(TestSaleScreen)
#include "tst_salescreen.moc"
