#pragma once
// JPEG pictures decoded with libjpeg.
#include <QByteArray>
#include <QImage>

namespace korva::desk {

// The picture in `data`, or a null image when it is no JPEG that libjpeg can read.
QImage decodeJpeg(const QByteArray& data);

} // namespace korva::desk
