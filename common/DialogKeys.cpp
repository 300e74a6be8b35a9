#include "DialogKeys.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QHash>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <qpa/qwindowsysteminterface_p.h>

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

// The platform stamps its key events with its clock in milliseconds, 32 bits wide (on X11 the X
// server's clock, counted from the machine's start), which wraps to 0 every 49.7 days: a till left
// running goes through the wrap. Two stamps are compared by their signed 32-bit difference, as X11's
// own rule for timestamps says. A stamp of 0 is an event made by a program, never compared.
qint32 stampsApart(ulong later, ulong earlier)
{
    return qint32(quint32(later) - quint32(earlier));
}
bool stampedBefore(ulong at, ulong other)
{
    return stampsApart(at, other) < 0;
}

// A press with no release seen since the key's last press is a repeat only this soon after it: any
// platform's repeat delay is shorter. Later, the release went to another program (the key was let go
// while another program had the keyboard) and this press is a new one.
constexpr qint64 kLostReleaseMs = 1000;

// Whether the platform may repeat a held key's press alone, with no release between. X11 never does: it
// sends a release and a press of one timestamp. A press with no release seen since the last one there
// means that the release went where the toolkit could not take it (to another program, or to a box's
// window destroyed by the press), not that the key is held.
bool repeatsPressesAlone()
{
    static const bool alone = QGuiApplication::platformName() != QLatin1String("xcb");
    return alone;
}

// One physical key: the platform's code of the key where it gives one, so that Shift+8 (a *) and 8
// are one key however the Shift was let go; else the key itself (events made by a program).
quint64 keyId(quint32 nativeScanCode, int key)
{
    return nativeScanCode ? (quint64(1) << 32) | nativeScanCode : quint64(uint(key));
}
quint64 keyId(const QKeyEvent* k) { return keyId(k->nativeScanCode(), k->key()); }

// What the rule knows of one key.
struct KeyState {
    bool released = true;          // the last event of the key was a release
    ulong lastAt = 0;              // the timestamp of its latest event
    ulong pressAt = 0;             // the timestamp of its last press (0: made by a program)
    bool pressRepeated = false;    // that press was a repeat
    ulong releaseAt = 0;           // the timestamp of its last release
    QPointer<QWidget> firstWindow; // the window that took the key's first press
};

// The rule sees every key event twice: as the platform hands it to the toolkit, before the toolkit
// drops what a modal box blocks (so a release addressed to the window behind a box is seen too), and
// at each delivery to a widget. Both note the event by its timestamp, so each press is classified
// once, at its first sight, and every later delivery of it (the shortcut pass, the control, the
// parents it travels on to, also after a box it opened has closed) gets the same answer. The
// platform hands its events over in the order they happened, so each is the key's newest there,
// whatever its stamp says of a key last used long ago. At a widget, an event stamped earlier than the
// key's latest one is an old one delivered again: it changes nothing.
class HeldKeyRule final : public QObject, public QWindowSystemEventHandler {
public:
    QHash<quint64, KeyState> keys;

    // `platform`: the event as the platform hands it over (else: its delivery to a widget).
    KeyState& pressed(quint64 id, ulong at, bool flagged, bool platform = false)
    {
        KeyState& s = keys[id];
        if (at != 0 && at == s.pressAt) return s;
        if (!platform && olderThanLatest(s, at)) {
            // An old press delivered again after newer events of the key (not its last press, whose
            // answer is kept): only its flag is known of it.
            m_old = KeyState{};
            m_old.released = false;
            m_old.pressAt = at;
            m_old.pressRepeated = flagged;
            return m_old;
        }
        bool repeat = flagged;
        if (!repeat && at != 0) {
            if (s.released) repeat = s.releaseAt == at;
            else if (repeatsPressesAlone() && s.pressAt != 0) {
                const qint32 since = stampsApart(at, s.pressAt);
                repeat = since >= 0 && since < kLostReleaseMs;
            }
        }
        s.released = false;
        s.pressAt = at;
        if (at != 0) s.lastAt = at;
        s.pressRepeated = repeat;
        if (!repeat) s.firstWindow = nullptr;
        return s;
    }

    void released(quint64 id, ulong at, bool platform = false)
    {
        KeyState& s = keys[id];
        if (!platform && olderThanLatest(s, at)) return;
        s.released = true;
        s.releaseAt = at;
        if (at != 0) s.lastAt = at;
    }

    // The toolkit takes a window-system handler only where none is set yet: installed() tells
    // whether the rule is the one that sees the platform's keys.
    void install() { QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this); }
    bool installed() const { return QWindowSystemInterfacePrivate::eventHandler == this; }

    // Every event of the platform, in the order the platform sent them.
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* e) override
    {
        if (e->type == QWindowSystemInterfacePrivate::Key) {
            const auto* k = static_cast<const QWindowSystemInterfacePrivate::KeyEvent*>(e);
            if (!isModifierKey(k->key)) {
                const quint64 id = keyId(k->nativeScanCode, k->key);
                if (k->keyType == QEvent::KeyPress) pressed(id, k->timestamp, k->repeat, true);
                else if (k->keyType == QEvent::KeyRelease) released(id, k->timestamp, true);
            }
        }
        return QWindowSystemEventHandler::sendEvent(e);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override { return heldKeyDropped(obj, e); }

private:
    // An event of the platform's (not made by a program) stamped before the key's latest event.
    static bool olderThanLatest(const KeyState& s, ulong at)
    {
        return at != 0 && s.lastAt != 0 && stampedBefore(at, s.lastAt);
    }

    KeyState m_old;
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
    rule().install();
    if (!rule().installed())
        qWarning("held-key rule: another window-system event handler is set; keys behind a modal box go unseen");
    // Keys let go while another program has the keyboard are never seen released here.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &rule(), [](Qt::ApplicationState st) {
        if (st != Qt::ApplicationActive) rule().keys.clear();
    });
}

bool heldKeyRuleSeesPlatformKeys()
{
    return rule().installed();
}

bool isFirstPress(const QKeyEvent* key)
{
    if (key->type() != QEvent::KeyPress && key->type() != QEvent::ShortcutOverride) return !key->isAutoRepeat();
    return !rule().pressed(keyId(key), key->timestamp(), key->isAutoRepeat()).pressRepeated;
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
        rule().released(keyId(k), k->timestamp());
        return false;
    }
    KeyState& s = rule().pressed(keyId(k), k->timestamp(), k->isAutoRepeat());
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
