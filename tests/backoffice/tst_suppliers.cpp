// The supplier tab of the goods window and its dialog.
#include "Readability.h"
#include "Rights.h"
#include "Schema.h"
#include "Style.h"
#include "TestSupport.h"
#include "backoffice/goods/UnitAEGhs.h"
#include "backoffice/goods/UnitSpgl.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

using namespace korva;
using namespace korva::desk;
using korva::test::ScriptedPrompter;
using korva::test::Store;

namespace {

// Collects column 0 of every list row in model order, so a test can compare the shown supplier
// names as one list.
QStringList names(const TfrmSpgl& w)
{
    QStringList out;
    for (int r = 0; r < w.ghsModel->rowCount(); ++r) out << w.ghsModel->text(r, 0);
    return out;
}

// Clicks the centre of the row's first cell inside the viewport, so the selection is made through
// the same mouse path a user takes.
void selectRow(QTreeView* v, int row)
{
    const QModelIndex i = v->model()->index(row, 0);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
}

// Fills the dialog's boxes; a field of "" is left as it is.
void fill(TfrmAEGhs* d, const QStringList& f)
{
    // Field i goes to edits[i], and fields 6 and 7 go to the account memo and the remark box, so
    // callers pass values in the list's column order. A disabled box, such as the name while
    // editing, is skipped even when a value is given.
    QLineEdit* edits[] = {d->editName, d->editLxr, d->editTel, d->editEmail, d->editWebsite, d->editAddr};
    for (int i = 0; i < 6 && i < f.size(); ++i)
        if (!f[i].isEmpty() && edits[i]->isEnabled()) edits[i]->setText(f[i]);
    if (f.size() > 6) d->memZhanghu->setPlainText(f[6]);
    if (f.size() > 7) d->editPs->setText(f[7]);
}

} // namespace

class TestSuppliers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test in this class runs as the desk application kind, set once before the first test.
    void initTestCase() { setAppKind(AppKind::Desk); }
    // Each test starts as the admin operator, whatever an earlier test left in CzyName.
    void init() { CzyName = kAdminName; }

    void addEditDelete();
    void addChecks_data();
    void addChecks();
    void editOfDeletedSupplier();
    void exportSuppliers();
    void readable();
};

void TestSuppliers::addEditDelete()
{
    Store s;
    s.exec("insert into ghs (ghsname, lxr) values ('老供应商', '王')");
    // The old supplier gets a purchase record, so the delete below can check that records naming
    // it outlive it.
    s.exec("insert into jthjl (ghs, spid, sl) values ('老供应商', '1', 2)");
    ScriptedPrompter prompts;
    TfrmSpgl w;
    w.resize(1200, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Tab 4 of pageSp is the supplier tab; the compare confirms the switch took effect.
    w.pageSp->setCurrentIndex(4);
    QCOMPARE(w.pageSp->currentIndex(), 4);
    QCOMPARE(names(w), QStringList{"老供应商"});

    // Add with F5; the hint shows; the account details keep their line breaks.
    prompts.dialogs << [&](QDialog* d) {
        auto* dlg = qobject_cast<TfrmAEGhs*>(d);
        QVERIFY(dlg);
        QVERIFY(dlg->lblShow->isVisibleTo(dlg));
        QCOMPARE(dlg->lblShow->text(), QString("提示：供货商名称为必填项。"));
        // Apostrophes in the name and contact exercise SQL quoting, and the newline in the account
        // field must survive into the list row.
        fill(dlg, {"O'Neil商行", "李'四", "010-1", "a@b.c", "www.x.cn", "北京", "工行\n6222", "备注"});
        dlg->editPs->setFocus();
        // F5 confirms from any box; a closed dialog afterwards means the save passed its checks.
        QTest::keyClick(dlg->editPs, Qt::Key_F5);
        QVERIFY(!dlg->isVisible());
    };
    // Queued handlers run in order, one for each dialog opened, while that dialog is up; this
    // click uses the first.
    w.btnAddGhs->click();
    QCOMPARE(prompts.dialogTitles, QStringList{"添加供货商"});
    QCOMPARE(names(w), (QStringList{"老供应商", "O'Neil商行"}));
    QCOMPARE(w.ghsModel->rowAt(1).cells,
             (QStringList{"O'Neil商行", "李'四", "010-1", "a@b.c", "www.x.cn", "北京", "工行\n6222", "备注"}));

    // Edit: the name shows but stays; the seven others change; Esc of a second opening changes nothing.
    selectRow(w.lvwGhs, 1);
    prompts.dialogs << [&](QDialog* d) {
        auto* dlg = qobject_cast<TfrmAEGhs*>(d);
        QVERIFY(!dlg->editName->isEnabled());
        QVERIFY(!dlg->lblShow->isVisibleTo(dlg));
        QCOMPARE(dlg->editName->text(), QString("O'Neil商行"));
        QCOMPARE(dlg->memZhanghu->toPlainText(), QString("工行\n6222"));
        dlg->editTel->setText("020-2");
        // Only the telephone changes; the disabled name box keeps the name that identifies the row
        // to update.
        dlg->btnOK->click();
    };
    prompts.dialogs << [&](QDialog* d) {
        auto* dlg = qobject_cast<TfrmAEGhs*>(d);
        dlg->editTel->setText("999");
        QTest::keyClick(dlg->editTel, Qt::Key_Escape);
        QVERIFY(!dlg->isVisible());
    };
    // The button opens the first queued handler (OK with 020-2) and the double click opens the
    // second (Escape), so the stored telephone must stay 020-2, not 999.
    w.btnEditGhs->click();
    selectRow(w.lvwGhs, 1);
    QTest::mouseDClick(w.lvwGhs->viewport(), Qt::LeftButton, {}, w.lvwGhs->visualRect(w.ghsModel->index(1, 0)).center());
    QCOMPARE(prompts.dialogTitles.mid(1), (QStringList{"修改供货商信息", "修改供货商信息"}));
    // The lookup uses a lower-case 'o''neil', so it matches only because stored names compare
    // without regard to ASCII letter case; the doubled quote is SQL escaping.
    QCOMPARE(s.value("select tel || '|' || lxr || '|' || zhxx from ghs where ghsname = 'o''neil商行'").toString(),
             QString("020-2|李'四|工行\n6222"));

    // Delete: No keeps it, Yes removes the row; purchase records keep the name.
    selectRow(w.lvwGhs, 0);
    // Answers are used one per confirmation: the first delete gets No and must keep both rows, the
    // second gets Yes.
    prompts.answers << false << true;
    w.btnDelGhs->click();
    QCOMPARE(names(w).size(), 2);
    w.btnDelGhs->click();
    QCOMPARE(prompts.shown.last().text, QString("您确实要删除选中供货商吗？"));
    QCOMPARE(prompts.shown.last().caption, QString("删除确认"));
    QCOMPARE(names(w), QStringList{"O'Neil商行"});
    QCOMPARE(s.value("select count(*) from ghs").toInt(), 1);
    // The purchase table still names the deleted supplier, so deleting a supplier touches only
    // ghs.
    QCOMPARE(s.value("select ghs from jthjl").toString(), QString("老供应商"));
    // Exactly two prompts were shown, the two confirmations, with no error in between.
    QCOMPARE(prompts.shown.size(), 2);

    // Nothing selected: the edit says so, the delete says nothing.
    w.lvwGhs->clearSelection();
    // Clearing the record leaves only what the unselected edit and delete produce: one message
    // from edit, none from delete.
    prompts.clear();
    w.btnEditGhs->click();
    w.btnDelGhs->click();
    QCOMPARE(prompts.texts(), QStringList{"没有选中供货商！"});
}

// Each row pairs a typed name with the one warning expected, or with an empty message when the add
// must succeed.
void TestSuppliers::addChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty name") << "" << "供货商名称不能为空！";
    QTest::newRow("existing name") << "甲商行" << "您输入的供货商名称已经存在！";
    // "abc" collides with the stored "ABC", so the duplicate check ignores ASCII letter case.
    QTest::newRow("existing name, other letter case") << "abc" << "您输入的供货商名称已经存在！";
    // Two blanks are not counted as empty, so the name is not trimmed before the empty check.
    QTest::newRow("blanks pass") << "  " << "";
    QTest::newRow("quote") << "'" << "";
}

void TestSuppliers::addChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    Store s;
    // Two suppliers exist before each row: a successful add makes three, a refused add leaves two.
    s.exec("insert into ghs (ghsname) values ('甲商行'), ('ABC')");
    ScriptedPrompter prompts;
    TfrmSpgl w;
    bool open = false;
    QString focus;
    prompts.dialogs << [&](QDialog* d) {
        auto* dlg = qobject_cast<TfrmAEGhs*>(d);
        dlg->editName->setText(name);
        dlg->editLxr->setText("x");
        dlg->editLxr->setFocus();
        QTest::keyClick(dlg->editLxr, Qt::Key_F5);
        // After F5 a refused add keeps the dialog open; visibility and focus are read here while
        // the dialog is still up.
        open = dlg->isVisible();
        focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        if (open) QCOMPARE(dlg->editLxr->text(), QString("x"));
    };
    // The slot is called directly, so this test never shows the window.
    w.btnAddGhsClick();
    QCOMPARE(prompts.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(open, !message.isEmpty());
    // After an empty name, focus goes back to the name box.
    if (message == "供货商名称不能为空！") QCOMPARE(focus, QString("editName"));
    QCOMPARE(s.value("select count(*) from ghs").toInt(), message.isEmpty() ? 3 : 2);
    // Bound, so the single-apostrophe name from the quote row is looked up exactly as typed.
    if (message.isEmpty()) QCOMPARE(s.value("select lxr from ghs where ghsname = :n", {{":n", name}}).toString(), QString("x"));
}

void TestSuppliers::editOfDeletedSupplier()
{
    Store s;
    s.exec("insert into ghs (ghsname) values ('甲商行')");
    ScriptedPrompter prompts;
    TfrmSpgl w;
    w.resize(1200, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.pageSp->setCurrentIndex(4);
    selectRow(w.lvwGhs, 0);
    prompts.dialogs << [&](QDialog* d) {
        auto* dlg = qobject_cast<TfrmAEGhs*>(d);
        // The supplier is deleted while its edit dialog is open, so OK saves against a missing
        // row; the window must warn, save nothing and show an empty list.
        s.exec("delete from ghs");
        dlg->editTel->setText("1");
        dlg->btnOK->click();
    };
    w.btnEditGhs->click();
    QCOMPARE(prompts.texts(), QStringList{"此供货商已被删除，修改没有保存！"});
    QCOMPARE(s.value("select count(*) from ghs").toInt(), 0);
    QCOMPARE(w.ghsModel->rowCount(), 0);
}


void TestSuppliers::exportSuppliers()
{
    Store s;
    ScriptedPrompter prompts;
    TfrmSpgl w;
    w.pageSp->setCurrentIndex(4);
    // With no suppliers the export refuses before any file is asked for.
    w.btnGhsExcel->click();
    QCOMPARE(prompts.texts(), QStringList{"没有任何数据！"});
    prompts.clear();
    s.exec("insert into ghs (ghsname, lxr, zhxx) values ('甲商行', '王', '工行\n6222'), ('007', '', '')");
    // Reloads the list after the direct insert, so the two rows are in it before the export.
    w.ShowGhsList();
    QTemporaryDir dir;
    // The scripted file chooser answers with this path.
    prompts.files << dir.filePath("ghs.xlsx");
    w.btnGhsExcel->click();
    QCOMPARE(prompts.texts(), QStringList{"数据已成功导出至：" + dir.filePath("ghs.xlsx")});
    // The script prints cell A1, the title, then every row from the fifth on, newlines as '/', so
    // each row fits on one output line.
    const char* reader = R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(ws['A1'].value)
for r in ws.iter_rows(min_row=5, values_only=True):
    print('|'.join('' if c is None else str(c).replace('\n', '/') for c in r))
)PY";
    QProcess p;
    // Uses /usr/bin/python3 when present, else python3 from the PATH; openpyxl must be installed.
    p.start(QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3"),
            {"-c", reader, dir.filePath("ghs.xlsx")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split('\n');
    // '007' must come back as text with its zeros, and empty fields as empty cells.
    QCOMPARE(lines, (QStringList{"供货商", "供货商名称|联系人|联系电话|电子邮件|网址|地址|账户信息|备注信息",
                                 "甲商行|王|||||工行/6222|", "007|||||||"}));
}

void TestSuppliers::readable()
{
    Store s;
    // Long company name, email and address are bound as parameters, so they need no quoting in the
    // SQL.
    s.exec("INSERT INTO ghs (ghsname, lxr, tel, email, website, addr, zhxx, ps) VALUES (:n, '王建国', '13812345678', "
           ":e, 'www.hualian-supply.com.cn', :a, '工商银行北京朝阳支行 6222020200112233445', '每周二、周五上午送货')",
           {{":n", korva::test::kLongCompany}, {":e", korva::test::kLongEmail}, {":a", korva::test::kLongAddress}});
    ScriptedPrompter prompts;
    TfrmSpgl w;
    w.resize(1366, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.pageSp->setCurrentIndex(4);
    selectRow(w.lvwGhs, 0);
    korva::test::expectReadable(&w);
    // The two handlers check the add and the edit dialogs opened below, in that order.
    prompts.dialogs << [](QDialog* d) { korva::test::expectReadable(d); };
    prompts.dialogs << [](QDialog* d) { korva::test::expectReadable(d); };
    w.btnAddGhs->click();
    w.btnEditGhs->click();
    // Both titles show that both dialogs opened, and so that each ran its readability check.
    QCOMPARE(prompts.dialogTitles, (QStringList{"添加供货商", "修改供货商信息"}));
}

KORVA_DESK_TEST_MAIN(TestSuppliers)
#include "tst_suppliers.moc"
