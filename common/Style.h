#pragma once
// Which program is running, its title, and the look of its windows.
#include <QFont>
#include <QString>

class QWidget;
class QAbstractButton;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korva {

enum class AppKind { Till, Desk };

// Sets the program kind and the application's title ("Korvana收银端" / "Korvana后台管理"), and has Qt's own
// texts (file dialogs, calendars, entry menus) in Chinese whatever the machine's locale. For the till it
// also puts the till's look on the whole application (its palette, style and style sheet, below); the back
// office keeps the standard light look. Both programs take the held-key rule of DialogKeys.h from here.
void setAppKind(AppKind kind);
AppKind appKind();
QString appTitle();

// "宋体" where it exists, else a CJK face with fixed-width digits.
QFont songFont(int pixelSize = 14, bool bold = false);
// The back office's coloured texts on its light look: a warning or a box that must be filled in red,
// a hint in blue, a side note in grey.
enum class DeskTone { Warning, Hint, Note };
void setDeskTone(QLabel* label, DeskTone tone);

// The till's look, kept in one place and set on the application by setAppKind(AppKind::Till): black
// ground, white text, white entry boxes with black text, black lists, flat buttons, figures in red, tick
// boxes and radio buttons drawn as white boxes that show ticked and unticked, grey when disabled. Windows
// and controls take it from the application: none carries a style sheet of its own, which would cut its
// children off from it.
// A panel or window of the till that paints its own black ground in the till's font.
void applyTillLook(QWidget* w);
// A flat till button whose caption names its key; red or white caption; never takes the focus.
void makeTillButton(QAbstractButton* b, bool red);
// The same, made and named: never a dialog's default button either (Enter belongs to the key table).
QPushButton* makeTillButton(const QString& text, QWidget* parent, const char* name, bool red = false);
// A label named for the tests (no name: a fixed caption); red for a figure.
QLabel* makeTillLabel(const QString& text, QWidget* parent, const char* name = nullptr, bool red = false);
// Shows a label or button's text in red (a figure, the OK button) or back in the look's own colour.
void setTillRed(QWidget* w, bool red);
// A label in its own song face of `px` pixels, white or red.
QLabel* makeTillText(const QString& text, QWidget* parent, const char* name = nullptr, bool red = false, int px = 14,
                     bool bold = false);
// The till's entry box: black text on white.
QLineEdit* makeTillEdit(QWidget* parent, const char* name);
// A 1-pixel rule across a panel: white and solid, or grey and dashed.
QFrame* makeTillRule(QWidget* parent, const char* name, bool dashed = false);

} // namespace korva
