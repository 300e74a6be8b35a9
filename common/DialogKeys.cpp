#include "DialogKeys.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QHash>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace korva {

namespace {

// Shift, Ctrl, Alt and the like: never repeated on purpose, never a key of their own here.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock: return true;
    default: return false;
    }
}

// A multi-line box that takes typing: Enter types a line break there.
bool typesLineBreaks(QObject* receiver)
{
    if (auto* e = qobject_cast<QPlainTextEdit*>(receiver)) return !e->isReadOnly();
    if (auto* e = qobject_cast<QTextEdit*>(receiver)) return !e->isReadOnly();
    return false;
}

// Keys that only ever act (press, confirm, cancel, open): their repeat is never wanted.
bool actsOnly(const QKeyEvent* k, QObject* receiver)
{
    if (k->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) return true; // mnemonics and menus
    const int key = k->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return !typesLineBreaks(receiver);
    // Space presses a focused button (it types a blank everywhere else).
    if (key == Qt::Key_Space || key == Qt::Key_Select) return qobject_cast<QAbstractButton*>(receiver) != nullptr;
    return key == Qt::Key_Escape || (key >= Qt::Key_F1 && key <= Qt::Key_F35);
}

// A press with no release seen since the key's last press is a repeat only this soon after it: any
// platform's repeat delay is shorter. Later, the release went to another program (the key was let go
// while another window had the keyboard) and this press is a new one.
constexpr qint64 kLostReleaseMs = 1000;

// What the rule knows of one key.
struct KeyState {
    bool released = true;         // the last event of the key was a release
    ulong pressAt = 0;            // the timestamp of its last press (0: made by a program)
    bool pressRepeated = false;   // that press was a repeat
    ulong releaseAt = 0;          // the timestamp of its last release
    QPointer<QWidget> firstWindow; // the window that took the key's first press
};

class HeldKeyRule final : public QObject {
public:
    QHash<int, KeyState> keys;

    // The press of k, or its shortcut pass, classified once (pressRepeated of the key's state):
    // every delivery of one press (the shortcut pass, the control, the parents it travels on to) has
    // the press's timestamp and gets the same answer.
    KeyState& pressed(const QKeyEvent* k)
    {
        KeyState& s = keys[k->key()];
        const ulong at = k->timestamp();
        if (at != 0 && !s.released && s.pressAt == at) return s;
        bool repeat = k->isAutoRepeat();
        if (!repeat && at != 0) {
            if (s.released) repeat = s.releaseAt == at;
            else repeat = s.pressAt != 0 && at > s.pressAt && qint64(at - s.pressAt) < kLostReleaseMs;
        }
        s.released = false;
        s.pressAt = at;
        s.pressRepeated = repeat;
        return s;
    }

    void releasedAt(const QKeyEvent* k)
    {
        KeyState& s = keys[k->key()];
        s.released = true;
        s.releaseAt = k->timestamp();
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override { return heldKeyDropped(obj, e); }
};

HeldKeyRule& rule()
{
    static HeldKeyRule* r = new HeldKeyRule; // lives as long as the program
    return *r;
}

} // namespace

void installHeldKeyRule()
{
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    qApp->installEventFilter(&rule());
    // Keys let go while another program has the keyboard are never seen released here.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &rule(), [](Qt::ApplicationState st) {
        if (st != Qt::ApplicationActive) rule().keys.clear();
    });
}

bool isFirstPress(const QKeyEvent* key)
{
    if (key->type() != QEvent::KeyPress && key->type() != QEvent::ShortcutOverride) return !key->isAutoRepeat();
    return !rule().pressed(key).pressRepeated;
}

bool heldKeyDropped(QObject* receiver, QEvent* e)
{
    const QEvent::Type type = e->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease) return false;
    // The platform's window hands the key on to a widget; the rule is applied there.
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (isModifierKey(k->key())) return false;
    if (type == QEvent::KeyRelease) {
        // Whether the key was let go shows only with its next press: a press of the same timestamp makes
        // this release part of a repeat, and the key keeps the window of its first press till then.
        rule().releasedAt(k);
        return false;
    }
    KeyState& s = rule().pressed(k);
    if (!s.pressRepeated) {
        s.firstWindow = w->window();
        return false;
    }
    // A popup (a list dropped down, a completion) takes keys on behalf of the window that opened it.
    QWidget* window = w->window();
    const QWidget* firstWin = s.firstWindow;
    const bool sameWindow = firstWin && (firstWin == window || window->windowType() == Qt::Popup);
    if (sameWindow && !actsOnly(k, receiver)) return false;
    e->accept();
    return true;
}

} // namespace korva
