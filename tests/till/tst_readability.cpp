// Every window and dialog of the till, opened the way a cashier opens it and filled as in a working day,
// must show each of its texts readably, and its tick boxes ticked or not.
#include "Readability.h"
#include "Rights.h"
#include "Style.h"
#include "Sysinfo.h"
#include "TillTestSupport.h"
#include "UnitConf.h"
#include "UnitInputStr.h"
#include "UnitJiezhang.h"
#include "UnitLogin.h"
#include "UnitMain.h"
#include "UnitQudan.h"
#include "UnitRtj.h"
#include "UnitSpll.h"
#include "UnitTuihuo.h"
#include "UnitZk.h"

#include <QCheckBox>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QListWidget>
#include <QTreeWidget>
#include <memory>

using namespace korva;
using korva::test::expectReadable;
using korva::test::ScriptedPrompter;
using korva::test::ShopCopy;
using korva::test::showSaleScreen;
using korva::test::Store;
using korva::test::unreadableTexts;

namespace {

const QString kWater = QStringLiteral("6901234500011");
const QString kCola = QStringLiteral("6901234500028");

// The demo shop, with a goods name as long as a working shop has them.
void asDemo(Store& s)
{
    s.exec("UPDATE sp SET spmc = :n WHERE id = :id", {{":n", korva::test::kLongGoodsName}, {":id", kCola}});
}
using DemoShop = ShopCopy<asDemo, true>;

// The commonest luminance in a tick box's box: its fill.
int boxFill(QCheckBox* b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    const QRect box = b->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, b).adjusted(2, 2, -2, -2);
    const QImage img = b->grab(box).toImage();
    int hist[256] = {};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ++hist[qGray(img.pixel(x, y))];
    return int(std::max_element(std::begin(hist), std::end(hist)) - std::begin(hist));
}

// Texts that did not read, gathered from a dialog while it runs modally.
QString report(const QString& window, const QStringList& bad)
{
    return QStringLiteral("unreadable on %1:\n  %2").arg(window, bad.join(QStringLiteral("\n  ")));
}

struct Screen {
    DemoShop store;
    ScriptedPrompter prompts;
    std::unique_ptr<TfrmMain> w;
    QStringList bad;       // what the dialogs looked at did not read
    QStringList looked;    // the dialogs looked at

    explicit Screen(bool bankCard = false)
    {
        CzyName = "Admin";
        if (bankCard) SetLocalSysinfo("yl", "yes");
        showSaleScreen(w);
    }
    ~Screen()
    {
        w.reset();
        closeAllDbs();
    }
    void scan(const QString& code)
    {
        w->editID->setFocus();
        QTest::keyClicks(w->editID, code);
        QTest::keyClick(w->editID, Qt::Key_Return);
    }
    // Looks at the dialog as it is, then lets `then` finish with it (default: Esc).
    void lookAtNextDialog(std::function<void(QDialog*)> before = {}, std::function<void(QDialog*)> then = {})
    {
        prompts.dialogs << [this, before, then](QDialog* d) {
            if (before) before(d);
            looked << d->windowTitle();
            for (const QString& b : unreadableTexts(d)) bad << d->windowTitle() + " — " + b;
            if (then)
                then(d);
            else
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Escape);
        };
    }
    // Answers the next input dialog with `text` after looking at it.
    void answerInput(const QString& text)
    {
        lookAtNextDialog({}, [text](QDialog* d) {
            auto* in = qobject_cast<TfrmInputStr*>(d);
            in->editInput->insert(text);
            QTest::keyClick(in->editInput, Qt::Key_Return);
        });
    }
    void press(Qt::Key k) { korva::test::pressOnSaleScreen(*w, k); }
    // The sale screen with two lines and a member card.
    void fill()
    {
        prompts.answers << true;
        answerInput("8000001");
        press(Qt::Key_F4);
        scan(kWater);
        scan(kCola);
    }
};

} // namespace

class TestReadability : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        setAppKind(AppKind::Till);
        QApplication::setFont(songFont()); // as korvatill has it
    }

    void saleScreenAndInput()
    {
        Screen s;
        expectReadable(s.w.get());
        s.fill();
        QCOMPARE(s.looked, QStringList{"会员卡"});
        QCOMPARE(s.w->sale->count(), 2);
        s.w->selectRow(0);
        expectReadable(s.w.get());
        QVERIFY2(s.bad.isEmpty(), qPrintable(report("input", s.bad)));
    }

    void login()
    {
        Store store;
        TfrmLogin login;
        login.show();
        expectReadable(&login);
    }

    void checkout()
    {
        Screen s(true);
        s.fill();
        s.lookAtNextDialog();
        s.press(Qt::Key_F5);
        QCOMPARE(s.looked, (QStringList{"会员卡", "结账"}));
        QVERIFY2(s.bad.isEmpty(), qPrintable(report("checkout", s.bad)));
    }

    void recallAndDiscount()
    {
        Screen s;
        s.fill();
        s.press(Qt::Key_F9);                  // held
        s.scan(kWater);
        s.w->selectRow(0);
        s.lookAtNextDialog();
        s.press(Qt::Key_F2);                  // discount
        s.lookAtNextDialog();
        s.press(Qt::Key_F10);                 // recall
        QCOMPARE(s.looked.mid(1), (QStringList{"修改折扣", "取单"}));
        QVERIFY2(s.bad.isEmpty(), qPrintable(report("discount, recall", s.bad)));
    }

    void returns()
    {
        Screen s;
        s.fill();
        s.prompts.dialogs << [](QDialog* d) {
            auto* j = qobject_cast<TfrmJiezhang*>(d);
            j->editXj->setText("100");
            QTest::keyClick(j->editXj, Qt::Key_F5);
        };
        s.press(Qt::Key_F5);
        const QString settled = s.w->LastLsdh;
        QVERIFY(!settled.isEmpty());
        s.lookAtNextDialog([&](QDialog* d) {
            auto* t = qobject_cast<TfrmTuihuo*>(d);
            // Before an order is found the card box is disabled, and shows it.
            QVERIFY(!t->chkCz->isEnabled() && t->chkKc->isEnabled());
            QVERIFY2(boxFill(t->chkKc) - boxFill(t->chkCz) >= 60,
                     qPrintable(QStringLiteral("%1 / %2").arg(boxFill(t->chkKc)).arg(boxFill(t->chkCz))));
            t->editLs->setText(settled);
            QTest::keyClick(t->editLs, Qt::Key_Return);
            QCOMPARE(t->lvwTb->topLevelItemCount(), 2);
            t->lvwTb->topLevelItem(1)->setCheckState(0, Qt::Checked); // one line ticked, one not
        });
        s.press(Qt::Key_End);
        QCOMPARE(s.looked.last(), QString("退货"));
        QVERIFY2(s.bad.isEmpty(), qPrintable(report("returns", s.bad)));
    }

    void goodsBrowserAndDailyReport()
    {
        Screen s;
        s.fill();
        s.prompts.dialogs << [](QDialog* d) { // a sale of the day for the report
            auto* j = qobject_cast<TfrmJiezhang*>(d);
            j->editXj->setText("100");
            QTest::keyClick(j->editXj, Qt::Key_F5);
        };
        s.press(Qt::Key_F5);
        s.lookAtNextDialog([](QDialog* d) {
            auto* b = qobject_cast<TfrmSpll*>(d);
            b->listLb->setCurrentRow(0);   // every category
            b->listLbClick();
            QVERIFY(b->lvwTb->model()->rowCount() > 0);
        });
        s.press(Qt::Key_F7);
        s.lookAtNextDialog([](QDialog* d) {
            // The second page is looked at too.
            auto* r = qobject_cast<TfrmRtj*>(d);
            r->pageTj->setCurrentIndex(1);
            const QStringList bad = unreadableTexts(d);
            QVERIFY2(bad.isEmpty(), qPrintable(report("daily report, goods page", bad)));
            r->pageTj->setCurrentIndex(0);
        });
        s.press(Qt::Key_F8);
        QCOMPARE(s.looked.mid(1), (QStringList{"商品浏览", "日统计表表"}));
        QVERIFY2(s.bad.isEmpty(), qPrintable(report("goods browser, daily report", s.bad)));
    }

    // The boxes that the till shows through the prompts, in the till's look.
    void messageBoxes()
    {
        Screen s;
        QMessageBox warn(QMessageBox::Warning, QStringLiteral("提示"), QStringLiteral("您输入的流水号不存在！"),
                         QMessageBox::Ok, s.w.get());
        warn.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        expectReadable(&warn);
        QMessageBox ask(QMessageBox::Question, QStringLiteral("退出确认"), QStringLiteral("您确实要退出系统吗？"),
                        QMessageBox::Yes | QMessageBox::No, s.w.get());
        ask.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        ask.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        expectReadable(&ask);
    }

    void terminalSettings()
    {
        Screen s;
        // As loaded (nothing ticked: the dependent controls are off), then everything ticked.
        s.lookAtNextDialog({}, [](QDialog* d) {
            auto* c = qobject_cast<TfrmConf*>(d);
            for (QCheckBox* b : {c->chkYl, c->chkGx, c->chkAStart, c->chkPrint}) b->setChecked(true);
            const QStringList bad = unreadableTexts(d);
            QVERIFY2(bad.isEmpty(), qPrintable(report("terminal settings, all ticked", bad)));
            QTest::keyClick(d, Qt::Key_Escape);
        });
        s.press(Qt::Key_F12);
        QCOMPARE(s.looked, QStringList{"系统设置"});
        QVERIFY2(s.bad.isEmpty(), qPrintable(report("terminal settings", s.bad)));
    }
};

QTEST_MAIN(TestReadability)
#include "tst_readability.moc"
