#pragma once
// Driving a window with the keyboard alone, as an operator does: Tab from control to control, and
// a date typed over the whole text of a date box.
#include <QApplication>
#include <QDateTimeEdit>
#include <QTest>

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

} // namespace korva::test
