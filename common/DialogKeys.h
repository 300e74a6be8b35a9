#pragma once
// Keys in both programs: a held key, and the shortcut pass of a dialog.
//
// A key held down sends its press again and again (auto-repeat): that is a person holding the key, not
// pressing it again. Only a key's first press presses a button, answers a question, or starts what a
// window's key map binds to the key; a held key goes on doing only what the focused control does with it
// itself (typing, Backspace, moving in a list). The application's key filter (installHeldKeyRule) applies
// this everywhere:
//  - a repeated press that reaches another window than the key's first press did (a box or dialog that
//    opened, or a window shown again after a dialog closed, while the key was down) goes nowhere;
//  - a repeated Enter, Esc, F-key or Alt combination goes nowhere either, so no button is pressed (focused,
//    default or by its mnemonic) and no dialog confirmed or cancelled by it; Enter still types line breaks
//    into a multi-line box. Neither does a repeated Space on a button, which would press it again.
// Key maps ask isFirstPress() before acting on a key of their own (Delete, Page Up...).
//
// A key is taken as held only on evidence that it is held, and a press counts as a repeat when
//  - the toolkit flags it, or
//  - the key's release came at the press's own timestamp (X11 sends a held key as a release and a press
//    of one timestamp, and the toolkit flags the pair only when the press is already waiting when it
//    handles the release; often it is not), or
//  - the key was pressed before and not released since (platforms that repeat the press alone), unless
//    that press is older than any repeat delay (its release went to another program).
// A release counts wherever it was addressed in this program: the rule sees every key event as the
// platform hands it over, before the toolkit drops the keys of a window that a modal box blocks (a
// press that opens a box often has its release sent to the window behind it). A key is one physical
// key (the platform's key code), whatever it types with Shift. An event delivered to a widget stamped
// earlier than the key's latest one is an old one delivered again (a press travelling on to the
// parents after the box it opened closed) and changes nothing. Stamps are the platform's 32-bit clock
// of milliseconds, which wraps: they are compared by their signed 32-bit difference. Events made by a
// program rather than the platform (timestamp 0) are judged by their flag alone.
//
// The shortcut pass of a dialog: every key goes to the dialog's handler first, once, on its way to
// the focused control. The key still reaches that control unless the handler returns true.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <functional>

namespace korva {

// A key's first press, not its auto-repeat while it is held down (a key press or its shortcut pass).
bool isFirstPress(const QKeyEvent* key);

// A key press that types text: printable characters, without Ctrl, Alt or Meta.
inline bool typesText(const QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString t = key->text();
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isPrint(); });
}

// Installs the held-key rule on the application, once however often it is called.
void installHeldKeyRule();
// True when the installed rule sees the platform's key events before the toolkit blocks them: it is
// the toolkit's one window-system event handler.
bool heldKeyRuleSeesPlatformKeys();

// The held-key rule for one delivery of an event: true for a repeated press that is to go nowhere (it is
// then marked accepted, so that no shortcut fires for it). It notes each key's first press, so every
// application-wide key filter asks it before acting on a key: the latest filter installed runs first.
bool heldKeyDropped(QObject* receiver, QEvent* e);

// Enter on a focused push button presses that button, whatever the window's default button: Enter
// in a box is what presses the default. True when the key pressed the button; a held Enter presses nothing.
inline bool pressFocusedButton(QWidget* focus, const QKeyEvent* key)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (!isFirstPress(key)) return false;
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    auto* b = qobject_cast<QPushButton*>(focus);
    // The till's buttons take no focus: a key never belongs to them.
    if (!b || b->focusPolicy() == Qt::NoFocus || !b->isEnabled() || !b->isVisible()) return false;
    b->click();
    return true;
}

// One key event told apart from the next: the toolkit makes the platform's key events on its stack,
// one after another at the same address, so an event is known by its address, key and timestamp.
class KeyEventMark {
public:
    void note(const QKeyEvent* k)
    {
        m_event = k;
        m_key = k->key();
        m_at = k->timestamp();
    }
    void clear() { m_event = nullptr; }
    bool is(const QEvent* e) const
    {
        if (!m_event || e != m_event) return false;
        const auto* k = static_cast<const QKeyEvent*>(e);
        return k->key() == m_key && k->timestamp() == m_at;
    }

private:
    const QEvent* m_event = nullptr;
    int m_key = 0;
    ulong m_at = 0;
};

class DialogKeys : public QObject {
public:
    // handler(receiver, key): true when the key is used up and must not reach the control. A key the
    // handler leaves goes on; Enter on a focused push button then presses that button. The handler sees
    // a key's first press only: a held key's repeats go straight to the control.
    explicit DialogKeys(QDialog* dlg, std::function<bool(QObject* receiver, QKeyEvent* key)> handler = {})
        : QObject(dlg), m_dlg(dlg), m_handler(std::move(handler))
    {
        installHeldKeyRule();
        qApp->installEventFilter(this);
    }
    ~DialogKeys() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (heldKeyDropped(obj, e)) return true;
        if (e->type() != QEvent::KeyPress || !isFirstPress(static_cast<QKeyEvent*>(e))) return false;
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w) return false;
        // A key that the control ignored travels on to its parents: act on its first delivery only.
        // (Whether the focus is still where it was cannot tell: a box shown by the handler moves it.)
        auto* key = static_cast<QKeyEvent*>(e);
        const bool passedOn = m_lastEvent.is(e) && m_lastReceiver && w == m_lastReceiver->parentWidget();
        m_lastEvent.note(key);
        m_lastReceiver = w;
        if (passedOn || w->window() != m_dlg || !m_dlg->isVisible()) return false;
        const bool usedUp = m_handler && m_handler(obj, key);
        // Keys of a box shown by the handler came through here meanwhile.
        m_lastEvent.note(key);
        m_lastReceiver = w;
        return usedUp || pressFocusedButton(w, key);
    }

private:
    QDialog* m_dlg;
    std::function<bool(QObject*, QKeyEvent*)> m_handler;
    KeyEventMark m_lastEvent;
    QPointer<QWidget> m_lastReceiver;
};

} // namespace korva
