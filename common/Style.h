#pragma once
// Which program is running, its title, and the look of its windows.
#include <QFont>
#include <QString>

class QWidget;
class QAbstractButton;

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

} // namespace korva
