// The eleven rights, each on every path to what it guards: an operator who lacks the right gets the
// refusal and reaches nothing (no dialog, no tab, no window, nothing written), by button, key,
// tab, pop-up menu or double-click; an operator who holds that right alone reaches it.
#include "backoffice/UnitConf.h"
#include "backoffice/UnitMain.h"
#include "backoffice/goods/UnitAESp.h"
#include "backoffice/goods/UnitAdvSch.h"
#include "backoffice/goods/UnitSpgl.h"
#include "backoffice/members/UnitMber.h"
#include "backoffice/operators/UnitUsers.h"
#include "backoffice/stats/UnitTongji.h"
#include "backoffice/stock/StockPages.h"
#include "backoffice/stock/UnitJth.h"

#include "Password.h"
#include "Rights.h"
#include "Style.h"
#include "TestSupport.h"
#include "UnitLogin.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <functional>

using namespace korva;
using namespace korva::desk;
using korva::test::ScriptedPrompter;
using korva::test::ShopCopy;
using korva::test::Store;

namespace {

const QString kClerk = QStringLiteral("小李");
const QString kClerkPwd = QStringLiteral("pw");

void fillShop(Store& s)
{
    s.exec("INSERT INTO sp (id, spmc, sj, kc) VALUES ('G1', '可乐', 3.5, 100), ('G2', '薯片', 2, 100)");
    s.exec("INSERT INTO czy (czyname, pwd, per) VALUES (:n, :p, '00000000000')",
           {{":n", kClerk}, {":p", hashPassword(kClerkPwd)}});
    s.exec("UPDATE sysinfo SET keyvalue = '0' WHERE infokey = 'txsl'");
}
using Shop = ShopCopy<fillShop>;

// The permission string with right n alone, or with every right but n.
QString rightsWith(int n, bool granted)
{
    QString per(11, granted ? '0' : '1');
    per[n - 1] = granted ? '1' : '0';
    return per;
}

// A user's click on the tab with that index.
void clickTab(QTabWidget* tabs, int index)
{
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// The goods list filled through the category list (no right needed) and its first row selected.
void listAndSelect(TfrmSpgl& w)
{
    QListWidgetItem* all = w.listLb->item(0);
    w.listLb->setCurrentItem(all);
    QTest::mouseClick(w.listLb->viewport(), Qt::LeftButton, {}, w.listLb->visualItemRect(all).center());
    QCOMPARE(w.spModel->rowCount(), 2);
    const QModelIndex first = w.spModel->index(0, 0);
    QTest::mouseClick(w.lvwSp->viewport(), Qt::LeftButton, {}, w.lvwSp->visualRect(first).center());
    QCOMPARE(w.selectedSpid(), QString("G1"));
}

struct Desk {
    Shop shop;
    ScriptedPrompter prompts;
    explicit Desk(const QString& per)
    {
        sqlExec(storeDb(), "UPDATE czy SET per = :p WHERE czyname = :n", {{":p", per}, {":n", kClerk}});
        CzyName = kClerk;
    }
    ~Desk() { closeAllDbs(); }
    // A dialog opened modally is recorded and closed at once.
    void expectDialog() { prompts.dialogs << [](QDialog* d) { d->reject(); }; }
};

// A path of the goods window: it acts, and says whether it reached what the right guards.
using GoodsPath = std::function<bool(Desk&, TfrmSpgl&)>;

bool dialogOpened(const Desk& d, const QString& title) { return d.prompts.dialogTitles.contains(title); }

// The tab of that index by a click or by its Alt key: reached when it stays current.
GoodsPath tabByClick(int index)
{
    return [index](Desk&, TfrmSpgl& w) {
        clickTab(w.pageSp, index);
        return w.pageSp->currentIndex() == index;
    };
}
GoodsPath tabByKey(int index, Qt::Key mnemonic)
{
    return [index, mnemonic](Desk&, TfrmSpgl& w) {
        w.lvwSp->setFocus();
        QTest::keyClick(&w, mnemonic, Qt::AltModifier);
        return w.pageSp->currentIndex() == index;
    };
}
// Ctrl+Tab from tab 0 to the next one.
GoodsPath tabByCtrlTab()
{
    return [](Desk&, TfrmSpgl& w) {
        QTest::keyClick(w.pageSp->currentWidget(), Qt::Key_Tab, Qt::ControlModifier);
        return w.pageSp->currentIndex() == 1;
    };
}

QMap<QString, GoodsPath> goodsPaths()
{
    QMap<QString, GoodsPath> p;
    // right 2: searches
    p["search button"] = [](Desk&, TfrmSpgl& w) {
        w.editSp->setText("G2");
        QTest::mouseClick(w.btnFind, Qt::LeftButton);
        return w.spModel->rowCount() == 1;
    };
    p["search Enter"] = [](Desk&, TfrmSpgl& w) {
        w.editSp->setText(QStringLiteral("薯片"));
        w.editSp->setFocus();
        QTest::keyClick(w.editSp, Qt::Key_Return);
        return w.spModel->rowCount() == 1;
    };
    p["advanced search button"] = [](Desk& d, TfrmSpgl& w) {
        d.expectDialog();
        QTest::mouseClick(w.btnAdvFind, Qt::LeftButton);
        return !d.prompts.dialogTitles.isEmpty();
    };
    // right 3: goods dialog and deletion
    p["add button"] = [](Desk& d, TfrmSpgl& w) {
        d.expectDialog();
        QTest::mouseClick(w.btnAdd, Qt::LeftButton);
        return dialogOpened(d, kAddSpCaption);
    };
    p["edit button"] = [](Desk& d, TfrmSpgl& w) {
        listAndSelect(w);
        d.expectDialog();
        QTest::mouseClick(w.btnEdit, Qt::LeftButton);
        return dialogOpened(d, kEditSpCaption);
    };
    p["double-click"] = [](Desk& d, TfrmSpgl& w) {
        listAndSelect(w);
        d.expectDialog();
        const QRect r = w.lvwSp->visualRect(w.spModel->index(0, 0));
        QTest::mouseDClick(w.lvwSp->viewport(), Qt::LeftButton, {}, r.center());
        return dialogOpened(d, kEditSpCaption);
    };
    p["delete button"] = [](Desk& d, TfrmSpgl& w) {
        listAndSelect(w);
        d.prompts.answers << true;
        QTest::mouseClick(w.btnDel, Qt::LeftButton);
        return sqlValue(storeDb(), "SELECT count(*) FROM sp WHERE id = 'G1'").toInt() == 0;
    };
    // right 4: records tab, purchase button and pop-up entry
    p["records tab click"] = tabByClick(1);
    p["records tab Alt+R"] = tabByKey(1, Qt::Key_R);
    p["records tab Ctrl+Tab"] = tabByCtrlTab();
    p["purchase button"] = [](Desk& d, TfrmSpgl& w) {
        listAndSelect(w);
        d.expectDialog();
        QTest::mouseClick(w.btnJth, Qt::LeftButton);
        return !d.prompts.dialogTitles.isEmpty();
    };
    p["purchase pop-up entry"] = [](Desk& d, TfrmSpgl& w) {
        listAndSelect(w);
        d.expectDialog();
        const QRect r = w.lvwSp->visualRect(w.spModel->index(0, 0));
        emit w.lvwSp->customContextMenuRequested(r.center());
        if (!w.popLeft->isVisible() || !w.mnuJth->isEnabled()) return false;
        QTest::mouseClick(w.popLeft, Qt::LeftButton, {}, w.popLeft->actionGeometry(w.mnuJth).center());
        return !d.prompts.dialogTitles.isEmpty();
    };
    // rights 5 to 7: the other tabs
    p["stock-taking tab click"] = tabByClick(2);
    p["stock-taking tab Alt+C"] = tabByKey(2, Qt::Key_C);
    p["stock-change tab click"] = tabByClick(3);
    p["stock-change tab Alt+P"] = tabByKey(3, Qt::Key_P);
    p["supplier tab click"] = tabByClick(4);
    p["supplier tab Alt+B"] = tabByKey(4, Qt::Key_B);
    p["supplier tab Ctrl+Shift+Tab"] = [](Desk&, TfrmSpgl& w) {
        QTest::keyClick(w.pageSp->currentWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        return w.pageSp->currentIndex() == 4;
    };
    return p;
}

} // namespace

class TestDeskRights : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    }

    void goodsWindow_data();
    void goodsWindow();
    void frame_data();
    void frame();
    void tillLogin_data();
    void tillLogin();

private:
    QTemporaryDir m_config;
};

void TestDeskRights::goodsWindow_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("granted");
    const QList<QPair<int, QStringList>> table = {
        {2, {"search button", "search Enter", "advanced search button"}},
        {3, {"add button", "edit button", "double-click", "delete button"}},
        {4, {"records tab click", "records tab Alt+R", "records tab Ctrl+Tab", "purchase button", "purchase pop-up entry"}},
        {5, {"stock-taking tab click", "stock-taking tab Alt+C"}},
        {6, {"stock-change tab click", "stock-change tab Alt+P"}},
        {7, {"supplier tab click", "supplier tab Alt+B", "supplier tab Ctrl+Shift+Tab"}},
    };
    for (const auto& [right, paths] : table)
        for (const QString& path : paths)
            for (bool granted : {false, true})
                QTest::addRow("%d %s %s", right, qPrintable(path), granted ? "granted" : "refused")
                    << right << path << granted;
}

void TestDeskRights::goodsWindow()
{
    QFETCH(int, right);
    QFETCH(QString, path);
    QFETCH(bool, granted);
    Desk d(rightsWith(right, granted));
    TfrmSpgl w;
    w.resize(1200, 700);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const bool reached = goodsPaths().value(path)(d, w);
    QCOMPARE(reached, granted);
    QCOMPARE(d.prompts.texts().contains(kNoRightText), !granted);
    if (!granted) {
        QCOMPARE(d.prompts.texts(), QStringList{kNoRightText});
        QVERIFY(d.prompts.dialogTitles.isEmpty());
        QCOMPARE(w.pageSp->currentIndex(), 0);
        QCOMPARE(sqlValue(storeDb(), "SELECT count(*) FROM sp").toInt(), 2);
    }
}

// The frame's module buttons: the working window of a right comes to the front only with that
// right; without it, it stays hidden, and no stepping through the frame's windows (Ctrl+Tab, the
// next-window command) brings it out.
void TestDeskRights::frame_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("granted");
    for (int right : {8, 9, 10, 11})
        for (const char* path : {"click", "space"})
            for (bool granted : {false, true})
                QTest::addRow("%d %s %s", right, path, granted ? "granted" : "refused") << right << QString(path) << granted;
}

void TestDeskRights::frame()
{
    QFETCH(int, right);
    QFETCH(QString, path);
    QFETCH(bool, granted);
    Desk d(rightsWith(right, granted));
    TfrmMain main;
    main.start();
    QVERIFY(d.prompts.shown.isEmpty());
    QAbstractButton* button = right == 8 ? main.btnCzygl : right == 9 ? main.btnTjbb : right == 10 ? main.btnXtsz : main.btnHygl;
    QWidget* guarded = right == 8 ? static_cast<QWidget*>(main.frmUsers) : right == 9 ? static_cast<QWidget*>(main.frmTongji)
                     : right == 10 ? static_cast<QWidget*>(main.frmConf) : static_cast<QWidget*>(main.frmMber);
    QMdiSubWindow* sub = main.subWindowOf(guarded);
    QVERIFY(sub);
    // Before any button: only the goods window is there to be seen.
    const auto visibleWindows = [&] {
        QList<QWidget*> out;
        for (QMdiSubWindow* s : main.mdi->subWindowList())
            if (s->isVisible()) out << s->widget();
        return out;
    };
    QCOMPARE(visibleWindows(), QList<QWidget*>{main.frmSpgl});

    if (path == "click") {
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }
    QCOMPARE(d.prompts.texts(), granted ? QStringList{} : QStringList{kNoRightText});
    QCOMPARE(sub->isVisible(), granted);
    QCOMPARE(main.mdi->activeSubWindow() == sub, granted);
    if (granted && right == 10) {
        // Settings alone: the statistics window does not come along behind it.
        QVERIFY(!main.subWindowOf(main.frmTongji)->isVisible());
    }
    if (granted && right == 8) QVERIFY(main.frmUsers->listCzy->count() >= 2);

    // Stepping through the frame's windows, by command and by key, never shows a window not granted.
    for (int i = 0; i < 8; ++i) {
        main.mdi->activateNextSubWindow();
        if (QMdiSubWindow* active = main.mdi->activeSubWindow())
            QTest::keyClick(active->widget(), Qt::Key_Tab, Qt::ControlModifier);
        for (QMdiSubWindow* s : main.mdi->subWindowList()) {
            if (s->widget() == main.frmSpgl || (granted && s == sub)) continue;
            QVERIFY2(!s->isVisible(), qPrintable(s->widget()->objectName()));
        }
    }
}

// The till lets in only an operator with right 1; the back office lets every operator in.
void TestDeskRights::tillLogin_data()
{
    QTest::addColumn<bool>("till");
    QTest::addColumn<bool>("granted");
    for (bool till : {true, false})
        for (bool granted : {false, true})
            QTest::addRow("%s %s", till ? "till" : "back office", granted ? "granted" : "refused") << till << granted;
}

void TestDeskRights::tillLogin()
{
    QFETCH(bool, till);
    QFETCH(bool, granted);
    setAppKind(till ? AppKind::Till : AppKind::Desk);
    Desk d(rightsWith(1, granted));
    CzyName.clear();
    TfrmLogin login;
    QVERIFY(login.guardPassed());
    login.show();
    login.comName->setEditText(kClerk);
    login.editPwd->setText(kClerkPwd);
    QTest::mouseClick(login.btnLogin, Qt::LeftButton);
    const bool in = login.result() == QDialog::Accepted;
    QCOMPARE(in, granted || !till);
    QCOMPARE(CzyName, in ? kClerk : QString());
    QCOMPARE(d.prompts.texts(), in ? QStringList{} : QStringList{kNoRightText});
    login.close();
}

QTEST_MAIN(TestDeskRights)
#include "tst_deskrights.moc"
