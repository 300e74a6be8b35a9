#include "Style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace korva {

namespace {
AppKind g_kind = AppKind::Till;
}

void setAppKind(AppKind kind)
{
    g_kind = kind;
    QApplication::setApplicationName(kind == AppKind::Till ? QStringLiteral("korvatill") : QStringLiteral("korvadesk"));
    QApplication::setApplicationDisplayName(appTitle());
}

AppKind appKind() { return g_kind; }

QString appTitle()
{
    return g_kind == AppKind::Till ? QStringLiteral("Korvana收银端") : QStringLiteral("Korvana后台管理");
}

QFont songFont(int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei Mono"),
                   QStringLiteral("WenQuanYi Micro Hei")});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void applyTillLook(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::white);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->setFont(songFont());
}

void makeTillButton(QAbstractButton* b, bool red)
{
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QAbstractButton { background: black; border: 1px solid #555; padding: 3px 8px; color: %1; }"
                                    "QAbstractButton:hover { border-color: white; }")
                         .arg(red ? QStringLiteral("red") : QStringLiteral("white")));
}

} // namespace korva
