/*
 * Paints the back office's pixmaps with QPainter: each function makes a new pixmap, fills it with
 * a linear gradient and draws marks or text over it, so callers can repaint at any size. Only the
 * module button starts transparent, so what lies behind shows past its rounded corners.
 */
#include "backoffice/DeskPictures.h"
#include "Style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace korva::desk {

namespace {
// Deep, mid and light blue, shared by the banner and the module buttons so their colours match.
const QColor kDeep(0x0b, 0x2f, 0x57);
const QColor kBlue(0x1d, 0x5f, 0xa8);
const QColor kLight(0x5c, 0x9b, 0xd9);
} // namespace

QPixmap frameBanner(int width)
{
    // A narrower width is raised to 400: e.g. 250 gives a 400 x 57 pixmap.
    width = std::max(width, 400);
    QPixmap pm(width, 57);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, kDeep);
    g.setColorAt(0.55, kBlue);
    g.setColorAt(1, kLight);
    p.fillRect(pm.rect(), g);
    // a shopping basket as the mark
    p.setPen(QPen(Qt::white, 2.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath basket;
    basket.moveTo(16, 22);
    basket.lineTo(46, 22);
    basket.lineTo(41, 44);
    basket.lineTo(21, 44);
    basket.closeSubpath();
    p.drawPath(basket);
    // Qt angles are in sixteenths of a degree, so 180 * 16 draws the upper half of the ellipse as
    // the handle.
    p.drawArc(QRectF(22, 8, 18, 24), 0, 180 * 16);
    p.drawLine(QPointF(26, 28), QPointF(27, 39));
    p.drawLine(QPointF(31, 28), QPointF(31, 39));
    p.drawLine(QPointF(36, 28), QPointF(35, 39));
    p.setPen(Qt::white);
    p.setFont(songFont(26, true));
    p.drawText(QRect(58, 0, 400, 57), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Korvana"));
    p.setFont(songFont(18));
    p.drawText(QRect(200, 0, 300, 57), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("超市后台管理系统"));
    return pm;
}

QPixmap leftBarBackground(int width, int height)
{
    // Sizes below 1 become 1, so a zero-sized bar still gets a pixmap the painter can open.
    QPixmap pm(std::max(width, 1), std::max(height, 1));
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(0xe4, 0xee, 0xf8));
    g.setColorAt(1, QColor(0xb9, 0xd0, 0xe8));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(0x8e, 0xaa, 0xc8));
    p.drawLine(pm.width() - 1, 0, pm.width() - 1, pm.height());
    return pm;
}

QPixmap moduleButtonPicture(const QString& name, bool hot, bool down)
{
    QPixmap pm(137, 33);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset puts the 1-pixel border on pixel centres, so antialiasing keeps it
    // sharp.
    const QRectF r(0.5, 0.5, 136, 32);
    QLinearGradient g(0, 0, 0, 33);
    // down wins over hot: a pressed button under the pointer gets the dark gradient.
    if (down) {
        g.setColorAt(0, kDeep);
        g.setColorAt(1, kBlue);
    } else if (hot) {
        g.setColorAt(0, QColor(0x3f, 0x86, 0xd0));
        g.setColorAt(1, kBlue);
    } else {
        g.setColorAt(0, kLight);
        g.setColorAt(1, kBlue);
    }
    p.setPen(QPen(kDeep, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 5, 5);
    // a small round mark before the name
    p.setBrush(hot ? QColor(0xff, 0xc8, 0x3c) : Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(20, 16.5), 5, 5);
    p.setPen(Qt::white);
    p.setFont(songFont(16, true));
    p.drawText(QRect(32, 0, 100, 33), Qt::AlignVCenter | Qt::AlignLeft, name);
    return pm;
}

QPixmap aboutBanner(int width)
{
    QPixmap pm(std::max(width, 1), 69);
    QPainter p(&pm);
    QLinearGradient g(0, 0, pm.width(), 0);
    g.setColorAt(0, QColor(0xdd, 0xea, 0xf7));
    g.setColorAt(1, QColor(0xf7, 0xfa, 0xfd));
    p.fillRect(pm.rect(), g);
    p.setPen(QPen(kLight, 2));
    p.drawLine(0, 67, pm.width(), 67);
    return pm;
}

} // namespace korva::desk
