#pragma once
// The shortcut pass of a till dialog: every key goes to the dialog's handler first, once, on its
// way to the focused control. The key still reaches that control unless the handler returns true.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <functional>

namespace korva {

class DialogKeys : public QObject {
public:
    // handler(receiver, key): true when the key is used up and must not reach the control.
    DialogKeys(QDialog* dlg, std::function<bool(QObject* receiver, QKeyEvent* key)> handler)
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
        const bool usedUp = m_handler(obj, static_cast<QKeyEvent*>(e));
        // Keys of a box shown by the handler came through here meanwhile.
        m_lastEvent = e;
        m_lastReceiver = w;
        return usedUp;
    }

private:
    QDialog* m_dlg;
    std::function<bool(QObject*, QKeyEvent*)> m_handler;
    QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
};

} // namespace korva
