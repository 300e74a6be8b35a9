#include "Style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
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

QPushButton* makeTillButton(const QString& text, QWidget* parent, const char* name, bool red)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    makeTillButton(b, red);
    b->setAutoDefault(false);
    return b;
}

QLabel* makeTillLabel(const QString& text, QWidget* parent, const char* name, bool red)
{
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(name);
    if (red) l->setStyleSheet(QStringLiteral("color: red;"));
    return l;
}

QLabel* makeTillText(const QString& text, QWidget* parent, const char* name, bool red, int px, bool bold)
{
    QLabel* l = makeTillLabel(text, parent, name);
    l->setFont(songFont(px, bold));
    l->setStyleSheet(red ? QStringLiteral("color: red;") : QStringLiteral("color: white;"));
    return l;
}

QLineEdit* makeTillEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; }"));
    return e;
}

} // namespace korva
