#pragma once
// Small helpers shared by the till's modal dialogs.
#include <QApplication>
#include <QWidget>

namespace korva {

// A dialog's key table acts once per key: on the key's first delivery, which goes to the
// focused control of the dialog (the key then bubbles up through the parents unchanged).
inline bool firstKeyDelivery(QWidget* dialog, QObject* obj)
{
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w || w->window() != dialog) return false;
    QWidget* first = QApplication::focusWidget();
    if (!first || first->window() != dialog) first = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    return obj == first;
}

// After a modal dialog: the sale screen is active again with the focus in `box`, at once, so
// the rest of the key that opened the dialog is not taken for a new key press.
inline void returnFocusTo(QWidget* box)
{
    QWidget* win = box->window();
    if (!win->isVisible()) return;
    win->activateWindow();
    QApplication::setActiveWindow(win);
    box->setFocus();
}

} // namespace korva
