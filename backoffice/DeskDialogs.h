#pragma once
#include <QString>

class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace korva::desk {

// How Enter reaches a dialog's confirm button: as its default button, or not at all (the dialog's own keys decide).
enum class EnterOk { Default, None };

// The confirm/cancel row at the foot of a dialog: makes the buttons "btnOK" and "btnCC" with the given captions
// (Enter in a box never presses the cancel button) and returns the right-aligned row that holds them.
QHBoxLayout* okCancelRow(QDialog* dlg, QPushButton*& btnOK, QPushButton*& btnCC, const QString& okText,
                         const QString& ccText, EnterOk enter);

// An empty line edit on parent, named name (tests find it by that name).
QLineEdit* namedEdit(QWidget* parent, const char* name);

} // namespace korva::desk
