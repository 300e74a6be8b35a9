#pragma once
// The shortcut pass of a till dialog: every key goes to the dialog's handler first, once, on its
// way to the focused control; the key is never swallowed and still reaches that control.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <functional>

namespace korva {

class DialogKeys : public QObject {
public:
    DialogKeys(QDialog* dlg, std::function<void(int key, Qt::KeyboardModifiers mods)> handler)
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
        auto* ke = static_cast<QKeyEvent*>(e);
        m_handler(ke->key(), ke->modifiers());
        // Keys of a box shown by the handler came through here meanwhile.
        m_lastEvent = e;
        m_lastReceiver = w;
        return false;
    }

private:
    QDialog* m_dlg;
    std::function<void(int, Qt::KeyboardModifiers)> m_handler;
    QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
};

} // namespace korva
