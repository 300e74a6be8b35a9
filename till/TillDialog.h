#pragma once
// Small helpers shared by the till's modal dialogs.
#include <QApplication>
#include <QWidget>

namespace korva {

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
