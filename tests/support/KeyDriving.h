#pragma once
// Driving a window with the keyboard alone, as an operator does: Tab from control to control, a date
// typed over the whole text of a date box or after a click into it, and keys held down over the boxes
// they open.
#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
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

// The code X11 gives each physical key, for the keys the tests press: 8 and * (Shift+8) are one key.
// 0 for a key not listed (the key itself then tells it apart).
inline quint32 keyCode(Qt::Key key)
{
    static const QHash<int, quint32> codes = [] {
        QHash<int, quint32> c;
        const char* digits = "1234567890";
        const char* shifted = "!@#$%^&*()";
        for (int i = 0; i < 10; ++i) {
            c.insert(digits[i], quint32(10 + i));
            c.insert(shifted[i], quint32(10 + i));
        }
        const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
        const quint32 firsts[] = {24, 38, 52};
        for (int r = 0; r < 3; ++r)
            for (int i = 0; rows[r][i]; ++i) c.insert(rows[r][i], firsts[r] + quint32(i));
        c.insert(Qt::Key_Minus, 20);
        c.insert(Qt::Key_Underscore, 20);
        c.insert(Qt::Key_Equal, 21);
        c.insert(Qt::Key_Plus, 21);
        c.insert(Qt::Key_Period, 60);
        c.insert(Qt::Key_Space, 65);
        c.insert(Qt::Key_Escape, 9);
        c.insert(Qt::Key_Shift, 50);
        c.insert(Qt::Key_Backspace, 22);
        c.insert(Qt::Key_Tab, 23);
        c.insert(Qt::Key_Return, 36);
        c.insert(Qt::Key_Enter, 104);
        for (int f = 0; f < 10; ++f) c.insert(Qt::Key_F1 + f, quint32(67 + f));
        c.insert(Qt::Key_F11, 95);
        c.insert(Qt::Key_F12, 96);
        c.insert(Qt::Key_Home, 110);
        c.insert(Qt::Key_Up, 111);
        c.insert(Qt::Key_PageUp, 112);
        c.insert(Qt::Key_Left, 113);
        c.insert(Qt::Key_Right, 114);
        c.insert(Qt::Key_End, 115);
        c.insert(Qt::Key_Down, 116);
        c.insert(Qt::Key_PageDown, 117);
        c.insert(Qt::Key_Delete, 119);
        return c;
    }();
    return codes.value(key, 0);
}

// The window where the platform sends a key at this moment: that of keyTarget().
inline QWindow* keyWindow()
{
    QWidget* to = keyTarget();
    return to ? to->window()->windowHandle() : nullptr;
}

// A key event as the platform hands it to the toolkit: addressed to a window (not to a control),
// stamped with the platform's time (ms) and the key's code, the repeat flag as the platform set it.
// The toolkit then does what it does with a platform's key: the shortcut pass, nothing at all for a
// window that a modal box blocks, else the window's focused control. With no window (none active: one
// closing, the next not yet active) the key reaches the program and goes nowhere. The event waits in
// the toolkit's queue until the sender hands the queue over (QWindowSystemInterface's flush).
inline void sendKey(QWindow* to, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers mods, const QString& text,
                    bool repeatFlag, ulong at)
{
    QWindowSystemInterface::handleExtendedKeyEvent(to, at, type, key, mods, keyCode(key), 0, 0, text, repeatFlag);
}

// The text a key types (the key's own character, none for the others).
inline QString keyText(Qt::Key key)
{
    const char ascii = QTest::keyToAscii(key);
    return ascii ? QString(QChar::fromLatin1(ascii)) : QString();
}

// A person at the keyboard over time: keys held down, keys pressed once, a scanner's codes, and looks
// at the screen in between, each step at its own moment and each key to the window of keyTarget() of
// that moment, through the platform's path into the toolkit (keyWindow, sendKey).
// A key held down is its first press, its repeats (the first after the platform's repeat delay) and one
// release, so a box that the first press opens gets the repeats, as a held key's repeats reach it. How
// the repeats come depends on the platform:
//  - Flagged: presses flagged as auto-repeat (what the toolkit makes of them when it recognises them);
//  - X11Pairs: each repeat a release and a press of one timestamp, unflagged (X11, when the toolkit
//    does not see the press waiting behind the release);
//  - PressesOnly: unflagged presses with no release between (platforms that repeat the press alone).
// A release is sent where the keys go at its moment (Front), or, as X11 does until the change of focus
// to a box that the press opened has arrived, to the window that took the press (PressWindow): a modal
// box then blocks it.
// Every event carries a timestamp of its own moment (ms), as the platform's do.
// A step that opens a box does not hold up the steps after it, which run inside the box.
class Keyboard {
public:
    enum Repeats { Flagged, X11Pairs, PressesOnly };
    enum ReleaseTo { Front, PressWindow };
    static constexpr int kRepeatDelay = 300; // ms before a held key starts repeating
    static constexpr int kRepeatRate = 30;   // ms between repeats
    static constexpr int kPause = 200;       // ms between one step and the next (a button's animated click takes 100)
    static constexpr int kScanRate = 5;      // ms between the keys of a bar-code scanner
    static constexpr int kScanRelease = 2;   // ms a scanner holds each key
    static constexpr int kLookAfter = 10;    // ms from a key's release to a look at what it did

    explicit Keyboard(Repeats repeats = Flagged) : m_repeats(repeats) {}

    // The key held down for `repeats` repeats.
    Keyboard& hold(Qt::Key key, int repeats = 8, Qt::KeyboardModifiers mods = Qt::NoModifier, ReleaseTo rt = Front)
    {
        const QString text = keyText(key);
        const Repeats how = m_repeats;
        const auto pressWindow = addPress(0, key, mods, text);
        for (int i = 0; i < repeats; ++i) {
            const int after = i == 0 ? kRepeatDelay : kRepeatRate;
            add(after, [=] {
                const ulong at = clock();
                if (how == X11Pairs) sendKey(keyWindow(), QEvent::KeyRelease, key, mods, text, false, at);
                sendKey(keyWindow(), QEvent::KeyPress, key, mods, text, how == Flagged, at);
            });
        }
        addRelease(kRepeatRate, key, mods, text, rt, pressWindow);
        m_at += kPause;
        return *this;
    }
    // The key pressed once and let go at once.
    Keyboard& tap(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, ReleaseTo rt = Front)
    {
        return hold(key, 0, mods, rt);
    }
    // Text as a bar-code scanner types it: a key every kScanRate ms, each let go kScanRelease ms after its
    // press; "\n" is Enter. Each release goes where rt says.
    Keyboard& scan(const QString& text, ReleaseTo rt = PressWindow)
    {
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            const Qt::Key key = c == '\n' ? Qt::Key_Return : Qt::Key(c.toUpper().unicode());
            const QString typed = c == '\n' ? QStringLiteral("\r") : QString(c);
            const auto pressWindow = addPress(i == 0 ? 0 : kScanRate - kScanRelease, key, Qt::NoModifier, typed);
            addRelease(kScanRelease, key, Qt::NoModifier, typed, rt, pressWindow);
        }
        m_at += kPause;
        return *this;
    }
    // A look or an action at this moment, inside whatever box is open then.
    Keyboard& then(std::function<void()> f)
    {
        add(0, std::move(f));
        m_at += kPause;
        return *this;
    }
    // A look just after the last key let go (kLookAfter ms), at no cost of time to the steps after it.
    Keyboard& look(std::function<void()> f)
    {
        m_steps.push_back({m_last + kLookAfter, std::move(f)});
        return *this;
    }
    // The next step comes ms after the last event of the step before (instead of kPause); a look does
    // not count.
    Keyboard& after(int ms)
    {
        m_at = m_last + ms;
        return *this;
    }

    // Runs the steps and waits until every one has run and returned. A box or dialog opened meanwhile and
    // still open after the last step is closed (rejected) and its text kept in leftOpen().
    void run()
    {
        m_state->before = QApplication::activeModalWidget();
        // Each step, as it starts, sets the next one going at its moment, so that the steps keep their
        // order however late a busy event loop runs them.
        std::stable_sort(m_steps.begin(), m_steps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        m_state->steps = std::move(m_steps);
        m_steps.clear();
        m_state->clock.start();
        State::next(m_state, 0);
        // What the last step set going (a box answered with an animated click) comes first.
        QObject::connect(&m_state->sweep, &QTimer::timeout, [st = m_state.get()] { st->sweepOnce(); });
        QTimer::singleShot(m_at + 400, &m_state->sweep, [st = m_state.get()] { st->sweep.start(20); });
        QTRY_VERIFY_WITH_TIMEOUT(m_state->finished(), 60000);
        m_state->sweep.stop();
    }
    const QStringList& leftOpen() const { return m_state->leftOpen; }

    // The platform's clock (ms), as the X server's: 32 bits wide, wrapping to 0 (never 0 itself, the
    // stamp of an event made by a program); the time of the moment a key is sent, one moment a step (a
    // step late for a busy event loop still has a moment of its own).
    static ulong clock()
    {
        PlatformClock& c = platformClock();
        quint32 at = c.origin + quint32(c.since.elapsed() - c.originElapsed);
        if (c.last != 0 && qint32(at - c.last) <= 0) at = c.last + 1;
        if (at == 0) at = 1;
        c.last = at;
        return at;
    }
    // Sets the platform's clock: its next moment is `at`, and it runs on from there (a clock shortly
    // before 2^32 wraps while the keys go on).
    static void setClock(quint32 at)
    {
        PlatformClock& c = platformClock();
        c.origin = at;
        c.originElapsed = c.since.elapsed();
        c.last = 0;
    }
    // A step that sets the platform's clock at this moment (setClock), before the keys of the moment,
    // at no cost of time to the steps after it.
    Keyboard& clockAt(quint32 at)
    {
        m_steps.push_back({m_at, [at] { setClock(at); }});
        return *this;
    }

private:
    struct PlatformClock {
        QElapsedTimer since;
        quint32 origin = 1000000;  // the clock at originElapsed
        qint64 originElapsed = 0;
        quint32 last = 0;          // the last moment handed out
        PlatformClock() { since.start(); }
    };
    static PlatformClock& platformClock()
    {
        static PlatformClock c;
        return c;
    }
    using WindowNote = std::shared_ptr<QPointer<QWindow>>;
    // A press of the key `after` ms on, to the window of that moment; returns where the window that
    // took it will be noted.
    WindowNote addPress(int after, Qt::Key key, Qt::KeyboardModifiers mods, const QString& text)
    {
        auto pressWindow = std::make_shared<QPointer<QWindow>>();
        add(after, [=] {
            *pressWindow = keyWindow();
            sendKey(*pressWindow, QEvent::KeyPress, key, mods, text, false, clock());
        });
        return pressWindow;
    }
    // Its release `after` ms on: to the window that took the press while it is there, if so asked,
    // else to the window of that moment.
    void addRelease(int after, Qt::Key key, Qt::KeyboardModifiers mods, const QString& text, ReleaseTo rt,
                    const WindowNote& pressWindow)
    {
        add(after, [=] {
            QWindow* to = rt == PressWindow && *pressWindow ? pressWindow->data() : keyWindow();
            sendKey(to, QEvent::KeyRelease, key, mods, text, false, clock());
        });
    }
    struct State {
        std::vector<std::pair<int, std::function<void()>>> steps;
        QElapsedTimer clock;
        int started = 0;
        int running = 0;
        QPointer<QWidget> before;
        QStringList leftOpen;
        QTimer sweep;
        static void next(const std::shared_ptr<State>& st, size_t i)
        {
            if (i >= st->steps.size()) return;
            const qint64 wait = std::max<qint64>(0, st->steps[i].first - st->clock.elapsed());
            QTimer::singleShot(int(wait), Qt::PreciseTimer, qApp, [st, i] {
                ++st->started;
                ++st->running;
                next(st, i + 1);
                st->steps[i].second();
                // The keys the step sent are handed over from here, one place for every step, as a
                // platform hands over its events from its one event loop.
                QWindowSystemInterface::flushWindowSystemEvents();
                --st->running;
            });
        }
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
        bool finished() const { return started == int(steps.size()) && running == 0 && !stray(); }
    };
    void add(int after, std::function<void()> f)
    {
        m_at += after;
        m_last = m_at;
        m_steps.push_back({m_at, std::move(f)});
    }
    Repeats m_repeats;
    int m_at = 0;
    int m_last = 0; // the moment of the last step but a look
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
