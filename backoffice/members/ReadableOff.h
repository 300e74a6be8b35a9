#pragma once
// A control that is switched off (a locked card number, an expiry date not in force, the rights of
// the built-in operator) still shows what it holds: its text stays dark enough to read.
#include <QColor>
#include <QPalette>
#include <QWidget>

namespace korva::desk {

inline void keepReadableWhenOff(QWidget* w)
{
    QPalette p = w->palette();
    const QColor text(0x55, 0x55, 0x55);
    p.setColor(QPalette::Disabled, QPalette::Text, text);
    p.setColor(QPalette::Disabled, QPalette::WindowText, text);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, text);
    p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Active, QPalette::Window));
    w->setPalette(p);
}

} // namespace korva::desk
