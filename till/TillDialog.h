#pragma once
// Small helpers shared by the till's modal dialogs.
#include <QApplication>
#include <QKeyEvent>
#include <QTreeWidget>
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

// Up or Down in a dialog that holds a list, from `obj`: the focus goes to the list. With no line selected
// yet the key selects the first line; else it moves the selection as in the list itself. True when the
// key is used up.
inline bool keyIntoList(QTreeWidget* list, QObject* obj, QKeyEvent* e)
{
    list->setFocus();
    if (list->selectedItems().isEmpty()) {
        if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
        return true;
    }
    if (obj == list || obj == list->viewport()) return false;
    QKeyEvent again(QEvent::KeyPress, e->key(), e->modifiers());
    QCoreApplication::sendEvent(list, &again);
    return true;
}

} // namespace korva
