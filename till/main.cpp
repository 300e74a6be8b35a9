// The cashier terminal.
#include "Style.h"
#include "UnitLogin.h"
#include "UnitMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    korva::setAppKind(korva::AppKind::Till);
    app.setFont(korva::songFont());

    korva::TfrmLogin login;
    if (!login.guardPassed()) return 0;
    if (login.exec() != QDialog::Accepted) return 0;

    korva::TfrmMain main;
    // Without a window manager "maximized" means nothing: fill the screen ourselves.
    if (QScreen* screen = QGuiApplication::primaryScreen()) main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    main.editID->setFocus();
    return app.exec();
}
