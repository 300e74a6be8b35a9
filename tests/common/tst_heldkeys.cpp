// The held-key rule on one physical key: a press is a repeat only on evidence that the key is held,
// however the key's events were stamped with Shift and whatever window took its release.
#include "DialogKeys.h"
#include "KeyDriving.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

using namespace korva;
using namespace korva::test;

namespace {

// Notes, for each press that reaches a line box, whether the rule takes it for a first press; and for
// each press that reaches a watched control, its name and that answer ("name:first" or "name:repeat").
class PressProbe : public QObject {
public:
    QList<bool> firsts;
    QHash<QObject*, QString> watched;
    QStringList seen;
    explicit PressProbe(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }
    ~PressProbe() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        auto* k = static_cast<QKeyEvent*>(e);
        if (e->type() != QEvent::KeyPress || k->key() == Qt::Key_Shift) return false;
        if (qobject_cast<QLineEdit*>(obj)) firsts << isFirstPress(k);
        if (watched.contains(obj)) seen << watched.value(obj) + (isFirstPress(k) ? ":first" : ":repeat");
        return false;
    }
};

// A window with a line box that has the focus.
struct Window {
    QWidget w;
    QLineEdit* edit = new QLineEdit(&w);
    Window()
    {
        w.resize(300, 80);
        w.show();
        edit->setFocus();
        activate(edit);
    }
};

// The platform's clock at the start of a case: later than every key of the cases before, or, for a
// case across the clock's wrap, `wrapAfter` ms before the 32-bit clock wraps to 0 (a wrap of its own
// for each such case, so its keys were last used some 49 days before, as the platform's order says).
ulong caseStart(int wrapAfter = 0)
{
    static ulong next = Keyboard::clock() + 1000;
    if (wrapAfter > 0) return ulong(quint32(0) - quint32(wrapAfter));
    const ulong at = next;
    next += 10000;
    return at;
}

// The platform's stamp `ms` after a case's start, on its 32-bit clock.
ulong stamp(ulong base, qint64 ms)
{
    return quint32(base + ulong(ms));
}

// The cases of a table once as they are and once across the clock's wrap: the wrap falls `wrapAfter`
// ms into the case.
void acrossTheWrap(const std::function<void(const char* suffix, int wrapAfter)>& rows, int wrapAfter)
{
    rows("", 0);
    rows(", across the clock's wrap", wrapAfter);
}

// A control that opens a modal box at its first key press and, once the box is closed, leaves the
// key to its parents (a key it does not use).
class BoxOpener : public QWidget {
public:
    std::function<void(QDialog*)> inBox; // what happens while the box is open; it then closes
    explicit BoxOpener(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        e->ignore();
        if (opened) return;
        opened = true;
        QDialog box(this);
        box.setModal(true);
        QTimer::singleShot(0, &box, [&] {
            inBox(&box);
            box.accept();
        });
        box.exec();
    }

private:
    bool opened = false;
};

} // namespace

class TestHeldKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        installHeldKeyRule();
        // Every case here feeds the keys through the platform's path, where only the toolkit's one
        // window-system handler sees them before a modal box blocks them.
        QVERIFY(heldKeyRuleSeesPlatformKeys());
    }

    // Key events of one physical key (X11's code 17: 8, and * with Shift), each "kind:key@ms" with
    // kind press or release, key 8, * or Shift, and ms its moment.
    void onePhysicalKey_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QList<bool>>("firsts"); // for each press of 8 or *
        QTest::addColumn<int>("wrapAfter");      // ms into the case the clock wraps (0: no wrap)

        // Across the wrap, a key's first press falls before it and what follows after it.
        acrossTheWrap([](const char* wrap, int wrapAfter) {
            const auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s%s", name, wrap); };
            // Shift let go before the 8: the release comes as 8's, the key is up all the same.
            row("Shift let go first, * again 300 ms later")
                << "press:Shift@0 press:*@50 release:Shift@90 release:8@120 press:Shift@300 press:*@350 release:*@400"
                << QList<bool>{true, true} << wrapAfter;
            row("8 let go first, * again 300 ms later")
                << "press:Shift@0 press:*@50 release:*@90 release:Shift@120 press:Shift@300 press:*@350 release:*@400"
                << QList<bool>{true, true} << wrapAfter;
            row("* after 8, each let go") << "press:8@0 release:8@40 press:Shift@100 press:*@150 release:*@200"
                                          << QList<bool>{true, true} << wrapAfter;
            // The evidence that the key is held still counts.
            row("* held, X11's release and press of one moment")
                << "press:Shift@0 press:*@50 release:*@550 press:*@550 release:*@580 press:*@580 release:*@600"
                << QList<bool>{true, false, false} << wrapAfter;
            row("8 pressed again with no release between")
                << "press:8@0 press:8@500 press:8@530 release:8@560" << QList<bool>{true, false, false} << wrapAfter;
        }, 280);
    }
    void onePhysicalKey()
    {
        QFETCH(QString, events);
        QFETCH(QList<bool>, firsts);
        QFETCH(int, wrapAfter);
        Window win;
        PressProbe probe(&win.w);
        const ulong base = caseStart(wrapAfter);
        for (const QString& ev : events.split(' ')) {
            const QString kind = ev.section(':', 0, 0);
            const QString key = ev.section(':', 1).section('@', 0, 0);
            const ulong at = stamp(base, ev.section('@', 1).toLongLong());
            const bool shift = key == "*" || key == "Shift";
            const Qt::Key k = key == "Shift" ? Qt::Key_Shift : key == "*" ? Qt::Key_Asterisk : Qt::Key_8;
            sendKey(win.w.windowHandle(), kind == "press" ? QEvent::KeyPress : QEvent::KeyRelease, k,
                    shift ? Qt::ShiftModifier : Qt::NoModifier, key == "Shift" ? QString() : key, false, at);
            QWindowSystemInterface::flushWindowSystemEvents();
        }
        QCOMPARE(probe.firsts, firsts);
    }

    // A release that a modal box kept from its window still lets the key go: the next press, however
    // soon, is a press of its own. The same press with its release lost (another program took it) is
    // taken as a new press only once a repeat delay is over.
    void releaseBlockedByABox_data()
    {
        QTest::addColumn<bool>("releaseSent");
        QTest::addColumn<int>("gap");
        QTest::addColumn<bool>("first"); // the second press a first press
        QTest::addColumn<int>("wrapAfter");
        // Across the wrap, the first press and its release fall before it, the second press after it.
        acrossTheWrap([](const char* wrap, int wrapAfter) {
            for (int gap : {50, 300, 900})
                QTest::addRow("release behind the box, again %d ms later%s", gap, wrap) << true << gap << true << wrapAfter;
            QTest::addRow("release lost, again 300 ms later%s", wrap) << false << 300 << false << wrapAfter;
            QTest::addRow("release lost, again 1200 ms later%s", wrap) << false << 1200 << true << wrapAfter;
        }, 40);
    }
    void releaseBlockedByABox()
    {
        QFETCH(bool, releaseSent);
        QFETCH(int, gap);
        QFETCH(bool, first);
        QFETCH(int, wrapAfter);
        Window win;
        QDialog box(&win.w);
        auto* boxEdit = new QLineEdit(&box);
        new QVBoxLayout(&box);
        box.layout()->addWidget(boxEdit);
        PressProbe probe(&win.w);
        const ulong base = caseStart(wrapAfter);
        const auto send = [](QWindow* to, QEvent::Type type, ulong at) {
            sendKey(to, type, Qt::Key_Return, Qt::NoModifier, "\r", false, at);
            QWindowSystemInterface::flushWindowSystemEvents();
        };
        send(win.w.windowHandle(), QEvent::KeyPress, base);
        box.setModal(true);
        box.show();
        activate(boxEdit);
        boxEdit->setFocus();
        if (releaseSent) send(win.w.windowHandle(), QEvent::KeyRelease, stamp(base, 30));
        send(box.windowHandle(), QEvent::KeyPress, stamp(base, 30 + gap));
        QCOMPARE(probe.firsts, (QList<bool>{true, first}));
    }

    // A press that opened a box travels on to the parents once the box has closed, after the key was
    // pressed and let go in the box: that old press, delivered again, tells nothing new of the key,
    // whose next press, soon after, is a press of its own. Across the wrap the old press is stamped
    // near the clock's end, the key's later events near its start.
    void oldPressDeliveredAgain_data()
    {
        QTest::addColumn<int>("wrapAfter");
        acrossTheWrap([](const char* wrap, int wrapAfter) { QTest::addRow("old press%s", wrap) << wrapAfter; }, 200);
    }
    void oldPressDeliveredAgain()
    {
        QFETCH(int, wrapAfter);
        QWidget top;
        top.resize(300, 80);
        auto* opener = new BoxOpener(&top);
        top.show();
        opener->setFocus();
        activate(opener);
        const ulong base = caseStart(wrapAfter);
        const auto send = [](QWindow* to, QEvent::Type type, ulong at) {
            sendKey(to, type, Qt::Key_Return, Qt::NoModifier, "\r", false, at);
            QWindowSystemInterface::flushWindowSystemEvents();
        };
        opener->inBox = [&](QDialog* box) {
            send(top.windowHandle(), QEvent::KeyRelease, stamp(base, 30)); // behind the box
            send(box->windowHandle(), QEvent::KeyPress, stamp(base, 300));
            send(box->windowHandle(), QEvent::KeyRelease, stamp(base, 330));
        };
        PressProbe probe(&top);
        probe.watched = {{opener, "opener"}, {&top, "window"}};
        send(top.windowHandle(), QEvent::KeyPress, base);
        send(top.windowHandle(), QEvent::KeyPress, stamp(base, 400));
        QCOMPARE(probe.seen, (QStringList{"opener:first", "window:first", "opener:first", "window:first"}));
    }
};

QTEST_MAIN(TestHeldKeys)
#include "tst_heldkeys.moc"
