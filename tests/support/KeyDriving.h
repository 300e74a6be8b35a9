#pragma once
// Driving a window with the keyboard alone, as an operator does: Tab from control to control, and
// a date typed over the whole text of a date box or after a click into it.
#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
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

// The line of a date box: where its text is shown and clicked.
inline QLineEdit* lineOf(QDateTimeEdit* box)
{
    return box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

// The point of a date box's line where a click puts the cursor before the character at index at
// (after the last one when at is the text's length).
inline QPoint pointAt(QDateTimeEdit* box, int at)
{
    QLineEdit* line = lineOf(box);
    const int y = line->height() / 2;
    int x = 0;
    while (x < line->width() && line->cursorPositionAt(QPoint(x, y)) < at) ++x;
    return {x, y};
}

// Clicks into a date box's text before the character at index at, as a user's click there does.
inline void clickAt(QDateTimeEdit* box, int at)
{
    activate(box);
    QLineEdit* line = lineOf(box);
    QTest::mouseClick(line, Qt::LeftButton, {}, pointAt(box, at));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
    QCOMPARE(line->cursorPosition(), at);
}

// Clicks into a date box's text at index at, then types text.
inline void clickAndType(QDateTimeEdit* box, int at, const QString& text)
{
    clickAt(box, at);
    QTest::keyClicks(box, text);
}

} // namespace korva::test
