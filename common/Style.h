#pragma once
// Which program is running, its title, and the look of its windows.
#include <QFont>
#include <QString>

class QWidget;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korva {

enum class AppKind { Till, Desk };

// Sets the program kind and the application's title ("Korvana收银端" / "Korvana后台管理").
void setAppKind(AppKind kind);
AppKind appKind();
QString appTitle();

// "宋体" where it exists, else a CJK face with fixed-width digits.
QFont songFont(int pixelSize = 14, bool bold = false);
// The till's look: black background, white text.
void applyTillLook(QWidget* w);
// A flat till button whose caption names its key; red or white caption; never takes the focus.
void makeTillButton(QAbstractButton* b, bool red);
// The same, made and named: never a dialog's default button either (Enter belongs to the key table).
QPushButton* makeTillButton(const QString& text, QWidget* parent, const char* name, bool red = false);
// A label named for the tests (no name: a fixed caption); red for a figure.
QLabel* makeTillLabel(const QString& text, QWidget* parent, const char* name = nullptr, bool red = false);
// A label in its own song face of `px` pixels, white or red whatever the palette around it.
QLabel* makeTillText(const QString& text, QWidget* parent, const char* name = nullptr, bool red = false, int px = 14,
                     bool bold = false);
// The till's entry box: black text on white.
QLineEdit* makeTillEdit(QWidget* parent, const char* name);

} // namespace korva
