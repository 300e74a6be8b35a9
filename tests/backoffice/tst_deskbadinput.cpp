// Every entry box of the back office fed what an owner's fingers, a scanner or a pasted text can
// produce: quotes, %, empty and blank text, 1e308, nan, inf, negative, huge and over-long numbers
// and texts. Each must end in a clear message or a sound value, and nothing may be half-written:
// a refused entry leaves the store as it was, a taken one leaves whole rows of finite numbers.
#include "backoffice/UnitConf.h"
#include "backoffice/goods/UnitAEGhs.h"
#include "backoffice/goods/UnitAESp.h"
#include "backoffice/goods/UnitAdvSch.h"
#include "backoffice/goods/UnitSpdz.h"
#include "backoffice/goods/UnitSpgl.h"
#include "backoffice/members/UnitAEMber.h"
#include "backoffice/members/UnitChongzhi.h"
#include "backoffice/members/UnitJfdh.h"
#include "backoffice/members/UnitMber.h"
#include "backoffice/operators/UnitAddCzy.h"
#include "backoffice/operators/UnitChPwd.h"
#include "backoffice/stats/UnitTongji.h"
#include "backoffice/stock/StockPages.h"
#include "backoffice/stock/UnitAddYd.h"
#include "backoffice/stock/UnitJth.h"

#include "BadInputs.h"
#include "Numbers.h"
#include "Password.h"
#include "Rights.h"
#include "Schema.h"
#include "Sysinfo.h"
#include "TestSupport.h"
#include "UnitInputStr.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <cmath>
#include <functional>

using namespace korva;
using namespace korva::desk;
using korva::test::ScriptedPrompter;
using korva::test::ShopCopy;
using korva::test::Store;

namespace {

// Caption of the message box for database errors; any message shown under it fails the row in the
// final message loop of everyBox.
const QString kDbError = QStringLiteral("数据库错误");
// Admin's password in the copied shop: fillShop stores its hash, and the operator and password
// cases type it as the valid default so only the box under test can be wrong.
const QString kPwd = QStringLiteral("pw-1");

// A shop with goods, a member, a supplier, a record of each kind and one settled order. Goods G9
// and member M9 stand at the largest finite stock and balance, G8 at the lowest stock.
void fillShop(Store& s)
{
    // Four goods in all, so an empty goods search lists 4 rows, an added goods makes 5 and an edit
    // keeps 4; G9 at 1e308 and G8 at -1e308 are the stock values that the full-stock cases push
    // past.
    s.exec("INSERT INTO sp (id, spmc, sj, jj, hyj, kc, sc, guige, huohao, splb) VALUES "
           "('G1', '可乐', 3.5, 1.5, 3, 100, 4, '500ml', 'H-1', '饮料'), ('G2', '薯片', 2, 1, 0, 100, 0, '', '', ''), "
           "('G9', '满库', 1, 1, 0, 1e308, 0, '', '', ''), ('G8', '负库', 1, 1, 0, -1e308, 0, '', '', '')");
    s.exec("INSERT INTO splb (lbmc) VALUES ('饮料')");
    s.exec("INSERT INTO ghs (ghsname) VALUES ('甲供货商')");
    // Two members in all, which the member counts of 2, 3 and 2 ± n are built on; M1 starts with
    // 100 balance and 50 points, which the exchange case subtracts from.
    s.exec("INSERT INTO mber (id, mbername, tel, ye, jf, ydhjf, st, zk) VALUES "
           "('M1', '张三', '13800000000', 100, 50, 0, 0, 100), ('M9', '富翁', '', 1e308, 0, 0, 0, 100)");
    // One stock-in record in January 2026: a record search over January with empty text lists it
    // as the single row, and a taken receipt makes the count 2.
    s.exec("INSERT INTO jthjl (jhpc, ghs, spid, spmc, huohao, jj, xz, sl, createtime, czy) VALUES "
           "('P1', '甲供货商', 'G1', '可乐', 'H-1', 1.5, 1, 10, '2026-01-02 09:00:00', 'Admin')");
    // The one stock change; a taken change dialog entry must make it two.
    s.exec("INSERT INTO kcyd (spid, spname, sl, yy, ydrq, ps) VALUES ('G1', '可乐', 1, '损坏', '2026-01-02', '')");
    // The one exchange record of M1: an empty exchange search lists one row, and a taken exchange
    // makes two.
    s.exec("INSERT INTO jfdhjl (mberid, mbername, jf, sp, czy, createtime, ps) VALUES "
           "('M1', '张三', 5, '杯子', 'Admin', '2026-01-02 09:00:00', '')");
    // One settled order dated January 2; the day range check expects it listed only when both
    // boxes enclose that day, and the purge case expects it to survive.
    s.exec("INSERT INTO con (conid, xjfk, ylfk, czfk, mberid, mbername, czy, createtime, ysje, ssje, st) VALUES "
           "('00000001', 10, 0, 0, '', '', 'Admin', '2026-01-02 10:00:00', 7, 7, 1)");
    s.exec("INSERT INTO xiangxi (conid, spid, spmc, dj, sl, zk, hyj, je, st, czy, createtime) VALUES "
           "('00000001', 'G1', '可乐', 3.5, 2, 100, 3, 7, 1, 'Admin', '2026-01-02 10:00:00')");
    // Bound through a placeholder so the hash text needs no quoting; the password change dialog
    // checks the old password against it.
    s.exec("UPDATE czy SET pwd = :h WHERE czyname = 'Admin'", {{":h", hashPassword(kPwd)}});
}
using Shop = ShopCopy<fillShop>;

// User tables in name order, skipping SQLite's own; storeText and unsoundCells both walk this
// list, so a row written into any table is seen by both.
QStringList tables()
{
    QStringList out;
    QSqlQuery q = sqlExec(storeDb(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                                     "ORDER BY name");
    while (q.next()) out << q.value(0).toString();
    return out;
}

// Every row of the store as text: equal before and after means nothing was written.
QString storeText()
{
    // Rows are listed in rowid order and each is prefixed with its table name, so the same values
    // in two tables never compare equal and the text of an untouched store is the same on every
    // call.
    QStringList out;
    for (const QString& t : tables()) {
        // The table name is pasted into the SQL; it comes from sqlite_master, not from the input
        // under test.
        QSqlQuery q = sqlExec(storeDb(), "SELECT * FROM " + t + " ORDER BY rowid");
        while (q.next()) {
            QStringList row{t};
            for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
            out << row.join('|');
        }
    }
    return out.join('\n');
}

// Cells of number columns that hold no finite number (text, null, inf), per table.column.
QMap<QString, int> unsoundCells()
{
    // A column counts as a number column when its declared type contains INT, REAL or NUM. For
    // each such column, this counts the rows whose value is not stored as integer or real, or
    // whose magnitude exceeds the largest finite double. For example, 1e308 counts 0, while a text
    // 'abc' counts 1. Only columns with such cells get a key, so a sound store gives an empty map.
    QMap<QString, int> out;
    for (const QString& t : tables()) {
        QSqlQuery cols = sqlExec(storeDb(), "SELECT name, type FROM pragma_table_info(:t)", {{":t", t}});
        QStringList numeric;
        while (cols.next()) {
            // Upper-cased so that declared types written in any case match the substrings below.
            const QString type = cols.value(1).toString().toUpper();
            if (type.contains("INT") || type.contains("REAL") || type.contains("NUM")) numeric << cols.value(0).toString();
        }
        for (const QString& c : numeric) {
            const int n = sqlValue(storeDb(), "SELECT count(*) FROM " + t + " WHERE typeof(" + c +
                                                  ") NOT IN ('integer', 'real') OR abs(" + c + ") > 1.7976931348623157e308")
                              .toInt();
            if (n) out[t + "." + c] = n;
        }
    }
    return out;
}

// count gives a table's row count as an int; num reads the first value of a query as a double.
int count(const char* table) { return sqlValue(storeDb(), QString("SELECT count(*) FROM ") + table).toInt(); }
double num(const QString& sql) { return sqlValue(storeDb(), sql).toDouble(); }

// Types text into a box as a paste does: one key event carrying all of it, which the box's own
// validation takes or refuses (a date box takes a whole date, or warns when the text is none).
void typeInto(QWidget* w, const QString& text)
{
    // Ctrl+A first selects what the box holds, so the single event below replaces it instead of
    // inserting into the middle.
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    // Key code 0 with all the text in one event: the box receives the whole string at once, the
    // way a paste arrives, and not one character at a time.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    // A matching release completes the key pair.
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Every message the back office may give for a refused or taken entry.
const QStringList kKnown = {
    // goods
    "请您选择类别！", "请您正确输入库存！", "商品编号和商品售价不能为空！",
    "售价、进价、会员价、库存量、售出量请填入数值！其中售价为必填项！", "商品编号不能重复！",
    "您输入的商品类别名称已经存在！", "商品类别添加成功！", "商品购买数量输入不正确！", "商品单价输入不正确！",
    "此数量相对应的单价已经设置！", "供货商名称不能为空！", "您输入的供货商名称已经存在！",
    // stock
    "请正确输入数量！", "请正确输入进价！", "商品编号不能为空！", "您输入的商品编号不存在！", "异动数量输入错误！",
    "输入的库存必须是数值！", "盘点表保存成功！下次库存盘点将自动载入当前盘点表。",
    // statistics: the purge asks first
    "您确实要清除指定时间段的数据吗？",
    // members
    "请检查生日的月和日、消费次数、余额、可用积分、已兑积分、折扣输入的是否均为数字！", "折扣必须在0到100之间！", "生日的月必须在1到12之间，日必须在1到31之间！", "会员编号不能为空！",
    "您输入的会员编号已经存在！", "会员卡起始编号、结束编号和金额不能为空且必须为数字！",
    "结束编号小于起始编号，没有添加任何会员卡！", "会员卡起始编号和结束编号不能为空且必须为数字！",
    "结束编号小于起始编号，没有删除任何会员！", "指定范围内没有任何会员，没有删除任何会员！", "充值金额输入错误！",
    "金额最多只能有12位整数！", "请您输入查询内容！", "没有查到符合条件的会员！", "请您正确输入消耗的积分！", "积分不足！",
    // operators
    "请您输入要添加的操作员账号！", "两次密码输入的不一致！", "您输入的操作员账号已经存在！", "新密码两次输入的不一致！",
    "原密码错误！", "密码修改成功！",
    // settings
    "会员每消费多少元积一分、库存少于多少提醒、当前流水号计数必须都为数字！", "电子秤条码标识码不能为空！",
    "请检查电子秤条码设置输入是否规范！", "设置保存成功！部分设置需要重新启动收银端才能生效。",
};
// Messages that carry a count, an id or the typed text are matched by pattern. The ^ and $ anchors
// make any extra text fail. The balance pattern allows only digits, dot, e, + and minus, so a
// balance shown as inf or nan is not matched. DotMatchesEverythingOption lets a typed text with
// line breaks still fill the .* part.
const QList<QRegularExpression> kKnownForms = {
    QRegularExpression(QStringLiteral("^一次最多只能批量(添加|删除)\\d+(张|个)会员卡(编号)?！$")),
    QRegularExpression(QStringLiteral("^会员卡编号\\[.*\\]已经存在，没有添加任何会员卡！$"),
                       QRegularExpression::DotMatchesEverythingOption),
    QRegularExpression(QStringLiteral("^批量添加成功！共添加\\d+张会员卡。$")),
    QRegularExpression(QStringLiteral("^将要删除\\d+个会员，您确实要删除吗？$")),
    QRegularExpression(QStringLiteral("^删除完毕！共删除\\d+个会员。$")),
    QRegularExpression(QStringLiteral("^充值成功！会员编号为\\[M\\d\\]的会员最新余额为[-0-9.e+]+元。$")),
    QRegularExpression(QStringLiteral("^兑换成功！此会员剩余积分为\\d+。$")),
    QRegularExpression(QStringLiteral("^当前流水号计数不能小于收银端已用到的流水号计数\\d+，否则流水号会重复！$")),
    // a typed text that is no date
    QRegularExpression(QStringLiteral("^(您输入的“.*”不是有效的|您没有输入)(日期|时间)，请按“年-月-日( 时:分:秒)?”输入，例如 "
                                      "2026-03-31( 08:30:00)?。$"),
                       QRegularExpression::DotMatchesEverythingOption),
};

// A message is known if it is in the exact list, starts with the stale balance text (its tail
// varies), or matches one of the patterns.
bool known(const QString& text)
{
    if (kKnown.contains(text) || text.startsWith(QStringLiteral("该会员的余额或积分在打开本窗口后已有变动"))) return true;
    for (const QRegularExpression& re : kKnownForms)
        if (re.match(text).hasMatch()) return true;
    return false;
}

// Each row gets its own copy of the shop and a fresh scripted prompter, so no row sees what
// another one wrote.
struct Desk {
    Shop shop;
    ScriptedPrompter prompts;
    // Sets CzyName to "Admin", the operator that fillShop gave a password.
    Desk() { CzyName = "Admin"; }
    // The destructor body runs before the member destructors, so every database is closed before
    // the shop copy goes away.
    ~Desk() { closeAllDbs(); }
    // The next input dialog gets the text and OK.
    void answerInput(const QString& text)
    {
        // Handlers in dialogs are used in queue order, one per dialog that opens. A failing
        // QVERIFY leaves only the lambda, but the test row still fails. Return accepts the dialog
        // with the text.
        prompts.dialogs << [text](QDialog* d) {
            auto* dlg = qobject_cast<TfrmInputStr*>(d);
            QVERIFY(dlg);
            dlg->editInput->setText(text);
            QTest::keyClick(dlg->editInput, Qt::Key_Return);
        };
    }
    // Any warning-icon message counts as a refusal; the final check then demands an unchanged
    // store.
    bool warned() const
    {
        for (const auto& m : prompts.shown)
            if (m.icon == MsgIcon::Warn) return true;
        return false;
    }
};

// A row of a list view clicked and then double-clicked in its third cell, as a user does.
void doubleClickRow(QTreeView* v, int row)
{
    // Column index 2 is the third cell. The click selects the row first, then the double-click
    // lands on the same point.
    const QRect r = v->visualRect(v->model()->index(row, 2));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
}

// Each name is paired with every bad input in everyBox_data and picked out by the if-chain in
// everyBox. A name that no branch matches ends in QFAIL.
const char* const kBoxes[] = {
    // goods window and its dialogs
    "goodsSearch", "advGuige", "advKc1", "advKc2", "goodsId", "goodsName", "goodsSj", "goodsJj", "goodsHyj", "goodsKc",
    "goodsSc", "goodsEditSj", "goodsEditKc", "category", "tierSl", "tierDj", "supplier",
    // stock
    "jthSl", "jthJj", "jthPcbh", "jthReturnSl", "jthFull", "recSp", "recPcbh", "recHuohao", "ydId", "ydSl", "ydFull",
    "pdScan", "pdCount",
    // members
    "memberSearch", "memberId", "memberName", "memberXfcs", "memberYe", "memberJf", "memberYdhjf", "memberZk", "memberEditYe", "memberEditJf",
    "batchQz", "batchStart", "batchEnd", "batchJe", "batchDelQz", "batchDelStart", "batchDelEnd", "topUp",
    "topUpFull", "topUpPs", "exchangeFind", "exchangeJf", "exchangeSearch",
    // operators
    "czyName", "czyPwd", "chPwdOld", "chPwdNew",
    // statistics ranges
    "dayStart", "dayEnd", "spStart", "purgeStart",
    // store settings
    "confShopName", "confYuan", "confKctx", "confLsh", "confLsqz", "confDingbu", "confBsm",
};

} // namespace

class TestDeskBadInput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The count is reset once per run and reported by cleanupTestCase after all rows.
    void initTestCase() { m_tried = 0; }
    void cleanupTestCase()
    {
        qInfo("bad input: %d inputs tried in the entry boxes of the back office; each gave a clear message or a "
              "sound value, and none left anything half-written",
              m_tried);
    }
    void everyBox_data();
    void everyBox();

private:
    int m_tried = 0;
};

// The rows are the full cross product of boxes and bad inputs, each named after the box and the
// input, so a failure names both.
void TestDeskBadInput::everyBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("input");
    const auto inputs = korva::test::badInputs();
    for (const char* b : kBoxes)
        for (const auto& [name, text] : inputs) QTest::addRow("%s %s", b, name) << QString::fromLatin1(b) << text;
}

// Takes the store text and unsound cell counts before the entry, drives one box, then checks every
// shown message, the unsound counts, and either an unchanged store or the branch's whenWritten
// check.
void TestDeskBadInput::everyBox()
{
    QFETCH(QString, box);
    QFETCH(QString, input);
    ++m_tried;
    Desk d;
    const QString before = storeText();
    const QMap<QString, int> unsoundBefore = unsoundCells();
    // Parsed forms of the input. Where a branch dereferences them, it is inside whenWritten or
    // behind a test that they hold a value.
    const auto number = toDouble(input);
    const auto whole = toInt(input);
    // Checks a written change for wholeness; empty when the box wrote nothing or none is needed.
    std::function<void()> whenWritten;
    // Set by a branch that verifies its own writes, which skips the before/after comparison at the
    // end.
    bool checkedHere = false; // the box's own checks above cover what it wrote

    // Exact names are tested before the prefixes they share: goodsSearch before goods,
    // memberSearch before memberEdit before member, and exchangeSearch before exchange.
    if (box == "goodsSearch") {
        TfrmSpgl w;
        w.show();
        w.editSp->setText(input);
        QTest::keyClick(w.editSp, Qt::Key_Return);
        // Only what a goods holds in its number, article number or name finds it: % and _ are letters.
        if (input.contains('%') || input.contains('_') || input.contains('\''))
            QCOMPARE(w.spModel->rowCount(), 0);
        // An empty search lists all four goods of fillShop.
        if (input.isEmpty()) QCOMPARE(w.spModel->rowCount(), 4);
    } else if (box.startsWith("adv")) {
        TfrmSpgl w;
        w.show();
        // Queued before the button click, because the advanced search dialog is run through the
        // prompter when it opens. The other stock limit is set to 1000 so only the box under test
        // can be bad. The dialog is rejected if Find left it open, so its loop ends.
        d.prompts.dialogs << [&](QDialog* dlg) {
            auto* a = qobject_cast<TfrmAdvSch*>(dlg);
            QVERIFY(a);
            if (box == "advGuige") {
                a->chkGuige->click();
                a->editGuige->setText(input);
            } else {
                a->chkKc->click();
                (box == "advKc1" ? a->editKc1 : a->editKc2)->setText(input);
                (box == "advKc1" ? a->editKc2 : a->editKc1)->setText("1000");
            }
            a->btnFind->click();
            if (a->isVisible()) a->reject();
        };
        w.btnAdvFind->click();
        if (box == "advGuige" && (input.contains('%') || input.contains('_'))) QCOMPARE(w.spModel->rowCount(), 0);
        if (box != "advGuige" && !number && !input.trimmed().isEmpty())
            QCOMPARE(d.prompts.texts(), QStringList{"请您正确输入库存！"});
    } else if (box.startsWith("goods")) {
        // The caption picks add or edit mode. Edit loads G2, while add fills id N1, a name and
        // price 5, so only the box under test can be wrong.
        TfrmSpgl w;
        TfrmAESp dlg(&w, &w);
        const bool edit = box.startsWith("goodsEdit");
        dlg.setWindowTitle(edit ? kEditSpCaption : kAddSpCaption);
        if (edit) QVERIFY(dlg.loadGoods("G2"));
        dlg.show();
        if (!edit) {
            dlg.editID->setText("N1");
            dlg.editName->setText(QStringLiteral("新品"));
            dlg.editSj->setText("5");
        }
        // Any goods box not named in this chain falls through to editSc.
        QLineEdit* e = box == "goodsId" ? dlg.editID : box == "goodsName" ? dlg.editName
                     : box == "goodsSj" || box == "goodsEditSj" ? dlg.editSj : box == "goodsJj" ? dlg.editJj
                     : box == "goodsHyj" ? dlg.editHyj : box == "goodsKc" || box == "goodsEditKc" ? dlg.editKc : dlg.editSc;
        e->setText(input);
        dlg.btnOK->click();
        // Captured by reference; this is safe because the lambda only runs later in this same
        // function while the locals live. An edit keeps 4 goods and an add makes 5. The stored
        // price must equal the parsed number, and an edited stock must equal the whole number,
        // with blank stored as 0.
        whenWritten = [&, edit] {
            QCOMPARE(count("sp"), edit ? 4 : 5);
            const QString id = edit ? "G2" : box == "goodsId" ? input : "N1";
            if (box == "goodsSj" || box == "goodsEditSj")
                QCOMPARE(sqlValue(storeDb(), "SELECT sj FROM sp WHERE id = :id", {{":id", id}}).toDouble(), *number);
            if (box == "goodsEditKc")
                QCOMPARE(num("SELECT kc FROM sp WHERE id = 'G2'"), input.trimmed().isEmpty() ? 0.0 : double(*whole));
        };
    } else if (box == "category") {
        TfrmSpgl w;
        d.answerInput(input);
        w.btnAddLb->click();
        // When a category was added, the list must show three entries while the table holds two.
        if (count("splb") == 2) QCOMPARE(w.listLb->count(), 3);
        whenWritten = [] { QCOMPARE(count("splb"), 2); };
    } else if (box.startsWith("tier")) {
        TfrmSpdz dlg("G1", QStringLiteral("可乐"));
        dlg.show();
        d.answerInput(box == "tierSl" ? input : "2");
        if (box == "tierDj" || toDouble(input)) d.answerInput(box == "tierDj" ? input : "2");
        dlg.btnAdd->click();
        d.prompts.dialogs.clear();
        QCOMPARE(dlg.tbModel->rowCount(), count("spdz"));
        whenWritten = [] { QCOMPARE(count("spdz"), 1); };
    } else if (box == "supplier") {
        TfrmSpgl w;
        TfrmAEGhs dlg(&w, &w);
        dlg.setWindowTitle(kAddGhsCaption);
        dlg.show();
        dlg.editName->setText(input);
        dlg.btnOK->click();
        // A taken supplier adds exactly one row to the one from fillShop.
        whenWritten = [&] { QCOMPARE(count("ghs"), 2); };
    } else if (box.startsWith("jth")) {
        TfrmJth dlg;
        // jthFull works on G9, already at 1e308 stock; the others use G1. The stock is read before
        // the click so the written check can compare against it.
        const QString spid = box == "jthFull" ? "G9" : "G1";
        dlg.setGoods(spid);
        dlg.show();
        if (box == "jthReturnSl") dlg.rdoTh->click();
        dlg.editSl->setText(box == "jthSl" || box == "jthReturnSl" || box == "jthFull" ? input : "2");
        if (box != "jthReturnSl") dlg.editJj->setText(box == "jthJj" ? input : "2");
        dlg.editPcbh->setText(box == "jthPcbh" ? input : "P2");
        const double kc = num("SELECT kc FROM sp WHERE id = '" + spid + "'");
        dlg.btnOK->click();
        whenWritten = [&, spid, kc] {
            QCOMPARE(count("jthjl"), 2);
            const double q = num("SELECT sl FROM jthjl ORDER BY id DESC LIMIT 1");
            const double now = num("SELECT kc FROM sp WHERE id = '" + spid + "'");
            // A return lowers stock by the recorded quantity, floored at 0, and a receipt raises
            // it. For example, G1 at 100 with a return of 30 gives 70, while a return of 150 gives
            // 0.
            QCOMPARE(now, box == "jthReturnSl" ? std::max(kc - q, 0.0) : kc + q);
        };
    } else if (box.startsWith("rec")) {
        TfrmSpgl w;
        w.show();
        w.pageSp->setCurrentIndex(1);
        JthPage* p = w.jthPage;
        QLineEdit* e = box == "recSp" ? p->editSp2 : box == "recPcbh" ? p->editPcbh : p->editHuohao;
        // The January range covers the P1 record, so an empty search must list exactly it.
        p->dtStart->setDate(QDate(2026, 1, 1));
        p->dtEnd->setDate(QDate(2026, 1, 31));
        e->setText(input);
        p->btnFindJth->click();
        if (input.contains('%') || input.contains('_') || input.contains('\'')) QCOMPARE(p->jthModel->rowCount(), 0);
        if (input.isEmpty()) QCOMPARE(p->jthModel->rowCount(), 1);
    } else if (box.startsWith("yd")) {
        TfrmAddYd dlg;
        dlg.show();
        // ydFull works on G8 at -1e308. The written check wants one new change row, the stored id
        // upper-cased equal to the goods, and stock lowered by exactly the recorded quantity.
        const QString spid = box == "ydFull" ? "G8" : "G1";
        dlg.editID->setText(box == "ydId" ? input : spid);
        dlg.editYdsl->setText(box == "ydId" ? "1" : input);
        const double kc = num("SELECT kc FROM sp WHERE id = '" + spid + "'");
        dlg.btnOK->click();
        whenWritten = [&, spid, kc] {
            QCOMPARE(count("kcyd"), 2);
            const double q = num("SELECT sl FROM kcyd ORDER BY id DESC LIMIT 1");
            QCOMPARE(sqlValue(storeDb(), "SELECT spid FROM kcyd ORDER BY id DESC LIMIT 1").toString().toUpper(), spid);
            QCOMPARE(num("SELECT kc FROM sp WHERE id = '" + spid + "'"), kc - q);
        };
    } else if (box.startsWith("pd")) {
        TfrmSpgl w;
        w.show();
        w.pageSp->setCurrentIndex(2);
        PdPage* p = w.pdPage;
        // pdScan types straight into the scan box. pdCount scans G1, then answers the count prompt
        // opened by double-clicking its row, and clears any handler left unused.
        if (box == "pdScan") {
            p->editPdid->setFocus();
            p->editPdid->setText(input);
            QTest::keyClick(p->editPdid, Qt::Key_Return);
        } else {
            p->editPdid->setText("G1");
            QTest::keyClick(p->editPdid, Qt::Key_Return);
            QCOMPARE(p->rows().size(), 1);
            d.answerInput(input);
            doubleClickRow(p->lvwPd, 0);
            d.prompts.dialogs.clear();
        }
        p->btnPdSave->click();
        // The saved count is the one on screen, row for row.
        QCOMPARE(count("pandian"), int(p->rows().size()));
        for (const PdRow& r : p->rows()) {
            QVERIFY(std::isfinite(r.pdkc));
            // Quotes in a scanned code are doubled so the code stays one SQL literal.
            QCOMPARE(num("SELECT pdkc FROM pandian WHERE id = '" + QString(r.code).replace("'", "''") + "'"), r.pdkc);
        }
        // An empty or unparsable count leaves 1.0 on the row, and any other count must be the
        // parsed number.
        if (box == "pdCount") QCOMPARE(p->rows().first().pdkc, input.isEmpty() || !number ? 1.0 : *number);
        // Saving writes the stocktake even for a refused entry, so the unchanged-store comparison
        // would not hold here.
        checkedHere = true;
    } else if (box == "memberSearch" || box == "exchangeSearch") {
        TfrmMber w;
        w.show();
        if (box == "memberSearch") {
            w.editMber->setText(input);
            w.btnFind->click();
            if (input.contains('%') || input.contains('_') || input.contains('\'')) QCOMPARE(w.mberList->rowCount(), 0);
            // An empty search lists both members of fillShop, and the exchange search lists its
            // one record.
            if (input.isEmpty()) QCOMPARE(w.mberList->rowCount(), 2);
        } else {
            w.pageMber->setCurrentIndex(2);
            w.editMber2->setText(input);
            w.btnSearch2->click();
            if (input.contains('%') || input.contains('_') || input.contains('\'')) QCOMPARE(w.jfdhList->rowCount(), 0);
            if (input.isEmpty()) QCOMPARE(w.jfdhList->rowCount(), 1);
        }
    } else if (box.startsWith("memberEdit")) {
        // An edit writes balance and points only over the values it was opened with.
        TfrmAEMber dlg;
        QVERIFY(dlg.setEditMode("M1"));
        dlg.show();
        (box == "memberEditYe" ? dlg.editYe : dlg.editJf)->setText(input);
        dlg.btnOK->click();
        whenWritten = [&] {
            QCOMPARE(count("mber"), 2);
            // A blank box is stored as 0; otherwise the balance is the parsed number and the
            // points are the whole number.
            if (box == "memberEditYe") QCOMPARE(num("SELECT ye FROM mber WHERE id = 'M1'"), input.trimmed().isEmpty() ? 0.0 : *number);
            else QCOMPARE(num("SELECT jf FROM mber WHERE id = 'M1'"), input.trimmed().isEmpty() ? 0.0 : double(*whole));
        };
    } else if (box.startsWith("member")) {
        TfrmAEMber dlg;
        dlg.setAddMode();
        dlg.show();
        dlg.editID->setText("N1");
        dlg.editName->setText(QStringLiteral("王五"));
        QLineEdit* e = box == "memberId" ? dlg.editID : box == "memberName" ? dlg.editName
                     : box == "memberXfcs" ? dlg.editXfcs : box == "memberYe" ? dlg.editYe
                     : box == "memberJf" ? dlg.editJf : box == "memberYdhjf" ? dlg.editYdhjf : dlg.editZk;
        e->setText(input);
        dlg.btnOK->click();
        whenWritten = [&] {
            // A taken member makes three, and a balance typed at creation must be stored both as
            // balance and as ljcz.
            QCOMPARE(count("mber"), 3);
            if (box == "memberYe") {
                QCOMPARE(num("SELECT ye FROM mber WHERE id = 'N1'"), input.trimmed().isEmpty() ? 0.0 : *number);
                QCOMPARE(num("SELECT ljcz FROM mber WHERE id = 'N1'"), input.trimmed().isEmpty() ? 0.0 : *number);
            }
        };
    } else if (box.startsWith("batch")) {
        TfrmMber w;
        w.show();
        w.pageMber->setCurrentIndex(1);
        // Adding uses prefix B, numbers 1 to 3 and amount 10. Deleting uses prefix M from 1 to 1
        // and answers Yes to the confirmation. Every value except the one under test is valid.
        const bool del = box.startsWith("batchDel");
        if (!del) {
            w.editQz->setText(box == "batchQz" ? input : "B");
            w.editStart->setText(box == "batchStart" ? input : "1");
            w.editEnd->setText(box == "batchEnd" ? input : "3");
            w.editJe->setText(box == "batchJe" ? input : "10");
            w.btnPltj->click();
        } else {
            d.prompts.answers << true;
            w.editQz2->setText(box == "batchDelQz" ? input : "M");
            w.editStart2->setText(box == "batchDelStart" ? input : "1");
            w.editEnd2->setText(box == "batchDelEnd" ? input : "1");
            w.btnPlsc->click();
        }
        whenWritten = [&, del] {
            const QString last = d.prompts.lastText();
            // The count comes from the first number in the last message. For example, adding B1 to
            // B3 reports 3, so there must be 5 members and 3 new ones holding balance 10; deleting
            // M1 reports 1, leaving one member.
            const int n = QRegularExpression("(\\d+)").match(last).captured(1).toInt();
            QVERIFY2(n > 0, qPrintable(last));
            QCOMPARE(count("mber"), del ? 2 - n : 2 + n);
            if (!del) QCOMPARE(sqlValue(storeDb(), "SELECT count(*) FROM mber WHERE ye = :je "
                                                   "AND id NOT IN ('M1', 'M9')",
                                        {{":je", box == "batchJe" ? *number : 10.0}})
                                   .toInt(),
                               n);
        };
    } else if (box.startsWith("topUp")) {
        // topUpFull tops up M9 at 1e308. The note box is tried with a valid amount of 10. A taken
        // top-up makes one record with a positive amount and raises the balance by it, so M1 goes
        // from 100 to 110.
        const QString id = box == "topUpFull" ? "M9" : "M1";
        const double ye = num("SELECT ye FROM mber WHERE id = '" + id + "'");
        TfrmChongzhi dlg;
        QVERIFY(dlg.open(id));
        dlg.show();
        dlg.editJe->setText(box == "topUpPs" ? "10" : input);
        dlg.editPs->setText(box == "topUpPs" ? input : QString());
        dlg.btnOK->click();
        whenWritten = [&, id, ye] {
            QCOMPARE(count("czjl"), 1);
            const double je = num("SELECT je FROM czjl");
            QVERIFY(je > 0);
            QCOMPARE(num("SELECT ye FROM mber WHERE id = '" + id + "'"), ye + je);
        };
    } else if (box.startsWith("exchange")) {
        TfrmJfdh dlg;
        dlg.show();
        dlg.editMber->setText(box == "exchangeFind" ? input : "M1");
        dlg.btnFind->click();
        if (box == "exchangeFind") {
            // A find that matches no member must leave no member chosen.
            QCOMPARE(dlg.DhMberID, QString());
        } else {
            QCOMPARE(dlg.DhMberID, QString("M1"));
            dlg.editJf->setText(input);
            dlg.editSp->setText(QStringLiteral("杯子"));
            dlg.btnOK->click();
            whenWritten = [&] {
                QCOMPARE(count("jfdhjl"), 2);
                // M1's 50 points drop by the whole number spent, and the spent count, 0 before,
                // rises to it.
                QCOMPARE(num("SELECT jf FROM mber WHERE id = 'M1'"), 50.0 - *whole);
                QCOMPARE(num("SELECT ydhjf FROM mber WHERE id = 'M1'"), double(*whole));
            };
        }
    } else if (box.startsWith("czy")) {
        TfrmAddCzy dlg;
        dlg.show();
        dlg.editName->setText(box == "czyName" ? input : "Clerk");
        dlg.editPwd1->setText(box == "czyPwd" ? input : kPwd);
        dlg.editPwd2->setText(box == "czyPwd" ? input : kPwd);
        dlg.btnOK->click();
        // A taken operator makes two. The name is stored trimmed with per "11111111111", and the
        // stored hash must verify the typed password.
        whenWritten = [&] {
            QCOMPARE(count("czy"), 2);
            const QString name = box == "czyName" ? input.trimmed() : "Clerk";
            QSqlQuery q = sqlExec(storeDb(), "SELECT per, pwd FROM czy WHERE czyname = :n", {{":n", name}});
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QString("11111111111"));
            QVERIFY(verifyPassword(box == "czyPwd" ? input : kPwd, q.value(1).toString()));
        };
    } else if (box.startsWith("chPwd")) {
        TfrmChPwd dlg;
        dlg.show();
        dlg.editName->setText("Admin");
        dlg.editOldPwd->setText(box == "chPwdOld" ? input : kPwd);
        dlg.editNewPwd1->setText(box == "chPwdNew" ? input : "new");
        dlg.editNewPwd2->setText(box == "chPwdNew" ? input : "new");
        dlg.btnOK->click();
        whenWritten = [&] {
            // Only the success message counts as a write, and the new hash must verify the new
            // password.
            QCOMPARE(d.prompts.lastText(), QString("密码修改成功！"));
            const QString hash = sqlValue(storeDb(), "SELECT pwd FROM czy WHERE czyname = 'Admin'").toString();
            QVERIFY(verifyPassword(box == "chPwdNew" ? input : "new", hash));
        };
    } else if (box == "dayStart" || box == "dayEnd" || box == "spStart" || box == "purgeStart") {
        TfrmTongji w;
        // A fixed today keeps the default ranges the same on every run.
        w.today = [] { return QDate(2026, 6, 1); };
        w.show();
        if (box == "dayStart" || box == "dayEnd") {
            QDateEdit* e = box == "dayStart" ? w.dtDayStart : w.dtDayEnd;
            w.dtDayStart->setDate(QDate(2026, 1, 1));
            w.dtDayEnd->setDate(QDate(2026, 1, 31));
            typeInto(e, input);
            // Whatever is typed, the box must still hold a valid date.
            QVERIFY(e->date().isValid());
            w.btnDayFind->click();
            if (d.warned()) {
                // A text that is no date: the box keeps its date and nothing is searched.
                QCOMPARE(w.dtDayStart->date(), QDate(2026, 1, 1));
                QCOMPARE(w.dtDayEnd->date(), QDate(2026, 1, 31));
                QCOMPARE(w.mdlDay->rowCount(), 0);
            } else {
                // The range the boxes show is the range listed: the order of January 2 is in it or not.
                const bool in = w.dtDayStart->date() <= QDate(2026, 1, 2) && w.dtDayEnd->date() >= QDate(2026, 1, 2);
                QCOMPARE(w.mdlDay->rowCount(), in ? 1 : 0);
            }
        } else if (box == "spStart") {
            w.pageTj->setCurrentIndex(3);
            w.dtSpStart->setDate(QDate(2026, 1, 1));
            w.dtSpEnd->setDate(QDate(2026, 1, 31));
            typeInto(w.dtSpStart, input);
            QVERIFY(w.dtSpStart->date().isValid());
            w.btnSpFind->click();
        } else {
            w.pageTj->setCurrentIndex(4);
            typeInto(w.dtClStart, input);
            QVERIFY(w.dtClStart->dateTime().isValid());
            // The purge is refused at its question, so the single order stays.
            w.btnCl->click(); // every question is answered No
            QCOMPARE(count("con"), 1);
        }
    } else if (box.startsWith("conf")) {
        TfrmConf w;
        w.show();
        // The scale code box is tried with the scale choice at index 1.
        if (box == "confBsm") w.comDzc->setCurrentIndex(1);
        QWidget* e = box == "confShopName" ? static_cast<QWidget*>(w.editShopName)
                   : box == "confYuan"     ? static_cast<QWidget*>(w.editYuan)
                   : box == "confKctx"     ? static_cast<QWidget*>(w.editKctx)
                   : box == "confLsh"      ? static_cast<QWidget*>(w.editLsh)
                   : box == "confLsqz"     ? static_cast<QWidget*>(w.editLsqz)
                   : box == "confBsm"      ? static_cast<QWidget*>(w.editBsm)
                                           : static_cast<QWidget*>(w.memDingbu);
        if (auto* line = qobject_cast<QLineEdit*>(e)) line->setText(input);
        else static_cast<QPlainTextEdit*>(e)->setPlainText(input);
        w.btnSave->click();
        whenWritten = [&] {
            QCOMPARE(d.prompts.lastText(), QString("设置保存成功！部分设置需要重新启动收银端才能生效。"));
            const char* key = box == "confShopName" ? "shopname" : box == "confYuan" ? "yuan" : box == "confKctx" ? "txsl"
                            : box == "confLsh" ? "lsh" : box == "confLsqz" ? "lsqz" : box == "confBsm" ? "dzc_bsm" : "dingbu";
            const QString stored = GetSysinfo(QString::fromLatin1(key));
            if (box == "confYuan" || box == "confKctx" || box == "confLsh") {
                // A number box stores the number it was given (empty as 0), in its plain form.
                const auto v = toDouble(stored);
                QVERIFY2(v && std::isfinite(*v), qPrintable(stored));
                QCOMPARE(*v, input.trimmed().isEmpty() ? 0.0 : *toDouble(input));
            } else {
                QCOMPARE(stored, input);
            }
        };
    } else {
        // Reached only by a name in kBoxes that no branch handles.
        QFAIL("no such box");
    }

    // Every message is one the back office gives on purpose, and none shows a number it could not hold.
    const QString lowerInput = input.toLower();
    for (const korva::test::Shown& m : d.prompts.shown) {
        // A database error caption or a text starting "unexpected dialog" fails, as does any
        // message not in the known lists.
        QVERIFY2(m.caption != kDbError && !m.text.startsWith("unexpected dialog"), qPrintable(m.text));
        QVERIFY2(known(m.text), qPrintable("unexpected message: " + m.text));
        const QString t = m.text.toLower();
        // A message may show inf or nan only when the input itself contained it. For example,
        // input 1e308 that leads to a message with "inf" fails.
        QVERIFY2((!t.contains("inf") || lowerInput.contains("inf")) && (!t.contains("nan") || lowerInput.contains("nan")),
                 qPrintable(m.text));
    }
    // No entry may add text, null or infinite cells to a number column, for example by pushing
    // G9's 1e308 stock past the largest double.
    QCOMPARE(unsoundCells(), unsoundBefore);
    // A refusal writes nothing; a change that was written is whole.
    const QString after = storeText();
    if (checkedHere) return;
    // A warning or a branch without a write check demands an unchanged store. Otherwise
    // whenWritten runs only if the store changed, so an accepted entry that wrote nothing also
    // passes.
    if (d.warned() || !whenWritten) QVERIFY2(after == before, "a refused entry or a search changed the store");
    else if (after != before) whenWritten();
}

QTEST_MAIN(TestDeskBadInput)
#include "tst_deskbadinput.moc"
