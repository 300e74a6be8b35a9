#pragma once
// The back office's pictures, drawn here: the frame's banner and left bar, the six module buttons
// (each names its module, since the buttons carry no text of their own), the about banner.
#include <QPixmap>
#include <QString>

namespace korva::desk {

// The banner across the top of the frame, `width` pixels wide and 57 high.
QPixmap frameBanner(int width);
// The background of the left bar.
QPixmap leftBarBackground(int width, int height);
// A module button's picture, 137 x 33; `hot` for the pointer over it or the focus on it,
// `down` while it is pressed.
QPixmap moduleButtonPicture(const QString& name, bool hot, bool down);
// The banner of the about window, `width` x 69.
QPixmap aboutBanner(int width);

} // namespace korva::desk
