// The held-key rule on one physical key: a press is a repeat only on evidence that the key is held,
// however the key's events were stamped with Shift and whatever window took its release.
#include "DialogKeys.h"
#include "KeyDriving.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace korva;
using namespace korva::test;

namespace {

// Notes, for each press that reaches a line box, whether the rule takes it for a first press.
class PressProbe : public QObject {
public:
    QList<bool> firsts;
    explicit PressProbe(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }
    ~PressProbe() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        auto* k = static_cast<QKeyEvent*>(e);
        if (e->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(obj) && k->key() != Qt::Key_Shift)
            firsts << isFirstPress(k);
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

// The platform's clock at the start of a case: later than every key of the cases before.
ulong caseStart()
{
    static ulong next = Keyboard::clock() + 1000;
    const ulong at = next;
    next += 10000;
    return at;
}

} // namespace

class TestHeldKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installHeldKeyRule(); }

    // Key events of one physical key (X11's code 17: 8, and * with Shift), each "kind:key@ms" with
    // kind press or release, key 8, * or Shift, and ms its moment.
    void onePhysicalKey_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QList<bool>>("firsts"); // for each press of 8 or *

        // Shift let go before the 8: the release comes as 8's, the key is up all the same.
        QTest::newRow("Shift let go first, * again 300 ms later")
            << "press:Shift@0 press:*@50 release:Shift@90 release:8@120 press:Shift@300 press:*@350 release:*@400"
            << QList<bool>{true, true};
        QTest::newRow("8 let go first, * again 300 ms later")
            << "press:Shift@0 press:*@50 release:*@90 release:Shift@120 press:Shift@300 press:*@350 release:*@400"
            << QList<bool>{true, true};
        QTest::newRow("* after 8, each let go") << "press:8@0 release:8@40 press:Shift@100 press:*@150 release:*@200"
                                                 << QList<bool>{true, true};
        // The evidence that the key is held still counts.
        QTest::newRow("* held, X11's release and press of one moment")
            << "press:Shift@0 press:*@50 release:*@550 press:*@550 release:*@580 press:*@580 release:*@600"
            << QList<bool>{true, false, false};
        QTest::newRow("8 pressed again with no release between")
            << "press:8@0 press:8@500 press:8@530 release:8@560" << QList<bool>{true, false, false};
    }
    void onePhysicalKey()
    {
        QFETCH(QString, events);
        QFETCH(QList<bool>, firsts);
        Window win;
        PressProbe probe(&win.w);
        const ulong base = caseStart();
        for (const QString& ev : events.split(' ')) {
            const QString kind = ev.section(':', 0, 0);
            const QString key = ev.section(':', 1).section('@', 0, 0);
            const ulong at = base + ev.section('@', 1).toULong();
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
        for (int gap : {50, 300, 900}) QTest::addRow("release behind the box, again %d ms later", gap) << true << gap << true;
        QTest::newRow("release lost, again 300 ms later") << false << 300 << false;
        QTest::newRow("release lost, again 1200 ms later") << false << 1200 << true;
    }
    void releaseBlockedByABox()
    {
        QFETCH(bool, releaseSent);
        QFETCH(int, gap);
        QFETCH(bool, first);
        Window win;
        QDialog box(&win.w);
        auto* boxEdit = new QLineEdit(&box);
        new QVBoxLayout(&box);
        box.layout()->addWidget(boxEdit);
        PressProbe probe(&win.w);
        const ulong base = caseStart();
        const auto send = [](QWindow* to, QEvent::Type type, ulong at) {
            sendKey(to, type, Qt::Key_Return, Qt::NoModifier, "\r", false, at);
            QWindowSystemInterface::flushWindowSystemEvents();
        };
        send(win.w.windowHandle(), QEvent::KeyPress, base);
        box.setModal(true);
        box.show();
        activate(boxEdit);
        boxEdit->setFocus();
        if (releaseSent) send(win.w.windowHandle(), QEvent::KeyRelease, base + 30);
        send(box.windowHandle(), QEvent::KeyPress, base + 30 + ulong(gap));
        QCOMPARE(probe.firsts, (QList<bool>{true, first}));
    }
};

QTEST_MAIN(TestHeldKeys)
#include "tst_heldkeys.moc"
