#pragma once
// The shortcut pass of a dialog: every key goes to the dialog's handler first, once, on its way to
// the focused control. The key still reaches that control unless the handler returns true.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <functional>

namespace korva {

// Enter on a focused push button presses that button, whatever the window's default button: Enter
// in a box is what presses the default. True when the key pressed the button.
inline bool pressFocusedButton(QWidget* focus, const QKeyEvent* key)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    auto* b = qobject_cast<QPushButton*>(focus);
    // The till's buttons take no focus: a key never belongs to them.
    if (!b || b->focusPolicy() == Qt::NoFocus || !b->isEnabled() || !b->isVisible()) return false;
    b->click();
    return true;
}

class DialogKeys : public QObject {
public:
    // handler(receiver, key): true when the key is used up and must not reach the control. A key the
    // handler leaves goes on; Enter on a focused push button then presses that button.
    explicit DialogKeys(QDialog* dlg, std::function<bool(QObject* receiver, QKeyEvent* key)> handler = {})
        : QObject(dlg), m_dlg(dlg), m_handler(std::move(handler))
    {
        qApp->installEventFilter(this);
    }
    ~DialogKeys() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w) return false;
        // A key that the control ignored travels on to its parents: act on its first delivery only.
        // (Whether the focus is still where it was cannot tell: a box shown by the handler moves it.)
        const bool passedOn = e == m_lastEvent && m_lastReceiver && w == m_lastReceiver->parentWidget();
        m_lastEvent = e;
        m_lastReceiver = w;
        if (passedOn || w->window() != m_dlg || !m_dlg->isVisible()) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        const bool usedUp = m_handler && m_handler(obj, key);
        // Keys of a box shown by the handler came through here meanwhile.
        m_lastEvent = e;
        m_lastReceiver = w;
        return usedUp || pressFocusedButton(w, key);
    }

private:
    QDialog* m_dlg;
    std::function<bool(QObject*, QKeyEvent*)> m_handler;
    QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
};

} // namespace korva
