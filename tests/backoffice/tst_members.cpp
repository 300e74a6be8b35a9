// The members window, the member dialog, top-up and points exchange: searches, status, batch
// cards, the dialog's checks, and balances and points that a till changes at the same time.
#include "backoffice/members/Members.h"
#include "backoffice/members/UnitAEMber.h"
#include "backoffice/members/UnitChongzhi.h"
#include "backoffice/members/UnitJfdh.h"
#include "backoffice/members/UnitMber.h"
#include "Checkout.h"
#include "Db.h"
#include "Rights.h"
#include "StoreInvariants.h"
#include "Readability.h"
#include "DateBox.h"
#include "KeyDriving.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>
#include <QTreeView>

using namespace korva;
using namespace korva::desk;
using korva::test::ScriptedPrompter;
using korva::test::Store;

namespace {

// Inserts one mber row through bound parameters, so card numbers and names holding quotes, percent
// or underscore are stored exactly as given. The name and tel default to empty, and ye, jf and st
// default to 0. ljcz is always 0 and createtime is a fixed value, which editDialog later compares
// to show that an edit leaves it alone.
void addMember(const Store& s, const QString& id, const QString& name = {}, const QString& tel = {}, double ye = 0,
               int jf = 0, int st = 0)
{
    s.exec("INSERT INTO mber (id, mbername, tel, ye, jf, st, ljcz, createtime) VALUES (:id, :n, :t, :ye, :jf, :st, 0, "
           "'2026-01-02 03:04:05')",
           {{":id", id}, {":n", name}, {":t", tel}, {":ye", ye}, {":jf", jf}, {":st", st}});
}

// Returns the key of every listed row, in the order the list holds them. It is empty when nothing
// has been searched yet or when a search matched nothing.
QStringList keys(const TfrmMber& w)
{
    QStringList out;
    for (int r = 0; r < w.mberList->rowCount(); ++r) out << w.mberList->keyAt(r).toString();
    return out;
}

// Makes the member with this key the view's current row, which is what the window's member actions
// act on. If the key is not listed, QVERIFY2 records the failure with the key as its message and
// returns from this helper.
void select(TfrmMber& w, const QString& id)
{
    const int row = w.mberList->rowOfKey(id);
    QVERIFY2(row >= 0, qPrintable(id));
    // The current index is set on the view, not on the list model, because the window reads its
    // selection from lvwMber.
    w.lvwMber->setCurrentIndex(w.mberList->index(row, 0));
}

// Returns ids in rowid order, which is insertion order. The condition is pasted into the SQL text
// as written, so callers pass literal conditions such as the ps filter. The default "1" is true
// for every row, so all ids are returned.
QStringList ids(const Store& s, const QString& where = "1")
{
    QStringList out;
    QSqlQuery q = s.exec("SELECT id FROM mber WHERE " + where + " ORDER BY rowid");
    while (q.next()) out << q.value(0).toString();
    return out;
}

// The workbook read back by an independent reader: every row's cells as text.
QJsonArray workbookRows(const QString& file)
{
    // The script loads the first worksheet with openpyxl and prints every row as a JSON list of
    // strings. Each empty cell, which openpyxl reads as None, becomes an empty string, so row
    // lengths stay the same and positions can be compared.
    static const char* reader = R"PY(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([["" if c is None else str(c) for c in row] for row in ws.iter_rows(values_only=True)]))
)PY";
    QProcess p;
    // The interpreter at /usr/bin/python3 is preferred when it exists; otherwise python3 is looked
    // up on PATH. The script goes in as -c and the workbook path as its first argument.
    p.start(QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3"), {"-c", reader, file});
    // The wait is at most 60 seconds. On a timeout or a non-zero exit, the reader's stderr is
    // logged and an empty array is returned, so the caller's row-count comparison fails before any
    // row is indexed.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << "reader failed (is python3-openpyxl installed?):" << p.readAllStandardError();
        return {};
    }
    // Standard output is parsed as one JSON document. Anything that is not an array comes back as
    // an empty array.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// Turns one JSON row into a string list. A value that is not a string becomes an empty string, but
// the reader script stringifies every cell, so every value arrives as a string.
QStringList texts(const QJsonValue& row)
{
    QStringList out;
    for (const QJsonValue& v : row.toArray()) out << v.toString();
    return out;
}

// This one message covers every non-numeric box in the member dialog. addDialog expects it both
// for an empty discount and for a balance of "1元". Blank balance, month and day boxes are
// accepted, so an empty zk counts as not a number while those do not.
const QString kNumbers = QStringLiteral("请检查生日的月和日、消费次数、余额、可用积分、已兑积分、折扣输入的是否均为数字！");

} // namespace

// Each slot builds its own Store and ScriptedPrompter. The prompter is used here to record each
// message box (shown, texts, lastText), to record dialog titles, to answer questions from answers
// in order, to hand out save paths from files, and to run each entry of dialogs on the next dialog
// that opens. Data-driven slots take their rows from the matching _data slot.
class TestMembers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this before every other slot. Top-up and exchange tests expect "Admin" in their
    // czy columns and log rows, which is why this operator name is set here.
    void initTestCase() { CzyName = QStringLiteral("Admin"); }

    // Five members cover the search cases. "13" finds A001 through its tel 13800001111 and B13
    // through its card, and finds nothing else. "%" finds only C1, whose name holds a percent
    // sign, and "_" finds only D_1, so neither acts as a wildcard.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("empty lists all") << "" << QStringList{"A001", "B13", "C1", "D_1", "o'b"};
        QTest::newRow("card, name or phone") << "13" << QStringList{"A001", "B13"};
        QTest::newRow("letter case") << "a00" << QStringList{"A001"};
        QTest::newRow("percent is literal") << "%" << QStringList{"C1"};
        QTest::newRow("underscore is literal") << "_" << QStringList{"D_1"};
        QTest::newRow("quote") << "o'b" << QStringList{"o'b"};
        QTest::newRow("Chinese name") << "张" << QStringList{"A001"};
        QTest::newRow("nothing") << "zz" << QStringList{};
    }
    // The list is empty before the first search. Return in editMber runs the search. No message
    // appears, even when nothing is found. After the search, MberListSql holds a non-empty text.
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        Store store;
        addMember(store, "A001", "张三", "13800001111");
        addMember(store, "B13", "李四", "555");
        addMember(store, "C1", "x%y", "777");
        addMember(store, "D_1", "王五", "888");
        addMember(store, "o'b", "o'brien", "999");
        ScriptedPrompter prompts;
        TfrmMber w;
        QCOMPARE(w.mberList->rowCount(), 0); // nothing listed before the first search
        w.editMber->setText(text);
        QTest::keyClick(w.editMber, Qt::Key_Return);
        QCOMPARE(keys(w), found);
        QVERIFY(prompts.shown.isEmpty());
        QVERIFY(!w.MberListSql.isEmpty());
    }

    // Two rows are inserted with every column set, to pin down how each column is rendered. sryue
    // 3 and srri 15 become "3月15日". srlx 1 and 0 give the two calendar words. st 2 shows the same
    // disabled text as st 1. gqrq loses its time part when boolguoqi is 1 and shows empty when it
    // is 0.
    void memberCells()
    {
        Store store;
        store.exec("INSERT INTO mber (id, mbername, tel, email, addr, sryue, srri, srlx, xfcs, jf, ydhjf, ljcz, ye, "
                   "boolguoqi, gqrq, zk, ps, createtime, st) VALUES ('V1', '赵六', '139', 'a@b.c', '北京', 3, 15, 1, 7, "
                   "120, 30, 12.5, 100, 1, '2027-05-06 07:08:09', 95, '老客户', '2026-01-02 03:04:05', 2), "
                   "('V2', '', '', '', '', 1, 1, 0, 0, 0, 0, 0, 0.35, 0, '2027-05-06 07:08:09', 100, '', '', 0)");
        ScriptedPrompter prompts;
        TfrmMber w;
        w.btnFindClick();
        QCOMPARE(w.mberList->rowAt(0).cells,
                 (QStringList{"V1", "赵六", "139", "a@b.c", "北京", "3月15日", "农历", "7", "120", "30", "12.5", "100",
                              "2026-01-02 03:04:05", "2027-05-06", "禁用", "老客户"}));
        // The cells of V2 from column 5 on, ten in all: birthday, calendar type, xfcs, jf, ydhjf,
        // ljcz, ye, an empty createtime, an empty gqrq (boolguoqi is 0) and the status. A ye of
        // 0.35 is shown without extra digits.
        QCOMPARE(w.mberList->rowAt(1).cells.mid(5, 10),
                 (QStringList{"1月1日", "公历", "0", "0", "0", "0", "0.35", "", "", "正常"}));
        // The list has 16 captions and no zk column. The ye cell is at column 11 and the status at
        // column 14, and later tests read those indexes.
        QCOMPARE(w.mberList->captions().size(), 16);
    }

    void statusAndDelete()
    {
        Store store;
        addMember(store, "M1", "甲");
        addMember(store, "M2", "乙");
        store.exec("INSERT INTO czjl (mberid, je) VALUES ('M1', 5)");
        ScriptedPrompter prompts;
        TfrmMber w;
        w.show();
        w.btnFindClick();
        // Without a selected row every member action is refused the same way.
        for (QPushButton* b : {w.btnEdit, w.btnDel, w.btnChongzhi, w.btnQy, w.btnJy}) {
            QTest::mouseClick(b, Qt::LeftButton);
            QCOMPARE(prompts.lastText(), QString("您没有选择任何会员！"));
        }
        // Exactly one message per click, five in all, and no dialog opened.
        QCOMPARE(prompts.shown.size(), 5);
        prompts.clear();
        select(w, "M1");
        // Disabling writes st 1 and rewrites the status cell of the listed row.
        QTest::mouseClick(w.btnJy, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{"禁用成功！"});
        QCOMPARE(store.value("SELECT st FROM mber WHERE id = 'M1'").toInt(), 1);
        QCOMPARE(w.mberList->text(0, 14), QString("禁用"));
        QTest::mouseClick(w.btnQy, Qt::LeftButton);
        QTest::mouseClick(w.btnQy, Qt::LeftButton); // already valid: written and said again
        QCOMPARE(prompts.texts(), (QStringList{"禁用成功！", "启用成功！", "启用成功！"}));
        QCOMPARE(w.mberList->text(0, 14), QString("正常"));
        // Deleted meanwhile: nothing written, nothing said.
        store.exec("DELETE FROM mber WHERE id = 'M1'");
        prompts.clear();
        // M1 no longer exists, so the disable shows no message. The row count of 1 shows that no
        // row was recreated for M1.
        w.btnJyClick();
        QVERIFY(prompts.shown.isEmpty());
        QCOMPARE(store.value("SELECT count(*) FROM mber").toInt(), 1);
        // Delete: only Yes goes on; the row leaves the list, the top-up log stays.
        addMember(store, "M1", "甲");
        select(w, "M2");
        // The first question is answered No and leaves both members; the second is answered Yes.
        // M1 was re-inserted after M2, so rowid order gives M2 before M1.
        prompts.answers << false << true;
        w.btnDelClick();
        QCOMPARE(ids(store), (QStringList{"M2", "M1"}));
        w.btnDelClick();
        QCOMPARE(prompts.texts(), (QStringList{"您确实要删除选中会员吗？", "您确实要删除选中会员吗？"}));
        // Both delete questions carry this caption.
        QCOMPARE(prompts.shown.first().caption, QString("删除确认"));
        QCOMPARE(ids(store), QStringList{"M1"});
        QCOMPARE(keys(w), QStringList{"M1"});
        QCOMPARE(store.value("SELECT count(*) FROM czjl").toInt(), 1);
    }

    // Each row lists the batch inputs, the single expected message, the first and last card
    // created, and the count. For example, VIP with 1 to 3 at 4 digits gives VIP0001 to VIP0003. A
    // number wider than the digit count is not cut: 345 at 2 digits gives A345. 1 to 100000 is
    // accepted and 1 to 100001 is refused. An existing vip0002 blocks VIP0002 and refuses the
    // whole batch.
    void batchCreate_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("created"); // first and last card, or nothing
        QTest::addColumn<int>("count");
        QTest::newRow("three cards") << "VIP" << "1" << "3" << 4 << "50" << "批量添加成功！共添加3张会员卡。"
                                     << QStringList{"VIP0001", "VIP0003"} << 3;
        QTest::newRow("number wider than digits") << "A" << "345" << "345" << 2 << "0" << "批量添加成功！共添加1张会员卡。"
                                                  << QStringList{"A345", "A345"} << 1;
        QTest::newRow("quote in prefix") << "o'" << "9" << "10" << 1 << "1.5" << "批量添加成功！共添加2张会员卡。"
                                         << QStringList{"o'9", "o'10"} << 2;
        QTest::newRow("end below start") << "VIP" << "1" << "0" << 6 << "0"
                                         << "结束编号小于起始编号，没有添加任何会员卡！" << QStringList{} << 0;
        QTest::newRow("clash in other letter case") << "VIP" << "1" << "3" << 4 << "0"
                                                    << "会员卡编号[VIP0002]已经存在，没有添加任何会员卡！" << QStringList{} << 0;
        QTest::newRow("over the cap") << "C" << "1" << "100001" << 6 << "0"
                                      << "一次最多只能批量添加100000张会员卡！" << QStringList{} << 0;
        QTest::newRow("at the cap") << "C" << "1" << "100000" << 6 << "0" << "批量添加成功！共添加100000张会员卡。"
                                    << QStringList{"C000001", "C100000"} << 100000;
        QTest::newRow("amount not a number") << "VIP" << "1" << "3" << 6 << "5元"
                                             << "会员卡起始编号、结束编号和金额不能为空且必须为数字！" << QStringList{} << 0;
        QTest::newRow("empty start") << "VIP" << "" << "3" << 6 << "5"
                                     << "会员卡起始编号、结束编号和金额不能为空且必须为数字！" << QStringList{} << 0;
    }
    // Fills the batch page, ticks the expiry and presses the batch button. It then checks the one
    // message, the number of rows added, and the stored columns of the first card.
    void batchCreate()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, digits);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(QStringList, created);
        QFETCH(int, count);
        Store store;
        // Only the clash row seeds a lowercase card, to show that the existence check ignores
        // letter case.
        if (QTest::currentDataTag() == QByteArray("clash in other letter case")) addMember(store, "vip0002", "旧卡");
        const int before = store.value("SELECT count(*) FROM mber").toInt();
        ScriptedPrompter prompts;
        TfrmMber w;
        // The digit box starts at 6 and the expiry box stays disabled until chkGuoqi is ticked.
        QCOMPARE(w.comWei->currentText(), QString("6"));
        QVERIFY(!w.dtGuoqi->isEnabled());
        w.editQz->setText(prefix);
        w.editStart->setText(start);
        w.editEnd->setText(end);
        w.comWei->setCurrentText(QString::number(digits));
        w.editJe->setText(amount);
        // The ps text marks the cards this batch writes. The seeded clash card has no ps, so the
        // ps filter counts only new cards.
        w.editPs->setText("批量");
        w.chkGuoqi->setChecked(true);
        QVERIFY(w.dtGuoqi->isEnabled());
        w.dtGuoqi->setDateTime(QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5)));
        QTest::mouseClick(w.btnPltj, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{message});
        const QStringList all = ids(store, "ps = '批量'");
        QCOMPARE(all.size(), count);
        // The whole table grows by exactly count. A refused batch therefore writes no card at all,
        // not even those before the clash.
        QCOMPARE(store.value("SELECT count(*) FROM mber").toInt(), before + count);
        if (count > 0) {
            QCOMPARE(all.first(), created.first());
            QCOMPARE(all.last(), created.last());
            // For the first card: ye equals the amount while ljcz stays 0, zk is 100, st is 0, the
            // birthday is month 1 and day 1, jf and ydhjf are both 0, and gqrq holds the expiry
            // box's date and time exactly. The name is empty.
            QSqlQuery q = store.exec("SELECT ye, ljcz, zk, st, sryue, srri, jf, ydhjf, boolguoqi, gqrq, mbername "
                                     "FROM mber WHERE id = :id",
                                     {{":id", created.first()}});
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toDouble(), amount.toDouble());
            QCOMPARE(q.value(1).toDouble(), 0.0);
            QCOMPARE(q.value(2).toDouble(), 100.0);
            QCOMPARE(q.value(3).toInt(), 0);
            QCOMPARE(q.value(4).toInt(), 1);
            QCOMPARE(q.value(5).toInt(), 1);
            QCOMPARE(q.value(6).toInt() + q.value(7).toInt(), 0);
            QCOMPARE(q.value(8).toInt(), 1);
            QCOMPARE(q.value(9).toString(), QString("2030-01-02 03:04:05"));
            QCOMPARE(q.value(10).toString(), QString(""));
        }
    }

    // Four cards are seeded: VIP0001, vip0002, VIP0003 and VIP0005. The range 2 to 4 at 4 digits
    // covers VIP0002 to VIP0004, so vip0002 (matched regardless of case) and VIP0003 are deleted,
    // and the question says 2. 0 to 100000 covers 100001 numbers and is refused.
    void batchDelete_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("left");
        const QStringList all{"VIP0001", "vip0002", "VIP0003", "VIP0005"};
        QTest::newRow("two members") << "2" << "4" << true
                                     << QStringList{"将要删除2个会员，您确实要删除吗？", "删除完毕！共删除2个会员。"}
                                     << QStringList{"VIP0001", "VIP0005"};
        QTest::newRow("answered no") << "2" << "4" << false << QStringList{"将要删除2个会员，您确实要删除吗？"} << all;
        QTest::newRow("nobody in range") << "6" << "9" << true
                                         << QStringList{"指定范围内没有任何会员，没有删除任何会员！"} << all;
        QTest::newRow("end below start") << "3" << "2" << true
                                         << QStringList{"结束编号小于起始编号，没有删除任何会员！"} << all;
        QTest::newRow("over the cap") << "0" << "100000" << true
                                      << QStringList{"一次最多只能批量删除100000个会员卡编号！"} << all;
        QTest::newRow("not a number") << "2" << "x" << true
                                      << QStringList{"会员卡起始编号和结束编号不能为空且必须为数字！"} << all;
    }
    // Lists the four cards, fills the delete range on the batch page and presses the delete
    // button.
    void batchDelete()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, yes);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, left);
        Store store;
        for (const char* id : {"VIP0001", "vip0002", "VIP0003", "VIP0005"}) addMember(store, id);
        ScriptedPrompter prompts;
        // One answer is queued. Rows refused before the question never use it.
        prompts.answers << yes;
        TfrmMber w;
        w.btnFindClick();
        w.editQz2->setText("VIP");
        w.editStart2->setText(start);
        w.editEnd2->setText(end);
        w.comWei2->setCurrentText("4");
        QTest::mouseClick(w.btnPlsc, Qt::LeftButton);
        QCOMPARE(prompts.texts(), texts);
        QCOMPARE(ids(store), left);
        // The list still holds four rows after a deletion, because it is not searched again.
        QCOMPARE(w.mberList->rowCount(), 4); // the list is not searched again
    }

    // An empty message means the member is added. Blank ye, month and day boxes are accepted and
    // stored as 0, 1 and 1. A zk of 0 is accepted, so the allowed range includes 0. "m1" clashes
    // with the seeded M1 regardless of case.
    void addDialog_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("ye");
        QTest::addColumn<QString>("zk");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("message"); // empty: added
        QTest::newRow("opening balance") << "N1" << "50" << "100" << "3" << "15" << "";
        QTest::newRow("blank boxes") << "N1" << "" << "95.5" << "" << "" << "";
        QTest::newRow("quote in card number") << "o'1" << "1" << "0" << "12" << "31" << "";
        QTest::newRow("empty card number") << "" << "1" << "100" << "1" << "1" << "会员编号不能为空！";
        QTest::newRow("existing in other case") << "m1" << "1" << "100" << "1" << "1" << "您输入的会员编号已经存在！";
        QTest::newRow("empty discount") << "N1" << "1" << "" << "1" << "1" << kNumbers;
        QTest::newRow("balance not a number") << "N1" << "1元" << "100" << "1" << "1" << kNumbers;
        QTest::newRow("discount above 100") << "N1" << "1" << "250" << "1" << "1" << "折扣必须在0到100之间！";
        QTest::newRow("discount below 0") << "N1" << "1" << "-1" << "1" << "1" << "折扣必须在0到100之间！";
        QTest::newRow("month 13") << "N1" << "1" << "100" << "13" << "1"
                                  << "生日的月必须在1到12之间，日必须在1到31之间！";
        QTest::newRow("day 0") << "N1" << "1" << "100" << "1" << "0" << "生日的月必须在1到12之间，日必须在1到31之间！";
    }
    // Opens the add dialog from the button, fills it, submits with F5 and checks either the single
    // refusal or the stored row.
    void addDialog()
    {
        QFETCH(QString, id);
        QFETCH(QString, ye);
        QFETCH(QString, zk);
        QFETCH(QString, month);
        QFETCH(QString, day);
        QFETCH(QString, message);
        Store store;
        addMember(store, "M1", "甲");
        ScriptedPrompter prompts;
        TfrmMber w;
        w.btnFindClick();
        // The result starts at -1, so an accepted check fails if the dialog never ran.
        int result = -1;
        QStringList boxes;
        // Runs on the dialog while it is open. It checks the add-mode start: the hint text, zk 100
        // and a disabled expiry box.
        prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmAEMber*>(d);
            QVERIFY(dlg);
            QCOMPARE(dlg->lblShow->text(), QString("提示：会员编号不能为空。"));
            QCOMPARE(dlg->editZk->text(), QString("100"));
            QVERIFY(!dlg->dtGuoqi->isEnabled());
            dlg->editID->setText(id);
            dlg->editName->setText("钱七's");
            dlg->editYe->setText(ye);
            dlg->editZk->setText(zk);
            dlg->comSrYue->setEditText(month);
            dlg->comSrRi->setEditText(day);
            // Ticking chkNuli is why srlx is expected to be 1 below.
            dlg->chkNuli->setChecked(true);
            // F5 in the name box submits the dialog the way OK does. result() is read afterwards
            // and is Accepted only when the member was stored.
            QTest::keyClick(dlg->editName, Qt::Key_F5);
            result = dlg->result();
            // The boxes are read after a save. A blank ye box reads back as "0", as do xfcs, jf
            // and ydhjf.
            boxes = {dlg->editXfcs->text(), dlg->editYe->text(), dlg->editJf->text(), dlg->editYdhjf->text(),
                     dlg->comSrYue->currentText(), dlg->comSrRi->currentText()};
        };
        QTest::mouseClick(w.btnAdd, Qt::LeftButton);
        QCOMPARE(prompts.dialogTitles, QStringList{"添加会员"});
        if (!message.isEmpty()) {
            QCOMPARE(prompts.texts(), QStringList{message});
            // Only the duplicate-number refusal has its own caption.
            if (message.startsWith("您输入的")) QCOMPARE(prompts.shown.first().caption, QString("会员编号重复"));
            QVERIFY(result != int(QDialog::Accepted));
            QCOMPARE(ids(store), QStringList{"M1"});
            return;
        }
        QVERIFY2(prompts.shown.isEmpty(), qPrintable(prompts.texts().join('\n')));
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(boxes.mid(0, 4), (QStringList{"0", ye.isEmpty() ? "0" : ye, "0", "0"}));
        QSqlQuery q = store.exec("SELECT ye, ljcz, zk, sryue, srri, srlx, st, mbername, xfcs, jf FROM mber WHERE id = :id",
                                 {{":id", id}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), ye.toDouble());
        // An add counts the opening ye in ljcz as well: both are 50 for the "opening balance" row.
        QCOMPARE(q.value(1).toDouble(), ye.toDouble());
        QCOMPARE(q.value(2).toDouble(), zk.toDouble());
        // A blank month or day is stored as 1.
        QCOMPARE(q.value(3).toInt(), month.isEmpty() ? 1 : month.toInt());
        QCOMPARE(q.value(4).toInt(), day.isEmpty() ? 1 : day.toInt());
        QCOMPARE(q.value(5).toInt(), 1);
        QCOMPARE(q.value(6).toInt(), 0);
        QCOMPARE(q.value(7).toString(), QString("钱七's"));
        // The last search is run again: the new member shows.
        QCOMPARE(keys(w), (QStringList{"M1", id}));
    }

    // With 不关闭本窗口 the dialog stays, says what it stored and empties its boxes; the same card
    // number a second time is refused.
    void addKeepOpen()
    {
        // With chkClose ticked, OK saves, reports in lblShow and stays open. The second OK with
        // the same card number is then a duplicate.
        Store store;
        ScriptedPrompter prompts;
        TfrmMber w;
        prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmAEMber*>(d);
            dlg->chkClose->setChecked(true);
            dlg->editID->setText("K1");
            dlg->editName->setText("孙八");
            dlg->editYe->setText("9");
            dlg->editZk->setText("90");
            dlg->chkGuoqi->setChecked(true);
            // After this save, the name and ye boxes are cleared, the card number and zk are kept,
            // and the expiry box is unticked and disabled again.
            dlg->btnOKClick();
            QCOMPARE(dlg->lblShow->text(), QString("编号[K1]会员添加成功！"));
            QCOMPARE(dlg->editName->text(), QString());
            QCOMPARE(dlg->editYe->text(), QString());
            QCOMPARE(dlg->editID->text(), QString("K1"));
            QCOMPARE(dlg->editZk->text(), QString("90"));
            QVERIFY(!dlg->chkGuoqi->isChecked());
            QVERIFY(!dlg->dtGuoqi->isEnabled());
            QVERIFY(dlg->isVisible());
            dlg->btnOKClick();
            QCOMPARE(prompts.texts(), QStringList{"您输入的会员编号已经存在！"});
            // Escape closes the dialog, which lets btnAddClick return.
            QTest::keyClick(dlg->editName, Qt::Key_Escape);
        };
        w.btnAddClick();
        QCOMPARE(ids(store), QStringList{"K1"});
        // No search had been run before, so the list is not filled after the add.
        QCOMPARE(w.mberList->rowCount(), 0); // no search yet: nothing listed
    }

    // The expiry typed into its box, over the whole text or after a click at a place in it, in the
    // batch cards (then their button) and in the member dialog (then F5 or OK): the cards or the
    // member are stored with exactly that date, the time the box held kept; a text that is no date
    // gets the warning, the box keeps its date and the focus, and nothing is stored.
    void expiryTyped_data()
    {
        // The rows cover both places: where the click falls, what is typed, whether the dialog is
        // submitted with F5, and the expected gqrq text. Rows pass -1 to select the whole text.
        // Typing "9" after a click on the day keeps the held year and month and the held time. A
        // two-digit year is read as 20xx, as the third row's expected value shows.
        QTest::addColumn<bool>("batch");
        QTest::addColumn<int>("at"); // where the click falls; kOverAll: select all; kInCalendar: into the calendar
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byKey"); // the dialog's F5 rather than its OK button
        QTest::addColumn<QString>("stored"); // empty: refused
        // Every case is added twice, once for the batch page and once for the dialog, and each row
        // name is prefixed with its place.
        for (const bool batch : {true, false}) {
            const char* w = batch ? "batch" : "dialog";
            QTest::addRow("%s: all", w) << batch << -1 << "2031-06-30" << false << "2031-06-30 03:04:05";
            QTest::addRow("%s: click on the year", w) << batch << 1 << "2026-03-31" << true << "2026-03-31 03:04:05";
            QTest::addRow("%s: click on the day, two-digit year", w) << batch << 9 << "26-3-5" << false
                                                                     << "2026-03-05 03:04:05";
            QTest::addRow("%s: the day typed into", w) << batch << 9 << "9" << true << "2030-01-09 03:04:05";
            QTest::addRow("%s: February 30", w) << batch << -1 << "2026-02-30" << true << "";
            QTest::addRow("%s: month 13", w) << batch << 6 << "2026-13-01" << false << "";
            QTest::addRow("%s: nines", w) << batch << 2 << "99999999" << true << "";
            QTest::addRow("%s: partial", w) << batch << 9 << "2026-0" << false << "";
            QTest::addRow("%s: into the calendar", w) << batch << test::kInCalendar << "20310630" << true
                                                      << "2031-06-30 03:04:05";
            QTest::addRow("%s: into the calendar, February 30", w) << batch << test::kInCalendar << "20260230" << false
                                                                   << "";
        }
    }
    // Types one expiry into the batch page or the member dialog, submits, and checks that exactly
    // the expected gqrq is stored or that the typed text is refused.
    void expiryTyped()
    {
        QFETCH(bool, batch);
        QFETCH(int, at);
        QFETCH(QString, typed);
        QFETCH(bool, byKey);
        QFETCH(QString, stored);
        Store store;
        ScriptedPrompter prompts;
        TfrmMber w;
        w.show();
        // The box is set to this value before typing, so a refusal can be recognised by the box
        // still holding it.
        const QDateTime held(QDate(2030, 1, 2), QTime(3, 4, 5));
        const auto type = [&](QDateTimeEdit* box) {
            box->setDateTime(held);
            test::typeDate(box, at, typed);
        };
        const auto refused = [&](QDateTimeEdit* box) {
            QCOMPARE(box->dateTime(), held);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
        };
        if (batch) {
            // The batch page is made current so its date box is shown and can take focus and
            // clicks.
            w.pageMber->setCurrentWidget(w.TabSheet2);
            // Cards 1 and 2 with amount 10, so a stored expiry means two rows.
            w.editStart->setText("1");
            w.editEnd->setText("2");
            w.editJe->setText("10");
            w.chkGuoqi->setChecked(true);
            type(w.dtGuoqi);
            QTest::mouseClick(w.btnPltj, Qt::LeftButton);
            if (!stored.isEmpty()) QCOMPARE(prompts.texts(), QStringList{"批量添加成功！共添加2张会员卡。"});
            else refused(w.dtGuoqi);
        } else {
            prompts.dialogs << [&](QDialog* d) {
                auto* dlg = qobject_cast<TfrmAEMber*>(d);
                QVERIFY(dlg);
                dlg->editID->setText("K9");
                dlg->chkGuoqi->setChecked(true);
                type(dlg->dtGuoqi);
                // In the dialog the submit is F5 on the date box itself or a click on OK.
                if (byKey) QTest::keyClick(dlg->dtGuoqi, Qt::Key_F5);
                else QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
                // On a refusal the dialog stays open. The box keeps the held value and the focus,
                // and reject closes the dialog so the button click returns.
                if (stored.isEmpty()) {
                    QVERIFY(dlg->isVisible());
                    refused(dlg->dtGuoqi);
                    dlg->reject();
                }
            };
            QTest::mouseClick(w.btnAdd, Qt::LeftButton);
            if (!stored.isEmpty()) QCOMPARE(prompts.texts(), QStringList());
        }
        if (stored.isEmpty()) {
            // The expected warning comes from typedDateWarning with the date-only form and the
            // exact typed text, and the table stays empty.
            QCOMPARE(prompts.texts(), QStringList{typedDateWarning(typed, DateForm::Date)});
            QCOMPARE(store.value("SELECT count(*) FROM mber").toInt(), 0);
        } else {
            QCOMPARE(store.value("SELECT count(*) FROM mber").toInt(), batch ? 2 : 1);
            // Every stored row has boolguoqi 1 and gqrq equal to the expected text.
            QCOMPARE(store.value("SELECT count(*) FROM mber WHERE gqrq = :g AND boolguoqi = 1", {{":g", stored}}).toInt(),
                     batch ? 2 : 1);
        }
    }

    // An edit keeps card number, cumulative top-up, creation time and status; a member gone
    // meanwhile gets no new row.
    void editDialog()
    {
        // E1 has ye 20, jf 5 and st 1. The update below adds ljcz 7, an expiry and zk 88.5, so the
        // test can check which of these an edit leaves alone.
        Store store;
        addMember(store, "E1", "周九", "", 20, 5, 1);
        store.exec("UPDATE mber SET ljcz = 7, boolguoqi = 1, gqrq = '2028-02-03 04:05:06', zk = 88.5 WHERE id = 'E1'");
        ScriptedPrompter prompts;
        TfrmMber w;
        w.show();
        w.btnFindClick();
        select(w, "E1");
        prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmAEMber*>(d);
            QCOMPARE(dlg->windowTitle(), QString("修改会员信息"));
            // In edit mode the card number box is disabled and lblShow is empty, unlike the hint
            // shown in add mode.
            QVERIFY(!dlg->editID->isEnabled());
            QCOMPARE(dlg->editID->text(), QString("E1"));
            QCOMPARE(dlg->editYe->text(), QString("20"));
            QCOMPARE(dlg->editZk->text(), QString("88.5"));
            QVERIFY(dlg->chkGuoqi->isChecked());
            QVERIFY(dlg->dtGuoqi->isEnabled());
            QCOMPARE(dlg->lblShow->text(), QString());
            dlg->editYe->setText("80");
            dlg->editTel->setText("1'2");
            QTest::keyClick(dlg->editTel, Qt::Key_F5);
        };
        // A double-click on the row opens the edit as the button does.
        QCoreApplication::processEvents();
        const QRect rect = w.lvwMber->visualRect(w.mberList->index(0, 1));
        QVERIFY(rect.isValid());
        QTest::mouseClick(w.lvwMber->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(w.lvwMber->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(prompts.dialogTitles, QStringList{"修改会员信息"});
        QVERIFY(prompts.shown.isEmpty());
        // Only ye and tel were typed. ljcz stays 7, so an edited ye is not added to ljcz the way
        // an add does. st, createtime, jf and gqrq are also kept, and no czjl row is written.
        QSqlQuery q = store.exec("SELECT ye, ljcz, st, createtime, tel, jf, gqrq FROM mber WHERE id = 'E1'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 80.0);
        QCOMPARE(q.value(1).toDouble(), 7.0);
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toString(), QString("2026-01-02 03:04:05"));
        QCOMPARE(q.value(4).toString(), QString("1'2"));
        QCOMPARE(q.value(5).toInt(), 5);
        QCOMPARE(q.value(6).toString(), QString("2028-02-03 04:05:06"));
        QCOMPARE(store.value("SELECT count(*) FROM czjl").toInt(), 0);
        // The ye cell shows 80 because the list was searched again after the save.
        QCOMPARE(w.mberList->text(0, 11), QString("80"));

        // Deleted while the dialog is open: nothing written, no row without a card number.
        select(w, "E1"); // the list was searched again after the save
        // The member is deleted while the dialog is open. OK then shows the deleted-member
        // message, keeps the dialog open and inserts nothing, so the count stays 0.
        prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmAEMber*>(d);
            store.exec("DELETE FROM mber WHERE id = 'E1'");
            dlg->editName->setText("新名");
            dlg->btnOKClick();
            QVERIFY(dlg->isVisible());
            dlg->reject();
        };
        w.btnEditClick();
        QCOMPARE(prompts.texts(), QStringList{"该会员已被删除，修改没有保存！"});
        QCOMPARE(store.value("SELECT count(*) FROM mber").toInt(), 0);
        // Opened for a member deleted meanwhile: refused, no dialog.
        prompts.clear();
        // The member no longer exists, so the button refuses before any dialog opens and the title
        // count stays at 2.
        w.btnEditClick();
        QCOMPARE(prompts.texts(), QStringList{"选中会员不存在！"});
        QCOMPARE(prompts.dialogTitles.size(), 2);
    }

    // A data error while the member is read for the edit or the top-up: the error box alone, no
    // claim that the member is gone, and no dialog.
    void openingDataError_data()
    {
        // The same failure is checked for the two buttons that read the member before opening a
        // dialog.
        QTest::addColumn<QString>("button");
        QTest::newRow("edit") << "btnEdit";
        QTest::newRow("top-up") << "btnChongzhi";
    }
    // Makes the mber table unreadable, presses the button, then restores the table and presses
    // again.
    void openingDataError()
    {
        QFETCH(QString, button);
        Store store;
        addMember(store, "M1", "张三");
        ScriptedPrompter prompts;
        TfrmMber w;
        w.show();
        w.btnFindClick();
        select(w, "M1");
        // The member table cannot be read any more (listed rows stay on screen).
        store.exec("ALTER TABLE mber RENAME TO mber_away");
        QTest::mouseClick(w.findChild<QPushButton*>(button), Qt::LeftButton);
        // Exactly one message, with the database-error caption and text that mentions mber; the
        // gone-member message and the dialog do not appear.
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown.first().caption, QString("数据库错误"));
        QVERIFY2(prompts.lastText().contains("mber"), qPrintable(prompts.lastText()));
        QVERIFY(prompts.dialogTitles.isEmpty());

        // The store readable again: the same button opens its dialog as usual.
        store.exec("ALTER TABLE mber_away RENAME TO mber");
        prompts.clear();
        // This time the dialog opens, and the handler closes it at once.
        prompts.dialogs << [](QDialog* d) { d->reject(); };
        QTest::mouseClick(w.findChild<QPushButton*>(button), Qt::LeftButton);
        QVERIFY(prompts.shown.isEmpty());
        QCOMPARE(prompts.dialogTitles.size(), 1);
    }

    // A till settles an order by stored value while the dialog is open: an edit that leaves the
    // balance box alone keeps the till's balance; one that changed it is refused with a warning.
    void staleBalance_data()
    {
        // A till sale of 30 takes ye from 100 to 70 and adds 3 jf, from 30 divided by a jfYuan of
        // 10. "100.00" equals the loaded 100 and is saved like "100". A typed 200 ye or 50 jf
        // differs from the loaded value, so the save is refused and the old name stays.
        QTest::addColumn<QString>("typedYe");
        QTest::addColumn<QString>("typedJf");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::addColumn<double>("ye");
        QTest::addColumn<int>("jf");
        QTest::addColumn<QString>("name");
        QTest::newRow("boxes untouched") << "100" << "0" << "" << 70.0 << 3 << "新名";
        QTest::newRow("same value typed otherwise") << "100.00" << "0" << "" << 70.0 << 3 << "新名";
        QTest::newRow("balance changed") << "200" << "0"
                                         << "该会员的余额或积分在打开本窗口后已有变动（如收银台消费或退货），修改没有保存！请关闭本窗口后重新打开再修改。"
                                         << 70.0 << 3 << "旧名";
        QTest::newRow("points changed") << "100" << "50"
                                        << "该会员的余额或积分在打开本窗口后已有变动（如收银台消费或退货），修改没有保存！请关闭本窗口后重新打开再修改。"
                                        << 70.0 << 3 << "旧名";
    }
    // Runs a till sale on a separate connection while the edit dialog is open, then submits the
    // edit and checks ye, jf and the name.
    void staleBalance()
    {
        QFETCH(QString, typedYe);
        QFETCH(QString, typedJf);
        QFETCH(QString, message);
        QFETCH(double, ye);
        QFETCH(int, jf);
        QFETCH(QString, name);
        Store store;
        // G1 has booljf 1, which is the product whose sale earns points below.
        store.exec("INSERT INTO sp (id, spmc, sj, hyj, kc, booljf) VALUES ('G1', '可乐', 30, 0, 100, 1)");
        addMember(store, "M1", "旧名", "", 100, 0);
        ScriptedPrompter prompts;
        TfrmMber w;
        w.btnFindClick();
        select(w, "M1");
        prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmAEMber*>(d);
            // The till, on a connection of its own, sells 30 yuan paid from the card.
            {
            // The till works on its own named connection to the same store file. The block ends
            // its handle before closeDb("till") is called.
            const QSqlDatabase till = openDb("till", store.dir() + "/sydb.hdb");
            CheckoutOrder o;
            o.lsdh = "2026010100001";
            SaleLine l;
            l.spid = "G1";
            l.spmc = "可乐";
            l.dj = 30;
            l.je = 30;
            o.lines = {l};
            o.mberId = "M1";
            o.mberName = "旧名";
            // The whole 30 is paid from stored value (stored 30), so ye drops by 30.
            o.zje = o.ysje = 30;
            o.stored = 30;
            o.czy = "收银员";
            o.kcbz = "no";
            o.jfYuan = 10;
            // The sale must succeed before the dialog is submitted. Otherwise there is no
            // concurrent change to test.
            QVERIFY(settleOrder(till, o).ok());
            }
            closeDb("till");
            dlg->editName->setText("新名");
            dlg->editYe->setText(typedYe);
            dlg->editJf->setText(typedJf);
            QTest::keyClick(dlg->editName, Qt::Key_F5);
            // A refused save leaves the dialog open, and reject then closes it.
            if (dlg->isVisible()) dlg->reject();
        };
        w.btnEditClick();
        QCOMPARE(prompts.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(store.value("SELECT ye FROM mber WHERE id = 'M1'").toDouble(), ye);
        QCOMPARE(store.value("SELECT jf FROM mber WHERE id = 'M1'").toInt(), jf);
        QCOMPARE(store.value("SELECT mbername FROM mber WHERE id = 'M1'").toString(), name);
    }

    // " 1e1 " is trimmed and read as 10, giving 30 on a ye of 20. Zero, negative, non-numeric and
    // empty amounts all get the same refusal and log nothing.
    void topUp_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("ye");
        QTest::addColumn<int>("logged");
        QTest::newRow("30.5 onto 20") << "30.5" << "充值成功！会员编号为[M'1]的会员最新余额为50.5元。" << 50.5 << 1;
        QTest::newRow("blanks around") << " 1e1 " << "充值成功！会员编号为[M'1]的会员最新余额为30元。" << 30.0 << 1;
        QTest::newRow("zero") << "0" << "充值金额输入错误！" << 20.0 << 0;
        QTest::newRow("negative") << "-10" << "充值金额输入错误！" << 20.0 << 0;
        QTest::newRow("not a number") << "10元" << "充值金额输入错误！" << 20.0 << 0;
        QTest::newRow("empty") << "" << "充值金额输入错误！" << 20.0 << 0;
    }
    // Opens the top-up for a disabled member, submits with F5 and checks ye, ljcz and the czjl
    // log.
    void topUp()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(double, ye);
        QFETCH(int, logged);
        Store store;
        addMember(store, "M'1", "吴十", "", 20, 0, 1); // a disabled member can be topped up
        // ljcz is set to 20 and checked again afterwards: a top-up raises ye but leaves ljcz at
        // 20.
        store.exec("UPDATE mber SET ljcz = 20");
        ScriptedPrompter prompts;
        TfrmMber w;
        w.btnFindClick();
        select(w, "M'1");
        prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmChongzhi*>(d);
            QCOMPARE(dlg->lblID->text(), QString("会员编号：M'1"));
            QCOMPARE(dlg->lblName->text(), QString("会员姓名：吴十"));
            dlg->editJe->setText(typed);
            dlg->editPs->setText("现金");
            QTest::keyClick(dlg->editJe, Qt::Key_F5);
            if (dlg->isVisible()) {
                // On a refusal the dialog stays open with the typed amount selected. Escape then
                // closes it.
                QCOMPARE(dlg->editJe->selectedText(), typed);
                QTest::keyClick(dlg->editJe, Qt::Key_Escape);
            }
        };
        QTest::mouseClick(w.btnChongzhi, Qt::LeftButton);
        QCOMPARE(prompts.dialogTitles, QStringList{"会员充值"});
        QCOMPARE(prompts.texts(), QStringList{message});
        QCOMPARE(store.value("SELECT ye FROM mber").toDouble(), ye);
        QCOMPARE(store.value("SELECT ljcz FROM mber").toDouble(), 20.0);
        QCOMPARE(store.value("SELECT count(*) FROM czjl").toInt(), logged);
        if (logged) {
            QSqlQuery q = store.exec("SELECT mberid, mbername, je, czy, ps FROM czjl");
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QString("M'1"));
            QCOMPARE(q.value(1).toString(), QString("吴十"));
            // The logged je is the increase: 50.5 minus 20 gives 30.5. czy comes from CzyName.
            QCOMPARE(q.value(2).toDouble(), ye - 20);
            QCOMPARE(q.value(3).toString(), QString("Admin"));
            QCOMPARE(q.value(4).toString(), QString("现金"));
            // The cell is compared with numText(ye), which is how the list renders ye.
            QCOMPARE(w.mberList->text(0, 11), numText(ye)); // the list was searched again
        }
    }

    // Stored value typed in the back office is taken in whole cents or refused, never rounded: the
    // top-up amount, the batch cards' amount, and the member dialog's balance when adding and when
    // editing. A refusal says so, keeps what was typed and writes nothing; what is taken is what
    // czjl records, what the message says and what the balance gains. An edit's balance box typed
    // over is judged whatever the figure's cents come to: only the text it was loaded with is left
    // as it is.
    void wholeCentAmounts_data()
    {
        // Every place is fed the same inputs on a loaded ye of 494.77. A third decimal, even
        // "1e-9", gets the cents refusal. "1e12" has 13 integer digits. "999999999999.9999" rounds
        // at 15 digits to 1000000000000, so both get the size refusal. "10.5" is taken everywhere.
        QTest::addColumn<QString>("where");
        QTest::addColumn<double>("loaded"); // the member's balance before
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: taken
        QTest::addColumn<double>("ye");       // taken by add or edit: the balance the card holds
        const QString cents = "金额最多只能有两位小数！", size = "金额最多只能有12位整数！";
        for (const char* where : {"top-up", "batch cards", "add", "edit"}) {
            auto row = [&](const char* typed, const QString& refusal) {
                QTest::newRow(qPrintable(QString("%1, %2").arg(where, typed)))
                    << where << 494.77 << typed << refusal << 10.5;
            };
            // Each of these has a non-zero part below a cent.
            for (const char* typed : {"10.005", "12.345", "0.001", "1e-9", "99.999"}) row(typed, cents);
            // From a thousand billion on, a part below a cent could not be told: such a figure is
            // refused, and so is one whose 15 digits carry up to it.
            for (const char* typed : {"1234567890123.456", "10000000000000000", "1e12", "999999999999.9999"})
                row(typed, size);
            row("10.5", "");
        }
        // Typed over the balance loaded: its cents would round to it, but the figure is not its text.
        QTest::newRow("edit over 494.77, 494.771") << "edit" << 494.77 << "494.771" << cents << 0.0;
        QTest::newRow("edit over 494.77, 494.7749") << "edit" << 494.77 << "494.7749" << cents << 0.0;
        // A trailing zero is still whole cents, so 494.770 is taken and stored as 494.77.
        QTest::newRow("edit over 494.77, 494.770") << "edit" << 494.77 << "494.770" << "" << 494.77;
        QTest::newRow("edit over 1500000000000.25, 1500000000000.254")
            << "edit" << 1500000000000.25 << "1500000000000.254" << size << 0.0;
    }
    // Enters one amount in the top-up dialog, the batch page, the add dialog or the edit dialog,
    // and checks either a refusal that writes nothing or exactly what is stored and logged.
    void wholeCentAmounts()
    {
        QFETCH(QString, where);
        QFETCH(double, loaded);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(double, ye);
        // Prints 17 significant digits, so a stored double that differs from the expected one in
        // its last bit does not compare equal.
        auto exact = [](const QVariant& v) { return QString::number(v.toDouble(), 'g', 17); };
        // A text snapshot of every mber row and column. Comparing it before and after proves a
        // refusal wrote nothing anywhere.
        auto rows = [](const Store& st) {
            QStringList out;
            QSqlQuery q = st.exec("SELECT * FROM mber ORDER BY rowid");
            while (q.next()) {
                QStringList row;
                for (int c = 0; c < q.record().count(); ++c) row << q.value(c).toString();
                out << row.join('|');
            }
            return out;
        };
        Store store;
        addMember(store, "8000001", "郑一", "", loaded);
        const QStringList before = rows(store);
        ScriptedPrompter prompts;
        TfrmMber w;
        w.show();
        w.btnFindClick();
        bool stayed = false;
        QString kept;
        // The amount typed into its box, then F5 (a dialog) or the button (the batch page).
        auto typeInto = [&](QLineEdit* box, QDialog* dlg) {
            // The box is cleared and typed into key by key, as a user would. Then F5 submits, and
            // the dialog's visibility and the box text are recorded before Escape closes a dialog
            // that is still open.
            box->clear();
            box->setFocus();
            QTest::keyClicks(box, typed);
            QTest::keyClick(box, Qt::Key_F5);
            stayed = dlg->isVisible();
            kept = box->text();
            if (stayed) QTest::keyClick(box, Qt::Key_Escape);
        };
        if (where == "top-up" || where == "edit") {
            select(w, "8000001");
            prompts.dialogs << [&](QDialog* d) {
                // One handler serves both the top-up and the edit, choosing the box by the
                // dialog's type.
                if (auto* dlg = qobject_cast<TfrmChongzhi*>(d)) typeInto(dlg->editJe, dlg);
                else if (auto* dlg = qobject_cast<TfrmAEMber*>(d)) typeInto(dlg->editYe, dlg);
                else QFAIL("no such dialog");
            };
            QTest::mouseClick(where == "top-up" ? w.btnChongzhi : w.btnEdit, Qt::LeftButton);
        } else if (where == "add") {
            prompts.dialogs << [&](QDialog* d) {
                auto* dlg = qobject_cast<TfrmAEMber*>(d);
                QVERIFY(dlg);
                QTest::keyClicks(dlg->editID, "N1");
                typeInto(dlg->editYe, dlg);
            };
            QTest::mouseClick(w.btnAdd, Qt::LeftButton);
        } else {
            // Page 1 is the batch page. Prefix B, numbers 1 to 2 and 4 digits give B0001 and
            // B0002.
            w.pageMber->setCurrentIndex(1);
            w.editQz->setText("B");
            w.editStart->setText("1");
            w.editEnd->setText("2");
            w.comWei->setCurrentText("4");
            QTest::keyClicks(w.editJe, typed);
            QTest::mouseClick(w.btnPltj, Qt::LeftButton);
            // The page stays, and the figure waits in its box, selected to be typed over.
            stayed = w.pageMber->currentIndex() == 1 && w.focusWidget() == w.editJe && w.editJe->selectedText() == typed;
            kept = w.editJe->text();
        }
        // The batch page opens no dialog; every other place opens exactly one.
        QCOMPARE(prompts.dialogTitles.size(), where == "batch cards" ? 0 : 1);

        if (!refusal.isEmpty()) {
            QCOMPARE(prompts.texts(), QStringList{refusal});
            // A refusal uses the plain caption with the warning icon.
            QCOMPARE(prompts.shown.first().caption, QString("提示"));
            QCOMPARE(prompts.shown.first().icon, MsgIcon::Warn);
            QVERIFY(stayed);
            QCOMPARE(kept, typed);
            // The whole mber table is unchanged and czjl is empty.
            QCOMPARE(rows(store), before);
            QCOMPARE(store.value("SELECT count(*) FROM czjl").toInt(), 0);
            return;
        }
        QCOMPARE(kept, typed);
        if (where == "top-up") {
            // 494.77 plus 10.5 gives 505.27, both in the message and, to the last bit, in ye. The
            // czjl row holds exactly 10.5.
            QCOMPARE(prompts.texts(), QStringList{"充值成功！会员编号为[8000001]的会员最新余额为505.27元。"});
            QCOMPARE(exact(store.value("SELECT ye FROM mber WHERE id = '8000001'")), exact(505.27));
            QCOMPARE(exact(store.value("SELECT je FROM czjl WHERE mberid = '8000001'")), exact(10.5));
            QCOMPARE(store.value("SELECT count(*) FROM czjl").toInt(), 1);
        } else if (where == "batch cards") {
            QCOMPARE(prompts.texts(), QStringList{"批量添加成功！共添加2张会员卡。"});
            // Both cards hold ye 10.5 and ljcz 0.
            QCOMPARE(ids(store, "ye = 10.5 AND ljcz = 0"), (QStringList{"B0001", "B0002"}));
        } else if (where == "add") {
            QCOMPARE(prompts.texts(), QStringList());
            QCOMPARE(exact(store.value("SELECT ye FROM mber WHERE id = 'N1'")), exact(ye));
            // An added member's ljcz equals its opening ye.
            QCOMPARE(exact(store.value("SELECT ljcz FROM mber WHERE id = 'N1'")), exact(ye));
        } else {
            QCOMPARE(prompts.texts(), QStringList());
            QCOMPARE(exact(store.value("SELECT ye FROM mber WHERE id = '8000001'")), exact(ye));
        }
        // Only a top-up writes czjl.
        if (where != "top-up") QCOMPARE(store.value("SELECT count(*) FROM czjl").toInt(), 0);
    }

    // A balance that an older build stored with a remainder below a cent is read as its whole
    // cents: listed and opened for an edit so, left as it is by an edit of other boxes, and set
    // anew in whole cents when its box is changed. A balance that top-ups took beyond what a box
    // takes is left as it is in the same way, and its member's other boxes stay editable.
    void balanceStoredWithARemainder_data()
    {
        // A ye of 0.005000000000000781 is listed and shown in the box as 0.01, its whole cents.
        // 1500000000000.25 is shown as it is.
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a remainder below a cent") << 0.005000000000000781 << "0.01";
        QTest::newRow("beyond a thousand billion") << 1500000000000.25 << "1500000000000.25";
    }
    // Two edits run on one member. The first changes only the name, and ye must stay the same to
    // the last bit. The second types 0.02, and exactly that is stored.
    void balanceStoredWithARemainder()
    {
        QFETCH(double, stored);
        QFETCH(QString, shown);
        Store store;
        addMember(store, "8000001", "郑一", "", stored);
        ScriptedPrompter prompts;
        TfrmMber w;
        w.show();
        w.btnFindClick();
        QCOMPARE(w.mberList->text(0, 11), shown);
        select(w, "8000001");
        QStringList inBox;
        for (const char* ye : {"", "0.02"}) {
            // The handler captures the loop's ye by reference. That is fine here because it runs
            // during the mouse click of the same pass.
            prompts.dialogs << [&](QDialog* d) {
                auto* dlg = qobject_cast<TfrmAEMber*>(d);
                QVERIFY(dlg);
                inBox << dlg->editYe->text();
                dlg->editName->setText(QStringLiteral("郑二"));
                // An empty string leaves the ye box as it was loaded.
                if (*ye) dlg->editYe->setText(ye);
                QTest::keyClick(dlg->editName, Qt::Key_F5);
            };
            QTest::mouseClick(w.btnEdit, Qt::LeftButton);
            QCOMPARE(prompts.texts(), QStringList());
            if (!*ye) // to the last bit: nothing was written
                QCOMPARE(QString::number(store.value("SELECT ye FROM mber").toDouble(), 'g', 17),
                         QString::number(stored, 'g', 17));
            // The row is selected again because the save searched the list again.
            select(w, "8000001");
        }
        // Both dialogs loaded the shown text, so the first save had not changed ye.
        QCOMPARE(inBox, (QStringList{shown, shown}));
        QCOMPARE(QString::number(store.value("SELECT ye FROM mber").toDouble(), 'g', 17), QString("0.02"));
        QCOMPARE(store.value("SELECT mbername FROM mber").toString(), QString("郑二"));
    }

    void exchange_data()
    {
        // J1 starts with 100 jf. Spending 100 leaves 0 and spending 30 leaves 70, while ydhjf
        // becomes 100 minus the remaining jf. 101 is short, and 0, -5 and 1.5 are refused as
        // input.
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("jf");
        QTest::newRow("all points") << "100" << "兑换成功！此会员剩余积分为0。" << 0;
        QTest::newRow("some points") << "30" << "兑换成功！此会员剩余积分为70。" << 70;
        QTest::newRow("too many") << "101" << "积分不足！" << 100;
        QTest::newRow("zero") << "0" << "请您正确输入消耗的积分！" << 100;
        QTest::newRow("negative") << "-5" << "请您正确输入消耗的积分！" << 100;
        QTest::newRow("not whole") << "1.5" << "请您正确输入消耗的积分！" << 100;
    }
    // Drives the exchange dialog: no member, a failed search, then a search by telephone. It then
    // checks jf and ydhjf, the exchange log table and the window's log list.
    void exchange()
    {
        QFETCH(QString, points);
        QFETCH(QString, message);
        QFETCH(int, jf);
        Store store;
        addMember(store, "J1", "郑一", "13900000000", 0, 100);
        addMember(store, "J2", "王二", "", 0, 500);
        ScriptedPrompter prompts;
        TfrmMber w;
        // The log is listed first, so the single row expected in it afterwards shows the exchange
        // refreshed the list.
        w.btnSearch2Click(); // the log is listed: the exchange refreshes it
        prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmJfdh*>(d);
            QCOMPARE(dlg->lblID->text(), QString("会员编号："));
            dlg->btnOKClick();
            QCOMPARE(prompts.lastText(), QString("您还没有指定会员！"));
            // J2 found, then a search that finds nothing: no member stays chosen.
            dlg->editMber->setText("J2");
            QTest::keyClick(dlg->editMber, Qt::Key_Return);
            QCOMPARE(dlg->lblName->text(), QString("会员姓名：王二"));
            dlg->editMber->setText("J3");
            QTest::keyClick(dlg->editMber, Qt::Key_Return);
            QCOMPARE(prompts.lastText(), QString("没有查到符合条件的会员！"));
            QCOMPARE(dlg->lblID->text(), QString("会员编号："));
            dlg->editJf->setText(points);
            dlg->btnOKClick();
            QCOMPARE(prompts.lastText(), QString("您还没有指定会员！"));
            // By telephone.
            dlg->editMber->setText("13900000000");
            QTest::keyClick(dlg->editMber, Qt::Key_Return);
            QCOMPARE(dlg->lblID->text(), QString("会员编号：J1"));
            dlg->editSp->setText("毛巾");
            dlg->memPs->setPlainText("第一行\n第二行");
            // Earlier messages are cleared, so texts() holds only the outcome of OK.
            prompts.clear();
            QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
            if (dlg->isVisible()) dlg->reject();
        };
        QTest::mouseClick(w.btnAdd2, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{message});
        QCOMPARE(store.value("SELECT jf FROM mber WHERE id = 'J1'").toInt(), jf);
        QCOMPARE(store.value("SELECT ydhjf FROM mber WHERE id = 'J1'").toInt(), 100 - jf);
        // J2 keeps all 500 jf; only the chosen member is charged.
        QCOMPARE(store.value("SELECT jf FROM mber WHERE id = 'J2'").toInt(), 500);
        // A log row exists exactly when the exchange succeeded, which is when J1's jf fell below
        // 100.
        const int logged = jf < 100 ? 1 : 0;
        QCOMPARE(store.value("SELECT count(*) FROM jfdhjl").toInt(), logged);
        QCOMPARE(w.jfdhList->rowCount(), logged);
        if (logged) {
            const QStringList cells = w.jfdhList->rowAt(0).cells;
            // Cells 1 to 5 are card, name, points spent, goods and operator. Cell 7 keeps the
            // note's line break.
            QCOMPARE(cells.mid(1, 5), (QStringList{"J1", "郑一", QString::number(100 - jf), "毛巾", "Admin"}));
            QCOMPARE(cells.at(7), QString("第一行\n第二行"));
        }
    }

    // The log: newest first, search by card or name, deletion after a question, points not given back.
    void exchangeLog()
    {
        // Two log rows are inserted directly. J2 has no member row and its name contains a quote.
        // J1 holds 5 jf and 0 ydhjf.
        Store store;
        addMember(store, "J1", "郑一", "", 0, 5);
        store.exec("INSERT INTO jfdhjl (mberid, mbername, jf, sp, czy, createtime) VALUES "
                   "('J1', '郑一', 10, '毛巾', 'Admin', '2026-03-01 10:00:00'), "
                   "('J2', 'o''k', 20, '杯子', 'Admin', '2026-03-02 10:00:00')");
        ScriptedPrompter prompts;
        TfrmMber w;
        // An export with nothing listed shows a message and asks for no file.
        w.btnJfdhExcelClick();
        QCOMPARE(prompts.texts(), QStringList{"没有任何数据！"});
        prompts.clear();
        w.btnDel2Click();
        QCOMPARE(prompts.texts(), QStringList{"没有选中任何记录！"});
        prompts.clear();
        // Return in the empty search box lists every row, newest first, so J2's later row comes
        // first.
        QTest::keyClick(w.editMber2, Qt::Key_Return);
        QCOMPARE(w.jfdhList->rowCount(), 2);
        QCOMPARE(w.jfdhList->text(0, 1), QString("J2"));
        w.editMber2->setText("o'k");
        w.btnSearch2Click();
        QCOMPARE(w.jfdhList->rowCount(), 1);
        // "j1" finds J1's row regardless of case.
        w.editMber2->setText("j1");
        w.btnSearch2Click();
        QCOMPARE(w.jfdhList->rowCount(), 1);
        w.lvwJfdh->setCurrentIndex(w.jfdhList->index(0, 0));
        prompts.answers << true;
        // With Yes, the row leaves the list and the table. J1's jf and ydhjf stay at 5 and 0, so
        // no points are returned.
        QTest::mouseClick(w.btnDel2, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{"您确实要删除选中记录吗？"});
        QCOMPARE(prompts.shown.first().caption, QString("确认"));
        QCOMPARE(w.jfdhList->rowCount(), 0);
        QCOMPARE(store.value("SELECT count(*) FROM jfdhjl").toInt(), 1);
        QCOMPARE(store.value("SELECT jf FROM mber").toInt(), 5);
        QCOMPARE(store.value("SELECT ydhjf FROM mber").toInt(), 0);
    }

    // Each list exported once and read back: title, captions and the cells as the list shows them.
    void exportLists()
    {
        // The member rows hold a quote, a double quote and the card "007", and the log note holds
        // a line break, to show each is written as text.
        Store store;
        addMember(store, "X'1", "王\"五", "138", 12.5, 7, 1);
        addMember(store, "007", "赵六", "", 0, 0);
        store.exec("INSERT INTO jfdhjl (mberid, mbername, jf, sp, czy, createtime, ps) VALUES "
                   "('007', '赵六', 10, '毛巾', 'Admin', '2026-03-01 10:00:00', '一\n二')");
        ScriptedPrompter prompts;
        TfrmMber w;
        w.btnFindClick();
        w.btnSearch2Click();
        const QString members = store.dir() + "/会员.xlsx", log = store.dir() + "/兑换.xlsx";
        // The two save paths are handed out in this order, for the members export and then the log
        // export.
        prompts.files << members << log;
        QTest::mouseClick(w.btnMberExcel, Qt::LeftButton);
        QTest::mouseClick(w.btnJfdhExcel, Qt::LeftButton);
        QCOMPARE(prompts.shown.size(), 2);
        QVERIFY(prompts.shown.at(0).text.startsWith("数据已成功导出至："));

        const QJsonArray m = workbookRows(members);
        // Five rows come before the data: the title in row 0 and the captions in row 4. Then there
        // is one row per listed record.
        QCOMPARE(m.size(), 5 + 2);
        QCOMPARE(texts(m[0]).first(), QString("会员信息"));
        QCOMPARE(texts(m[4]), memberCaptions());
        // The written cells equal the list's cells, so "007" keeps its leading zeros.
        QCOMPARE(texts(m[5]), w.mberList->rowAt(0).cells);
        QCOMPARE(texts(m[5]).mid(0, 2), (QStringList{"X'1", "王\"五"}));
        QCOMPARE(texts(m[6]).first(), QString("007"));

        const QJsonArray j = workbookRows(log);
        QCOMPARE(j.size(), 5 + 1);
        QCOMPARE(texts(j[0]).first(), QString("积分兑换记录"));
        QCOMPARE(texts(j[4]), exchangeCaptions());
        QCOMPARE(texts(j[5]), w.jfdhList->rowAt(0).cells);
    }

    // Every window and dialog of the members reads: each page of the window with rows in its
    // lists, the member dialog in both modes, top-up and exchange.
    void readable()
    {
        // The store passed true already holds members, as the non-empty first id confirms.
        Store store(true);
        ScriptedPrompter prompts;
        const QString id = store.value("SELECT id FROM mber ORDER BY rowid").toString();
        QVERIFY(!id.isEmpty());
        // A member and an exchange as a working shop has them: a long card number, an 11-digit
        // telephone, a long e-mail address and address, times to the second.
        store.exec("INSERT INTO mber (id, mbername, tel, email, addr, sryue, srri, jf, ljcz, ye, boolguoqi, gqrq, zk, ps, "
                   "createtime) VALUES ('2000000012345', '欧阳晓明', '13912345678', :e, :a, 12, 31, 12800, 1000, 856.5, 1, "
                   "'2027-12-31 00:00:00', 95, '每月初送货上门', '2026-03-01 09:30:15')",
                   {{":e", korva::test::kLongEmail}, {":a", korva::test::kLongAddress}});
        store.exec("INSERT INTO jfdhjl (mberid, mbername, jf, sp, czy, createtime, ps) VALUES "
                   "('2000000012345', '欧阳晓明', 1000, :g, 'Admin', '2026-03-01 10:00:00', '会员日活动')",
                   {{":g", korva::test::kLongGoodsName}});
        store.exec("INSERT INTO jfdhjl (mberid, mbername, jf, sp, czy, createtime) VALUES (:id, '会员', 10, '毛巾', "
                   "'Admin', '2026-03-01 10:00:00')",
                   {{":id", id}});
        TfrmMber w;
        w.resize(1000, 600);
        w.btnFindClick();
        w.btnSearch2Click();
        // Each of the window's three pages is made current and checked with its lists filled.
        for (int page = 0; page < 3; ++page) {
            w.pageMber->setCurrentIndex(page);
            korva::test::expectReadable(&w);
        }
        // The dialogs are built directly rather than through the window's buttons. setEditMode and
        // open report whether the member was loaded.
        TfrmAEMber add(&w);
        add.setAddMode();
        korva::test::expectReadable(&add);
        TfrmAEMber edit(&w);
        QVERIFY(edit.setEditMode(id));
        korva::test::expectReadable(&edit);
        TfrmChongzhi topUp(&w);
        QVERIFY(topUp.open(id));
        korva::test::expectReadable(&topUp);
        TfrmJfdh exchange(&w);
        exchange.editMber->setText(id);
        exchange.btnFindClick();
        korva::test::expectReadable(&exchange);
        // Nothing here shows a message.
        QVERIFY(prompts.shown.isEmpty());
    }

    // A till sells to M1 with stored value and points while the back office tops M1 up and
    // exchanges its points: no update is lost, and points never go below 0.
    void racingATill()
    {
        // The opening snapshot taken here is what storeProblems compares against at the end.
        Store store;
        korva::test::seedShop(store.db(), 1e7, 100, 1e7);
        korva::test::Opening open = korva::test::Opening::of(store.db());
        const QString dir = store.dir();
        // Every connection of this process is closed before the worker starts. The store is then
        // opened again through storeDb.
        closeAllDbs();
        QProcess till;
        till.start(QStringLiteral(TILL_WORKER), {"sell", dir, "17", "1500", "收银员"});
        QVERIFY(till.waitForStarted());
        double toppedUp = 0;
        int topUps = 0, exchanges = 0, shortOnes = 0;
        const QSqlDatabase db = storeDb();
        while (till.state() != QProcess::NotRunning) {
            // The amounts cycle through 0.5, 1.5 and on to 6.5 by topUps % 7, so the eighth top-up
            // is 0.5 again. Each is a multiple of 0.5 and exactly representable, so the double
            // total can be compared exactly with SQL's sum.
            const double x = 0.5 + (topUps % 7);
            const TopUpOutcome t = desk::topUp(db, "M1", x, "Admin", {}, nowText());
            QCOMPARE(t.status, TopUpOutcome::Done);
            toppedUp += x;
            ++topUps;
            // Each pass tries to exchange 3 points. Short is an accepted outcome while the till
            // competes for the same points, but Gone is not.
            ExchangeRequest req{"M1", "会员M1", 3, "礼品", "Admin", {}, nowText()};
            const ExchangeOutcome e = exchangePoints(db, req);
            if (e.status == ExchangeOutcome::Done) ++exchanges;
            else if (e.status == ExchangeOutcome::Short) ++shortOnes;
            QVERIFY(e.status != ExchangeOutcome::Gone);
            // A wait of one millisecond paces the loop and updates the worker's state, which ends
            // the loop.
            till.waitForFinished(1);
        }
        QCOMPARE(till.exitCode(), 0);
        const QByteArray out = till.readAllStandardOutput();
        // The worker's output must not contain SHOWN.
        QVERIFY2(!out.contains("SHOWN"), out.constData());
        QVERIFY(topUps > 5);
        const QStringList bad = korva::test::storeProblems(db, open);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
        // Every top-up left exactly one czjl row, and their je add up to what was sent.
        QCOMPARE(sqlValue(db, "SELECT count(*) FROM czjl").toInt(), topUps);
        QCOMPARE(sqlValue(db, "SELECT sum(je) FROM czjl").toDouble(), toppedUp);
        // ydhjf and the log's sum of jf both equal 3 per successful exchange, so no exchange was
        // lost or doubled.
        QCOMPARE(sqlValue(db, "SELECT ydhjf FROM mber WHERE id = 'M1'").toInt(), 3 * exchanges);
        QCOMPARE(sqlValue(db, "SELECT coalesce(sum(jf), 0) FROM jfdhjl").toInt(), 3 * exchanges);
        QVERIFY(sqlValue(db, "SELECT jf FROM mber WHERE id = 'M1'").toInt() >= 0);
        qInfo("racing a till: %d top-ups, %d exchanges (%d refused for want of points)", topUps, exchanges, shortOnes);
    }
};

// The entry point for this test class. The moc file is included below because the Q_OBJECT class
// is declared in this .cpp file.
KORVA_DESK_TEST_MAIN(TestMembers)
#include "tst_members.moc"
