#pragma once
// Driving a window with the keyboard alone, as an operator does: Tab from control to control, a date
// typed over the whole text of a date box or after a click into it, and keys held down over the boxes
// they open.
#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace korva::test {

// Makes w's window the active one, so that the focus and the keys go where a user's would.
inline void activate(QWidget* w)
{
    QWidget* win = w->window();
    win->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(win));
}

// Presses Tab on the focused control until target has the focus; false when a whole round of the
// window did not reach it.
inline bool tabTo(QWidget* target)
{
    activate(target);
    for (int i = 0; i < 64 && QApplication::focusWidget() != target; ++i) {
        QWidget* at = QApplication::focusWidget();
        if (!at) target->window()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(at ? at : target->window(), Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}

// The focused controls met by pressing Tab n times from the focused one, by object name.
inline QStringList tabRound(int n)
{
    QStringList names;
    for (int i = 0; i < n; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        names << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    return names;
}

// Types text over the whole text of a date box: focus, select all (Ctrl+A), type.
inline void typeOver(QDateTimeEdit* box, const QString& text)
{
    activate(box);
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

// Where the platform sends a key at this moment: the focus of the modal window in front, else of the
// popup or the active window.
inline QWidget* keyTarget()
{
    if (QWidget* modal = QApplication::activeModalWidget()) return modal->focusWidget() ? modal->focusWidget() : modal;
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget* f = QApplication::focusWidget()) return f;
    return QApplication::activeWindow();
}

// The text of the modal box or dialog in front, empty when there is none.
inline QString frontText()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) return box->text();
    return modal ? modal->windowTitle() : QString();
}

// A key event as the platform delivers it: its shortcut pass first, then the event itself, stamped with
// the platform's time (ms); the repeat flag as the platform set it.
inline void sendKey(QWidget* to, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers mods, const QString& text,
                    bool repeatFlag, ulong at)
{
    if (type == QEvent::KeyPress && qt_sendShortcutOverrideEvent(to, at, key, mods, text, repeatFlag)) return;
    QKeyEvent e(type, key, mods, text, repeatFlag);
    e.setTimestamp(at);
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(to, &e);
}

// A person at the keyboard over time: keys held down, keys pressed once, and looks at the screen in
// between, each step at its own moment from its own timer and each key to keyTarget() of that moment.
// A key held down is its first press, its repeats (the first after the platform's repeat delay) and one
// release, so a box that the first press opens gets the repeats, as a held key's repeats reach it. How
// the repeats come depends on the platform:
//  - Flagged: presses flagged as auto-repeat (what the toolkit makes of them when it recognises them);
//  - X11Pairs: each repeat a release and a press of one timestamp, unflagged (X11, when the toolkit
//    does not see the press waiting behind the release);
//  - PressesOnly: unflagged presses with no release between (platforms that repeat the press alone).
// Every event carries a timestamp of its own moment (ms), as the platform's do.
// A step that opens a box does not hold up the steps after it, which run inside the box.
class Keyboard {
public:
    enum Repeats { Flagged, X11Pairs, PressesOnly };
    static constexpr int kRepeatDelay = 300; // ms before a held key starts repeating
    static constexpr int kRepeatRate = 30;   // ms between repeats
    static constexpr int kPause = 200;       // ms between one step and the next (a button's animated click takes 100)

    explicit Keyboard(Repeats repeats = Flagged) : m_repeats(repeats) {}

    // The key held down for `repeats` repeats.
    Keyboard& hold(Qt::Key key, int repeats = 8, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const char ascii = QTest::keyToAscii(key);
        const QString text = ascii ? QString(QChar::fromLatin1(ascii)) : QString();
        const Repeats how = m_repeats;
        // With no window active (one closing, the next not yet active) a key goes nowhere.
        add(0, [=] {
            if (QWidget* to = keyTarget()) sendKey(to, QEvent::KeyPress, key, mods, text, false, clock());
        });
        for (int i = 0; i < repeats; ++i) {
            const int after = i == 0 ? kRepeatDelay : kRepeatRate;
            add(after, [=] {
                QWidget* to = keyTarget();
                if (!to) return;
                const ulong at = clock();
                if (how == X11Pairs) {
                    sendKey(to, QEvent::KeyRelease, key, mods, text, false, at);
                    if (!(to = keyTarget())) return;
                }
                sendKey(to, QEvent::KeyPress, key, mods, text, how == Flagged, at);
            });
        }
        add(kRepeatRate, [=] {
            if (QWidget* to = keyTarget()) sendKey(to, QEvent::KeyRelease, key, mods, text, false, clock());
        });
        m_at += kPause;
        return *this;
    }
    // The key pressed once and let go at once.
    Keyboard& tap(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { return hold(key, 0, mods); }
    // A look or an action at this moment, inside whatever box is open then.
    Keyboard& then(std::function<void()> f)
    {
        add(0, std::move(f));
        m_at += kPause;
        return *this;
    }

    // Runs the steps and waits until every one has run and returned. A box or dialog opened meanwhile and
    // still open after the last step is closed (rejected) and its text kept in leftOpen().
    void run()
    {
        m_state->before = QApplication::activeModalWidget();
        for (auto& [at, step] : m_steps) {
            QTimer::singleShot(at, qApp, [st = m_state, step = std::move(step)] {
                ++st->started;
                ++st->running;
                step();
                --st->running;
            });
        }
        m_steps.clear();
        // What the last step set going (a box answered with an animated click) comes first.
        QObject::connect(&m_state->sweep, &QTimer::timeout, [st = m_state.get()] { st->sweepOnce(); });
        QTimer::singleShot(m_at + 400, &m_state->sweep, [st = m_state.get()] { st->sweep.start(20); });
        QTRY_VERIFY_WITH_TIMEOUT(m_state->finished(), 60000);
        m_state->sweep.stop();
    }
    const QStringList& leftOpen() const { return m_state->leftOpen; }

private:
    struct State {
        int total = 0;
        int started = 0;
        int running = 0;
        QPointer<QWidget> before;
        QStringList leftOpen;
        QTimer sweep;
        bool stray() const
        {
            QWidget* modal = QApplication::activeModalWidget();
            return modal && modal != before;
        }
        void sweepOnce()
        {
            if (!stray()) return;
            leftOpen << frontText();
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
            else modal->close();
        }
        bool finished() const { return started == total && running == 0 && !stray(); }
    };
    void add(int after, std::function<void()> f)
    {
        m_at += after;
        m_steps.push_back({m_at, std::move(f)});
        ++m_state->total;
    }
    // The platform's clock (ms), as the X server's: the time of the moment a key is sent, one moment a
    // step (a step late for a busy event loop still has a moment of its own).
    static ulong clock()
    {
        static QElapsedTimer since;
        static ulong last = 0;
        if (!since.isValid()) since.start();
        last = std::max<ulong>(1000000 + ulong(since.elapsed()), last + 1);
        return last;
    }
    Repeats m_repeats;
    int m_at = 0;
    std::vector<std::pair<int, std::function<void()>>> m_steps;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// The ways a platform sends a held key's repeats, for a column of a test's table: each row of the table
// is run once for every way.
struct RepeatWay {
    const char* name;
    Keyboard::Repeats repeats;
};
inline const std::vector<RepeatWay>& repeatWays()
{
    static const std::vector<RepeatWay> ways{
        {"flagged repeats", Keyboard::Flagged},
        {"X11 release/press pairs", Keyboard::X11Pairs},
        {"presses only", Keyboard::PressesOnly},
    };
    return ways;
}

// The line of a date box: where its text is shown and clicked.
inline QLineEdit* lineOf(QDateTimeEdit* box)
{
    return box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

// The point of a date box's line where a click puts the cursor before the character at index at
// (after the last one when at is the text's length).
inline QPoint pointAt(QDateTimeEdit* box, int at)
{
    QLineEdit* line = lineOf(box);
    const int y = line->height() / 2;
    int x = 0;
    while (x < line->width() && line->cursorPositionAt(QPoint(x, y)) < at) ++x;
    return {x, y};
}

// Clicks into a date box's text before the character at index at, as a user's click there does.
inline void clickAt(QDateTimeEdit* box, int at)
{
    activate(box);
    QLineEdit* line = lineOf(box);
    QTest::mouseClick(line, Qt::LeftButton, {}, pointAt(box, at));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
    QCOMPARE(line->cursorPosition(), at);
}

// Clicks into a date box's text at index at, then types text.
inline void clickAndType(QDateTimeEdit* box, int at, const QString& text)
{
    clickAt(box, at);
    QTest::keyClicks(box, text);
}

// Types text key by key, each key where the platform sends it at its moment (a key that closes a
// popup or moves the focus sends the next ones elsewhere).
inline void typeWhereFocused(const QString& text)
{
    for (const QChar c : text) QTest::keyClick(keyTarget(), c.toLatin1());
}

// Opens the calendar of a date box as a click on its arrow does.
inline void clickArrow(QDateTimeEdit* box)
{
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = true;
    opt.subControls = QStyle::SC_All;
    const QRect r = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, r.center());
}

// Opens the calendar of a date box by its arrow and types text into it.
inline void typeIntoCalendar(QDateTimeEdit* box, const QString& text)
{
    activate(box);
    clickArrow(box);
    QVERIFY(box->calendarWidget() && box->calendarWidget()->isVisible());
    typeWhereFocused(text);
    // (The offscreen platform makes the calendar's window the active one once it has closed: the
    // box's window is made active again, as it stays on a desktop.)
    QCoreApplication::processEvents();
    box->window()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), box->window());
}

// Where the date tables of the tests type a date: after a click at index at of the box's text,
// over the whole text, or into the box's calendar.
constexpr int kOverAll = -1;
constexpr int kInCalendar = -2;
inline void typeDate(QDateTimeEdit* box, int at, const QString& text)
{
    if (at == kOverAll) typeOver(box, text);
    else if (at == kInCalendar) typeIntoCalendar(box, text);
    else clickAndType(box, at, text);
}

// Turns the mouse wheel over a date box's text by steps notches (up when positive). (The box gets
// the turn its line passes on.)
inline void wheelOver(QDateTimeEdit* box, int steps)
{
    const QPoint at = lineOf(box)->geometry().center();
    QWheelEvent e(at, box->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &e);
}

} // namespace korva::test
