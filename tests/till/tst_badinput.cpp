// Every entry box of the till fed what a cashier's fingers, a broken scanner or a pasted text can
// produce: quotes, %, empty and blank text, 1e308, nan, inf, negative, huge and over-long numbers
// and texts. Each must end in a clear message or a sound value, and nothing may be half-written.
#include "BadInputs.h"
#include "Checkout.h"
#include "Numbers.h"
#include "Rights.h"
#include "Sysinfo.h"
#include "TillTestSupport.h"
#include "TermConf.h"
#include "UnitConf.h"
#include "UnitInputStr.h"
#include "UnitJiezhang.h"
#include "UnitMain.h"
#include "UnitQudan.h"
#include "UnitSpll.h"
#include "UnitTuihuo.h"
#include "UnitZk.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <cmath>
#include <memory>

using namespace korva;
using korva::test::ScriptedPrompter;
using korva::test::ShopCopy;
using korva::test::showSaleScreen;
using korva::test::Store;

namespace {

// Caption of the till's database error message. Any message shown under it fails the row, whatever
// box was tried.
const QString kDbError = QStringLiteral("数据库错误");

// A shop with two goods, a member, one held and one settled order; built once and copied for
// every row.
void fillShop(Store& store)
{
    // Member prices make M1's order of G1 and G2 total 3 + 2 = 5. A stock of 100 each lets a
    // settled sale be checked as 198. Goods 000010 is the only code a weight scale row can find.
    store.exec("INSERT INTO sp (id, spmc, sj, hyj, kc, booldz, booljf) VALUES "
               "('G1', '可乐', 3.5, 3, 100, 1, 1), ('G2', '薯片', 2, 0, 100, 1, 0), ('000010', '苹果', 9.9, 0, 100, 1, 0)");
    // M1's balance of 100 is the limit the stored-value rows are checked against.
    store.exec("INSERT INTO mber (id, mbername, tel, ye, st, zk) VALUES "
               "('M1', '张三', '13800000000', 100, 0, 100), ('M2', '李四', '13900000000', 5, 0, 100)");
    // Order 00000001 is settled (st = 1) and 00000002 is held (st = 0), so the recall and return
    // dialogs have real orders beside the bad input.
    store.exec("INSERT INTO con (conid, xjfk, ylfk, czfk, mberid, mbername, czy, createtime, ysje, ssje, st) VALUES "
               "('00000001', 10, 0, 0, '', '', 'Admin', '2026-01-02 10:00:00', 7, 7, 1), "
               "('00000002', 0, 0, 0, '', '', 'Admin', '2026-01-02 11:00:00', 3.5, 3.5, 0)");
    store.exec("INSERT INTO xiangxi (conid, spid, spmc, dj, sl, zk, hyj, je, st, czy, createtime) VALUES "
               "('00000001', 'G1', '可乐', 3.5, 2, 100, 3, 7, 1, 'Admin', '2026-01-02 10:00:00'), "
               "('00000002', 'G1', '可乐', 3.5, 1, 100, 3, 3.5, 0, 'Admin', '2026-01-02 11:00:00')");
    // The serial counter is set to 2, so the order a payment row settles is looked up as 00000003.
    store.exec("UPDATE sysinfo SET keyvalue = '2' WHERE infokey = 'lsh'");
}
using Shop = ShopCopy<fillShop>;

// Every row of the tables the till writes, as text: equal before and after means nothing written.
QString storeText()
{
    // Each row is joined with '|' and rows with newlines. A single changed stock, balance, payment
    // or detail row therefore changes the text.
    QStringList out;
    for (const char* sql : {"SELECT * FROM con ORDER BY conid", "SELECT * FROM xiangxi ORDER BY id",
                            "SELECT * FROM thjl ORDER BY rowid", "SELECT id, kc, sc FROM sp ORDER BY id",
                            "SELECT id, ye, jf FROM mber ORDER BY id"}) {
        QSqlQuery q = sqlExec(storeDb(), QString::fromLatin1(sql));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
            out << row.join('|');
        }
    }
    return out.join('\n');
}

// The shop copy is declared first, so it exists before the window opens.
struct Screen {
    Shop shop;
    ScriptedPrompter prompts;
    std::unique_ptr<TfrmMain> w;

    // dzc: the store's scale codes (0 none, 1 weight, 2 amount), read when the screen opens.
    explicit Screen(int dzc = 0)
    {
        // The operator name and the scale code must be stored before the screen is shown, because
        // the screen reads dzc as it opens.
        CzyName = "Admin";
        SetSysinfo("dzc", QString::number(dzc));
        showSaleScreen(w);
    }
    ~Screen()
    {
        // The window is destroyed and the connections closed before the members, the shop copy
        // among them, are torn down.
        w.reset();
        closeAllDbs();
    }
    void key(int k)
    {
        // Focus is put back in the entry box first, because a dialog closed by the previous step
        // may have left it elsewhere.
        w->editID->setFocus();
        QTest::keyClick(w->editID, Qt::Key(k));
    }
    void scan(const QString& code)
    {
        w->editID->setFocus();
        // The code is set in one step rather than typed key by key, so over-long and odd texts
        // reach the entry box whole.
        w->editID->setText(code);
        QTest::keyClick(w->editID, Qt::Key_Return);
    }
    // The next input dialog gets text typed over its default and Enter.
    void answerInput(const QString& text)
    {
        // Only queued here; the handler runs when the screen opens its next dialog, so it must be
        // queued before the key that opens it.
        prompts.dialogs << [text](QDialog* d) {
            auto* dlg = qobject_cast<TfrmInputStr*>(d);
            QVERIFY(dlg);
            dlg->editInput->setText(text);
            QTest::keyClick(dlg->editInput, Qt::Key_Return);
        };
    }
    QStringList texts() const { return prompts.texts(); }
};

bool isFiniteValue(double v) { return std::isfinite(v); }

// The screen's order holds only finite numbers, and so do its labels.
QString unsoundScreen(const TfrmMain& w)
{
    // Returns a description of the first non-finite value found, checking totals, then each line's
    // price, quantity, discount, member price and amount, then the total label. Returns empty when
    // all are sound.
    if (!isFiniteValue(w.Zje) || !isFiniteValue(w.Ysje)) return QStringLiteral("total %1 / %2").arg(w.Zje).arg(w.Ysje);
    for (int i = 0; i < w.sale->count(); ++i) {
        const SaleLine& l = w.sale->line(i);
        for (double v : {l.dj, l.sl, l.zk, l.hyj, l.je})
            if (!isFiniteValue(v)) return QStringLiteral("line %1 holds %2").arg(i + 1).arg(v);
    }
    // The label is lowered so "inf", "Inf" and "NaN" are all caught.
    const QString label = w.lblZje->text().toLower();
    if (label.contains("inf") || label.contains("nan")) return "total label " + w.lblZje->text();
    return {};
}

} // namespace

// Data-driven: each row builds a fresh shop and screen, feeds one bad input to one box, and then
// checks messages, screen values and stored rows.
class TestBadInput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Counts the rows run, for the summary printed at the end.
    void initTestCase() { m_tried = 0; }
    void cleanupTestCase()
    {
        qInfo("bad input: %d inputs tried in the entry boxes of the till; each gave a clear message or a sound "
              "value, and none left anything half-written",
              m_tried);
    }

    void everyBox_data();
    void everyBox();
    void paymentAtTheLimits_data();
    void paymentAtTheLimits();

private:
    int m_tried = 0;
};

void TestBadInput::everyBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("input");
    const auto inputs = korva::test::badInputs();
    // Sixteen boxes, each crossed with every input from the shared list. A row is named by box and
    // input, e.g. "quantity <input name>".
    const char* boxes[] = {"editID", "scaleWeight", "scaleAmount", "quantity", "member", "discountLine", "discountOrder", "cash", "card",
                           "stored", "allThree", "recall", "recallDelete", "return", "spll", "dyfs"};
    for (const char* b : boxes)
        for (const auto& [name, text] : inputs) QTest::addRow("%s %s", b, name) << QString::fromLatin1(b) << text;
}

void TestBadInput::everyBox()
{
    QFETCH(QString, box);
    QFETCH(QString, input);
    ++m_tried;
    // Scale rows need the store's scale mode: 1 for weight codes, 2 for amount codes. All other
    // rows run with no scale.
    Screen s(box == "scaleWeight" ? 1 : box == "scaleAmount" ? 2 : 0);
    TfrmMain& w = *s.w;
    // Empty when the trimmed text is not a number; the expected message of several boxes is
    // derived from it.
    const auto number = toDouble(input.trimmed());

    QStringList allowed; // the clear messages this box may give
    // Left empty where the store may change. The final store comparison is skipped then.
    QString before;

    if (box == "editID") {
        before = storeText();
        s.scan(input);
        allowed = {"商品不存在！"};
        // Every non-empty text must draw a message; only an empty entry may pass without one.
        if (s.texts().isEmpty() && !input.isEmpty()) QFAIL("an unknown entry was taken silently");
        QCOMPARE(w.sale->count(), 0);
    } else if (box == "scaleWeight" || box == "scaleAmount") {
        // The flag code "2" and then the input: cut as a scale code of 12 characters.
        before = storeText();
        // The input follows the flag "2". If the input starts with "000010", a weight code finds
        // the apple, and code.mid(1, 6) is that goods code.
        const QString code = "2" + input;
        s.scan(code);
        allowed = {QStringLiteral("电子秤条码[%1]长度不足，无法识别！").arg(code),
                   QStringLiteral("电子秤条码[%1]中含有非数字字符，无法识别！").arg(code), "条码中的商品不存在！",
                   code.mid(1, 6)}; // a weight code shows its goods code first
        // Refused means the first message is one of the two code-format messages; any other first
        // message still lets a line through.
        const bool refused = !s.texts().isEmpty() && s.texts().first().startsWith("电子秤条码[");
        // A code that cuts cleanly gives a line: an amount code always, a weight code for goods that exist.
        const bool line = !refused && (box == "scaleAmount" || code.mid(1, 6) == "000010");
        QCOMPARE(w.sale->count(), line ? 1 : 0);
        if (line) QCOMPARE(w.sale->line(0).spid, code.mid(1, 6));
    } else if (box == "quantity") {
        // The stored text is taken after the scan, so only the quantity change is judged.
        s.scan("G1");
        before = storeText();
        s.answerInput(input);
        s.key(Qt::Key_F6);
        allowed = {"请输入数值！", "数量太大，金额无法计算！"};
        QCOMPARE(w.sale->count(), 1);
        QString expect;
        // Blank input leaves the line alone without a message. Text that is not a number is
        // refused. A number like 1e308 is refused because 1e308 × 3.5 overflows to inf.
        if (input.trimmed().isEmpty()) expect = "";
        else if (!number) expect = "请输入数值！";
        else if (!isFiniteValue(*number * 3.5)) expect = "数量太大，金额无法计算！";
        QCOMPARE(s.texts().join('|'), expect);
        const bool taken = expect.isEmpty() && number;
        // Unless accepted, the line keeps quantity 1 and amount 3.5.
        QCOMPARE(w.sale->line(0).sl, taken ? *number : 1.0);
        QCOMPARE(w.sale->line(0).je, taken ? *number * 3.5 : 3.5);
    } else if (box == "member") {
        before = storeText();
        s.answerInput(input);
        s.key(Qt::Key_F4);
        allowed = {"找不到指定会员！"};
        // Only a real card, phone number or part of a name finds a member; % and _ are letters here.
        if (input.isEmpty()) QVERIFY(s.texts().isEmpty());
        else QCOMPARE(s.texts(), QStringList{"找不到指定会员！"});
        // The screen must stay without a member, whatever was shown.
        QCOMPARE(w.MberID, QString());
    } else if (box == "discountLine" || box == "discountOrder") {
        s.scan("G1");
        s.scan("G2");
        if (box == "discountOrder") {
            // With no row selected, F2 opens the discount dialog on the whole order, as checked by
            // the radio button below.
            w.lvwSp->selectionModel()->clearSelection();
        } else {
            w.selectRow(0);
            // The quantity change prompts no discount dialog, so the input handler is queued
            // first.
            s.answerInput("3"); // three of G1: the new price counts three times
            s.key(Qt::Key_F6);
            w.selectRow(0);
        }
        const double lineBefore = w.sale->line(0).je, totalBefore = w.Zje;
        before = storeText();
        const bool line = box == "discountLine";
        // Refused text leaves the dialog open, so Escape closes it and F2 returns.
        s.prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmZk*>(d);
            QVERIFY(dlg);
            QLineEdit* e = line ? dlg->editSpJe : dlg->editConJe;
            QCOMPARE(dlg->rdoSp->isChecked(), line);
            e->setText(input);
            QTest::keyClick(e, Qt::Key_Return);
            if (dlg->isVisible()) QTest::keyClick(e, Qt::Key_Escape);
        };
        s.key(Qt::Key_F2);
        allowed = {"请输入数值！", "金额太大，无法计算！"};
        QString expect;
        // The typed line amount is a unit price counted three times: 1e308 gives 3e308, i.e. inf,
        // and is refused. An order amount is taken as the new total without that check.
        if (!number) expect = "请输入数值！";
        else if (line && !isFiniteValue(*number * 3)) expect = "金额太大，无法计算！";
        QCOMPARE(s.texts().join('|'), expect);
        if (expect.isEmpty()) {
            if (line) QCOMPARE(w.sale->line(0).je, *number * 3);
            else QCOMPARE(w.Zje, *number);
        } else {
            // A refused discount must leave both the line and the total exactly as before.
            QCOMPARE(w.sale->line(0).je, lineBefore);
            QCOMPARE(w.Zje, totalBefore);
        }
    } else if (box == "cash" || box == "card" || box == "stored" || box == "allThree") {
        // The member is set directly, with no member dialog, so G1 and G2 are priced at 3 and 2.
        w.MberID = "M1";
        w.MberName = "张三";
        s.scan("G1");
        s.scan("G2");
        const double total = w.Zje; // member prices: 3 + 2
        QCOMPARE(total, 5.0);
        before = storeText();
        bool settled = false;
        s.prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmJiezhang*>(d);
            QVERIFY(dlg);
            QList<QLineEdit*> boxes;
            if (box == "cash" || box == "allThree") boxes << dlg->editXj;
            if (box == "card" || box == "allThree") boxes << dlg->editYl;
            if (box == "stored" || box == "allThree") boxes << dlg->editCz;
            // Every chosen box gets the same text, so "allThree" with "2" pays 6.
            for (QLineEdit* e : boxes) {
                QVERIFY(!e->isHidden());
                e->setText(input);
            }
            // The change label is updated as the boxes are filled and must never show inf or nan.
            const QString change = dlg->lblZl->text().toLower();
            QVERIFY2(!change.contains("inf") && !change.contains("nan"), qPrintable(change));
            QTest::keyClick(boxes.first(), Qt::Key_F5);
            // Accepted is read before Escape, which only closes a dialog that refused.
            settled = dlg->result() == QDialog::Accepted;
            if (dlg->isVisible()) QTest::keyClick(boxes.first(), Qt::Key_Escape);
        };
        s.key(Qt::Key_F5);
        const QString overDue = "银联付款与储值付款合计不能超过应付总金额，只有现金可以找零！";
        const QString tooLarge = "金额最多只能有12位整数！";
        allowed = {"输入的金额必须是数值！", "付款金额不能为负数！", tooLarge, overDue, "付款不足！", "会员余额不足！"};
        // What the checkout must answer, from the typed amount alone.
        const bool blank = input.trimmed().isEmpty();
        const double each = blank ? 0 : number.value_or(0);
        const int boxes = box == "allThree" ? 3 : 1;
        const bool stored = box == "stored" || box == "allThree";
        // Card and stored value may not exceed the total; cash alone may give change.
        const int nonCashBoxes = box == "allThree" ? 2 : box == "cash" ? 0 : 1;
        QString expect;
        if (!blank && !number) expect = "输入的金额必须是数值！";
        else if (each < 0) expect = "付款金额不能为负数！";
        else if (each >= 1e12) expect = tooLarge; // a part below a cent could not be told
        else if (each * nonCashBoxes > total) expect = overDue;
        else if (each * boxes < total) expect = "付款不足！";
        else if (stored && each > 100) expect = "会员余额不足！";
        QCOMPARE(s.texts().join('|'), expect);
        QCOMPARE(settled, expect.isEmpty());
        if (settled) {
            // One whole order: its head with the payment typed, both lines, stock and balance.
            QSqlQuery q = sqlExec(storeDb(), "SELECT xjfk + ylfk + czfk, ysje, ssje, "
                                  "(SELECT count(*) FROM xiangxi x WHERE x.conid = con.conid AND x.st = 1) "
                                  "FROM con WHERE conid = '00000003' AND st = 1");
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toDouble(), each * boxes);
            QCOMPARE(q.value(1).toDouble(), total);
            QCOMPARE(q.value(3).toInt(), 2);
            QCOMPARE(sqlValue(storeDb(), "SELECT sum(kc) FROM sp WHERE id IN ('G1', 'G2')").toDouble(), 198.0);
            QCOMPARE(sqlValue(storeDb(), "SELECT ye FROM mber WHERE id = 'M1'").toDouble(), stored ? 100 - each : 100.0);
            // The store was meant to change, so the final comparison is dropped.
            before.clear();
        }
    } else if (box == "recall") {
        before = storeText();
        s.prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmQudan*>(d);
            QVERIFY(dlg);
            dlg->editInput->setText(input);
            dlg->editInput->setFocus();
            QTest::keyClick(dlg->editInput, Qt::Key_Return);
        };
        s.key(Qt::Key_F10);
        allowed = {"指定的流水单号不存在！"};
        QCOMPARE(w.sale->count(), 0);
        // A message is expected exactly when something was typed, so none of the bad texts matches
        // held order 00000002.
        QCOMPARE(s.texts().isEmpty(), input.isEmpty());
    } else if (box == "recallDelete") {
        before = storeText();
        s.prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmQudan*>(d);
            dlg->editInput->setText(input);
            dlg->editInput->setFocus();
            // Delete tries to remove the held order named in the box. Escape then closes the
            // recall dialog without loading anything.
            QTest::keyClick(dlg->editInput, Qt::Key_Delete);
            QTest::keyClick(dlg->editInput, Qt::Key_Escape);
        };
        s.key(Qt::Key_F10);
        allowed = {"请您指定流水号！", "您输入的流水号不存在！"};
        // Empty input and unknown serials each give exactly one message.
        QCOMPARE(s.texts().size(), 1);
    } else if (box == "return") {
        before = storeText();
        s.prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmTuihuo*>(d);
            QVERIFY(dlg);
            dlg->editLs->setFocus();
            dlg->editLs->setText(input);
            QTest::keyClick(dlg->editLs, Qt::Key_Return);
            // No query finds lines, so the list stays empty. F5 then asks to return with nothing
            // queried, which gives the second message.
            QCOMPARE(dlg->lvwTb->topLevelItemCount(), 0);
            QTest::keyClick(dlg->editLs, Qt::Key_F5);
            QTest::keyClick(dlg->editLs, Qt::Key_Escape);
        };
        s.key(Qt::Key_End);
        allowed = {"请输入流水号！", "您输入的流水号不存在！", "请先查询流水号！"};
        QCOMPARE(s.texts().size(), 2);
        QCOMPARE(s.texts().last(), QString("请先查询流水号！"));
    } else if (box == "spll") {
        before = storeText();
        s.prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmSpll*>(d);
            QVERIFY(dlg);
            dlg->editSp->setText(input);
            QTest::keyClick(dlg->editSp, Qt::Key_Escape);
        };
        s.key(Qt::Key_F7);
        QCOMPARE(w.sale->count(), 0);
    } else if (box == "dyfs") {
        before = storeText();
        const QString dyfsBefore = GetLocalSysinfo("dyfs");
        s.prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmConf*>(d);
            QVERIFY(dlg);
            // The print-count box is enabled only when printing is on; the checkbox is ticked
            // first so the input reaches it.
            if (!dlg->editDyfs->isEnabled()) dlg->chkPrint->click();
            dlg->editDyfs->setText(input);
            dlg->btnOK->click();
            if (dlg->isVisible()) QTest::keyClick(dlg->editDyfs, Qt::Key_Escape);
        };
        s.key(Qt::Key_F12);
        allowed = {kConfSaved, kDyfsNotNumber};
        // A parsable whole number is saved in its plain printed form. Anything else gives one
        // message and keeps the earlier local setting.
        const auto n = toInt(input);
        if (n) {
            QCOMPARE(s.texts(), QStringList{kConfSaved});
            QCOMPARE(GetLocalSysinfo("dyfs"), QString::number(*n));
        } else {
            QCOMPARE(s.texts().size(), 1);
            QCOMPARE(GetLocalSysinfo("dyfs"), dyfsBefore);
        }
    } else {
        QFAIL("no such box");
    }

    // Every message must be one the box may give. Database errors and messages whose text starts
    // with "unexpected dialog" fail even so.
    for (const korva::test::Shown& m : s.prompts.shown) {
        QVERIFY2(m.caption != kDbError && !m.text.startsWith("unexpected dialog"), qPrintable(m.text));
        QVERIFY2(allowed.contains(m.text), qPrintable("unexpected message: " + m.text));
    }
    const QString unsound = unsoundScreen(w);
    QVERIFY2(unsound.isEmpty(), qPrintable(unsound));
    // Skipped after a successful payment, the only row meant to write.
    if (!before.isEmpty()) QCOMPARE(storeText(), before);
}

// The checkout's arithmetic on amounts far beyond any till's takings: a payment covers or falls
// short as its figures say, and the change is the plain difference, never a wrapped count of cents.
void TestBadInput::paymentAtTheLimits_data()
{
    QTest::addColumn<double>("paid");
    QTest::addColumn<double>("zje");
    QTest::addColumn<bool>("covers");
    QTest::addColumn<double>("change");
    // 1.1 + 2.2 is 3.3000000000000003 as a double, yet must count as exactly covering 3.3 with no
    // change.
    QTest::newRow("cents residue") << 1.1 + 2.2 << 3.3 << true << 0.0;
    QTest::newRow("one cent short") << 3.29 << 3.3 << false << -0.01;
    // 1e17 − 5.5 must equal the plain double difference. At 1e20 the 5.5 is below the double's
    // precision, so the change is 1e20 itself.
    QTest::newRow("1e17 cash") << 1e17 << 5.5 << true << 1e17 - 5.5;
    QTest::newRow("1e20 cash") << 1e20 << 5.5 << true << 1e20;
    QTest::newRow("1e308 cash") << 1e308 << 5.5 << true << 1e308;
    QTest::newRow("1e308 due") << 5.5 << 1e308 << false << -1e308;
    QTest::newRow("both huge") << 1e308 << 1e308 << true << 0.0;
    // A negative total is covered by nothing paid, and the change is its magnitude.
    QTest::newRow("negative total") << 0.0 << -1e300 << true << 1e300;
}

void TestBadInput::paymentAtTheLimits()
{
    QFETCH(double, paid);
    QFETCH(double, zje);
    QFETCH(bool, covers);
    QFETCH(double, change);
    // The paid amount goes in as the only nonzero part of the payment.
    QCOMPARE(paymentCovers(paid, 0, 0, zje), covers);
    QCOMPARE(changeOf(paid, zje), change);
}

// Creates the application the widgets need and runs the slots, each data row once.
QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
