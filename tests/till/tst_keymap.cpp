// Each key of the sale screen acts once, also when its action runs a dialog that takes the focus, and
// a key held down starts nothing again.
#include "DialogKeys.h"
#include "KeyDriving.h"
#include "Rights.h"
#include "Style.h"
#include "Sysinfo.h"
#include "TillTestSupport.h"
#include "UnitMain.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace korva;
using korva::test::frontText;
using korva::test::Keyboard;
using korva::test::pressOnSaleScreen;
using korva::test::ScriptedPrompter;
using korva::test::Store;

namespace {

// A store with one goods, K1 at 1.5; the cashier logged in.
void stockedStore(Store& store)
{
    store.exec("INSERT INTO sp (id, spmc, sj, hyj, kc, booljf, sc) VALUES ('K1', '可乐', 1.5, 1.5, 10, 0, 0)");
    CzyName = "Admin";
}

// The goods typed into the entry box as a scanner does, `n` times.
void scanK1(TfrmMain& w, int n = 1)
{
    for (int i = 0; i < n; ++i) {
        QTest::keyClicks(w.editID, "K1");
        QTest::keyClick(w.editID, Qt::Key_Return);
    }
}

int lsh() { return GetSysinfo("lsh").toInt(); }

// A key event as the toolkit makes the platform's: on the stack of one function, so that one event
// after another has the same address, stamped with the platform's time. Returns the event's address
// (as a number: the compiler may hand back no address of a local at all).
[[gnu::noinline]] quintptr deliverAt(QWidget* to, Qt::Key key, ulong at)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, korva::test::keyText(key));
    e.setTimestamp(at);
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(to, &e);
    return reinterpret_cast<quintptr>(&e);
}

} // namespace

class TestKeyMap : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        setAppKind(AppKind::Till);
        // The keys below reach the held-key rule only where it is the toolkit's window-system handler.
        installHeldKeyRule();
        QVERIFY(heldKeyRuleSeesPlatformKeys());
    }

    void dialogKeyActsOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("F7 goods browser") << int(Qt::Key_F7);
        QTest::newRow("F8 daily report") << int(Qt::Key_F8);
        QTest::newRow("F12 settings") << int(Qt::Key_F12);
        QTest::newRow("End returns") << int(Qt::Key_End);
    }
    void dialogKeyActsOnce()
    {
        QFETCH(int, key);
        Store store(true);
        CzyName = "Admin";
        ScriptedPrompter prompts;
        TfrmMain w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.editID->setFocus();
        for (int round = 1; round <= 2; ++round) {
            prompts.dialogs << [](QDialog* d) { d->reject(); };
            pressOnSaleScreen(w, Qt::Key(key));
            QCOMPARE(prompts.dialogTitles.size(), round);
            QVERIFY2(prompts.shown.isEmpty(), qPrintable(prompts.texts().join('|')));
            QCoreApplication::processEvents();
        }
    }

    // A cashier's keys over a sale, with the real boxes and dialogs. A script of steps: "scan" (K1 and Enter
    // into the entry box), "tap:KEY" (pressed once), "hold:KEY" (held down), "type:TEXT" (typed where the
    // focus is), "select:ROW" (a row of the sale list selected), "clock:MS" (the platform's key clock set
    // to MS ms from its wrap to 0, before the wrap when negative), "look" (notes the box or dialog in
    // front, empty for none) and "text" (notes the text of the box that has the focus).
    void keysOverASale_data()
    {
        QTest::addColumn<int>("repeats"); // how the platform sends a held key
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<int>("orders"); // settled
        QTest::addColumn<int>("lines");  // left on the sale screen

        for (const auto& way : korva::test::repeatWays()) {
            const auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s, %s", name, way.name) << int(way.repeats); };
            // F5 held a moment too long to settle, then Enter held: no question about an empty order, and
            // no empty order settled.
            row("F5 held through the end of a sale, then Enter held")
                << "scan tap:F5 look type:5 hold:F5 look hold:Return look" << QStringList{"结账", "", ""} << 1 << 0;
            row("F5 held on a sale opens the checkout once")
                << "scan hold:F5 look tap:Esc look" << QStringList{"结账", ""} << 0 << 1;
            // A sale paid, then F5 held on the empty screen: the question about an empty order is asked
            // once and left to a key pressed for it, never answered by F5's repeats.
            row("F5 held after a sale")
                << "scan tap:F5 type:5 tap:F5 look hold:F5 look tap:Escape look"
                << QStringList{"", "当前单没有任何内容，您确实要结账吗？", ""} << 1 << 0;
            // Pressed on purpose, F5 on an empty order asks, and Enter on the question (Yes, its default)
            // opens the checkout.
            row("F5 pressed on an empty order, Enter on the question")
                << "tap:F5 look tap:Return look tap:Esc look"
                << QStringList{"当前单没有任何内容，您确实要结账吗？", "结账", ""} << 0 << 0;

            // The platform's key clock is 32 bits of milliseconds and wraps to 0 while a till runs: a
            // key pressed before the wrap and held after it, and keys used before the wrap and held
            // after it, act as before the wrap. (The clock only ever moves on within a script: a box
            // that a key opened before the wrap may hand that key on after it.)
            const QString before = "clock:-5000 ";                   // keys used before the wrap
            const QString across = "clock:-100 ", after = " clock:100"; // a press just before it; the wrap
            row("F5 held on a sale across the clock's wrap")
                << before + "scan " + across + "hold:F5 look tap:Esc look" << QStringList{"结账", ""} << 0 << 1;
            row("F5 held on a sale after the clock's wrap")
                << before + "scan tap:F5 look tap:Esc" + after + " hold:F5 look tap:Esc look"
                << QStringList{"结账", "结账", ""} << 0 << 1;
            row("F5 held in a checkout paid exactly across the clock's wrap")
                << before + "scan tap:F5 type:1.5 " + across + "hold:F5 look hold:Return look" << QStringList{"", ""} << 1 << 0;
            row("F5 held in a checkout paid exactly after the clock's wrap")
                << before + "scan tap:F5 type:1.5 tap:F5 look" + after + " scan tap:F5 type:1.5 hold:F5 look hold:Return look"
                << QStringList{"", "", ""} << 2 << 0;
            row("Delete held on a sale of 3 lines across the clock's wrap")
                << before + "scan scan scan select:0 " + across + "hold:Delete look" << QStringList{""} << 0 << 2;
            row("Delete held on a sale of 4 lines after the clock's wrap")
                << before + "scan scan scan scan select:0 tap:Delete look select:0" + after + " hold:Delete look"
                << QStringList{"", ""} << 0 << 2;
            // Typing goes on at every repeat: the first press and 8 repeats type nine 0s.
            row("0 held in the cash box across the clock's wrap")
                << before + "scan tap:F5 type:1 " + across + "hold:0 text tap:Esc look" << QStringList{"1000000000", ""} << 0 << 1;
            row("0 held in the cash box after the clock's wrap")
                << before + "scan tap:F5 tap:1 tap:0 text tap:Esc" + after + " tap:F5 tap:1 hold:0 text tap:Esc look"
                << QStringList{"10", "1000000000", ""} << 0 << 1;
            // 1 and 0 held on to 1 and eighteen 0s: a cash figure too large for its cents to be told
            // is refused, and the checkout stays open to type it again.
            row("0 held in the cash box past what it takes")
                << "scan tap:F5 tap:1 hold:0 hold:0 text tap:F5 look tap:Return look tap:Esc look"
                << QStringList{"1000000000000000000", "金额最多只能有12位整数！", "结账", ""} << 0 << 1;
        }
    }
    void keysOverASale()
    {
        QFETCH(int, repeats);
        QFETCH(QString, script);
        QFETCH(QStringList, seen);
        QFETCH(int, orders);
        QFETCH(int, lines);

        Store store;
        stockedStore(store);
        std::unique_ptr<TfrmMain> w;
        korva::test::showSaleScreen(w);
        const int before = lsh();
        QStringList looks;
        Keyboard keys{Keyboard::Repeats(repeats)};
        for (const QString& step : script.split(' ')) {
            const QString arg = step.section(':', 1);
            const auto key = [&] { return Qt::Key(QKeySequence(arg)[0].key()); };
            if (step == "scan") keys.then([&] { scanK1(*w); });
            else if (step == "look") keys.then([&] { looks << frontText(); });
            else if (step.startsWith("tap:")) keys.tap(key());
            else if (step.startsWith("hold:")) keys.hold(key());
            else if (step.startsWith("type:")) keys.then([arg] { QTest::keyClicks(korva::test::keyTarget(), arg); });
            else if (step.startsWith("select:")) keys.then([&, row = arg.toInt()] { w->selectRow(row); });
            else if (step.startsWith("clock:")) keys.clockAt(quint32(arg.toInt()));
            else if (step == "text") keys.then([&] {
                auto* box = qobject_cast<QLineEdit*>(korva::test::keyTarget());
                looks << (box ? box->text() : QString("(no box)"));
            });
            else QFAIL(qPrintable("unknown step " + step));
        }
        keys.run();
        QCOMPARE(store.value("SELECT count(*) FROM con").toInt(), orders);
        QCOMPARE(lsh(), before + orders); // one serial number drawn for each order settled
        QCOMPARE(looks, seen);
        QCOMPARE(keys.leftOpen(), QStringList());
        QCOMPARE(store.value("SELECT count(*) FROM xiangxi").toInt(), orders);
        QCOMPARE(w->sale->count(), lines);
    }

    // A press soon after one that opened a box is a press of its own, although the first press's release
    // went to the sale screen behind the box (as on X11 until the change of focus arrives), where the
    // box blocked it. A script of steps: "scan:CODE" (typed as a scanner types, 5 ms a key, and Enter),
    // "after:MS" (the next step MS ms after the last key of the step before), "tap:KEY" (pressed once, let
    // go where the keys go then), "select:ROW", "list" (the focus into the sale list, no row selected),
    // "click" (the button of the box in front clicked), "back" (the sale screen active again after a box
    // closed, as a desktop makes it; the offscreen platform leaves no window active) and "look" (notes
    // the box in front, empty for none).
    void pressesSoonAfterABox_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<QStringList>("lines"); // goods numbers left on the sale list
        QTest::addColumn<QString>("entry");     // left in the entry box

        for (int gap : {50, 300, 900}) {
            QTest::addRow("an unknown code, Enter again %d ms later", gap)
                << QString("scan:6901234599999 look after:%1 tap:Return look").arg(gap)
                << QStringList{"商品不存在！", ""} << QStringList{} << "";
        }
        // The box closed by Escape, then a code with repeated digits scanned soon after the first.
        for (int gap : {300, 600}) {
            QTest::addRow("an unknown code, Escape, a known code %d ms after the first", gap)
                << QString("scan:6901234599999 look after:50 tap:Escape back after:%1 scan:6901234500042 look")
                       .arg(gap - 102)
                << QStringList{"商品不存在！", ""} << QStringList{"6901234500042"} << "";
        }
        // A box closed by a click: no key's release reaches the sale screen between, and its key map
        // still acts on the next key.
        QTest::newRow("an unknown code, its box closed by a click, F5")
            << "scan:6901234599999 look click back after:300 tap:F5 look tap:Escape"
            << QStringList{"商品不存在！", "当前单没有任何内容，您确实要结账吗？"} << QStringList{} << "";
        QTest::newRow("a known code with repeated digits")
            << "scan:6901234500042 look" << QStringList{""} << QStringList{"6901234500042"} << "";
        QTest::newRow("two known codes one after the other")
            << "scan:6901234500042 after:5 scan:6901234500042 look" << QStringList{""}
            << QStringList{"6901234500042", "6901234500042"} << "";
        // Delete with no row selected: its box is closed with Enter, a row is selected, and Delete
        // pressed again within a second removes it.
        QTest::newRow("Delete with no row selected, Enter, Delete on a row")
            << "list tap:Delete look after:100 tap:Return back select:0 after:100 tap:Delete look"
            << QStringList{"没有选中任何商品！", ""} << QStringList{"K1"} << "";
    }
    void pressesSoonAfterABox()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, seen);
        QFETCH(QStringList, lines);
        QFETCH(QString, entry);

        Store store;
        stockedStore(store);
        store.exec("INSERT INTO sp (id, spmc, sj, hyj, kc, booljf, sc) VALUES ('6901234500042', '绿茶', 3, 3, 10, 0, 0)");
        std::unique_ptr<TfrmMain> w;
        korva::test::showSaleScreen(w);
        if (script.startsWith("list")) {
            scanK1(*w, 2);
            w->lvwSp->selectionModel()->clearSelection();
            w->lvwSp->setFocus();
        }
        QStringList looks;
        Keyboard keys;
        for (const QString& step : script.split(' ')) {
            const QString arg = step.section(':', 1);
            if (step == "list") continue;
            if (step == "back") keys.after(20).then([&] { w->activateWindow(); });
            else if (step == "click") keys.after(100).then([] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box && box->buttons().size() == 1);
                QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
            });
            else if (step == "look") keys.look([&] { looks << frontText(); });
            else if (step.startsWith("scan:")) keys.scan(arg + "\n");
            else if (step.startsWith("after:")) keys.after(arg.toInt());
            else if (step.startsWith("tap:")) keys.tap(Qt::Key(QKeySequence(arg)[0].key()), Qt::NoModifier, Keyboard::PressWindow);
            else if (step.startsWith("select:")) keys.then([&, row = arg.toInt()] { w->selectRow(row); });
            else QFAIL(qPrintable("unknown step " + step));
        }
        keys.run();
        QCOMPARE(looks, seen);
        QCOMPARE(keys.leftOpen(), QStringList());
        QStringList ids;
        for (int i = 0; i < w->sale->count(); ++i) ids << w->sale->line(i).spid;
        QCOMPARE(ids, lines);
        QCOMPARE(w->editID->text(), entry);
    }

    // The toolkit makes each key event of the platform at the address of the one before. A box closed
    // by a click lets no key's release reach the sale screen in between, and the next key is a key of
    // its own all the same.
    void nextKeyAtTheSameAddress()
    {
        Store store;
        stockedStore(store);
        std::unique_ptr<TfrmMain> w;
        korva::test::showSaleScreen(w);
        QTest::keyClicks(w->editID, "6901234599999");
        QStringList seen;
        QTimer::singleShot(100, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            seen << box->text();
            QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
        });
        const ulong at = Keyboard::clock();
        const quintptr enter = deliverAt(w->editID, Qt::Key_Return, at);
        QCOMPARE(seen, QStringList{"商品不存在！"});
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(w->panKjj->isVisible());
        const quintptr f1 = deliverAt(w->editID, Qt::Key_F1, at + 2000);
        QVERIFY(!w->panKjj->isVisible());
        // The case holds only where the compiler put both events at one address, as the toolkit's are.
        if (f1 != enter) QSKIP("the two key events were not made at one address: the case shows nothing here");
    }

    // A key of the sale screen held down acts as its first press alone; Down, held on purpose, goes on
    // moving in the list at every repeat, and Backspace goes on deleting in the entry box.
    void heldKeyOnTheSaleScreen_data()
    {
        QTest::addColumn<int>("repeats"); // how the platform sends a held key
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("lines");    // left on the list
        QTest::addColumn<int>("selected"); // row selected after
        QTest::addColumn<bool>("panel");   // the shortcut panel shown after
        QTest::addColumn<QString>("entry"); // left in the entry box ("K1K1K1K1K1" typed before the key)

        for (const auto& way : korva::test::repeatWays()) {
            const auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s, %s", name, way.name) << int(way.repeats); };
            row("Delete removes the selected line only") << int(Qt::Key_Delete) << 11 << -1 << true << "";
            row("F1 hides the panel once") << int(Qt::Key_F1) << 12 << 0 << false << "";
            // The first press takes the focus to the list, each of the 7 repeats moves one row down.
            row("Down moves on in the list") << int(Qt::Key_Down) << 12 << 7 << true << "";
            // The first press and the 7 repeats each delete one character.
            row("Backspace deletes on in the entry box") << int(Qt::Key_Backspace) << 12 << 0 << true << "K1";
        }
    }
    void heldKeyOnTheSaleScreen()
    {
        QFETCH(int, repeats);
        QFETCH(int, key);
        QFETCH(int, lines);
        QFETCH(int, selected);
        QFETCH(bool, panel);
        QFETCH(QString, entry);

        Store store;
        stockedStore(store);
        std::unique_ptr<TfrmMain> w;
        korva::test::showSaleScreen(w);
        scanK1(*w, 12);
        QCOMPARE(w->sale->count(), 12);
        w->selectRow(0);
        if (!entry.isEmpty()) {
            QTest::keyClicks(w->editID, "K1K1K1K1K1");
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->editID));
        }
        QStringList seen;
        Keyboard keys{Keyboard::Repeats(repeats)};
        keys.hold(Qt::Key(key), 7).then([&] { seen << frontText(); });
        keys.run();
        QCOMPARE(seen, QStringList{QString()}); // no box
        QCOMPARE(keys.leftOpen(), QStringList());
        QCOMPARE(w->sale->count(), lines);
        QCOMPARE(w->selectedRow(), selected);
        QCOMPARE(w->panKjj->isVisible(), panel);
        QCOMPARE(w->editID->text(), entry);
    }
};

QTEST_MAIN(TestKeyMap)
#include "tst_keymap.moc"
