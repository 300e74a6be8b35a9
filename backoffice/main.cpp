// The back office.
#include "Style.h"
#include "UnitLogin.h"
#include "backoffice/UnitMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    korva::setAppKind(korva::AppKind::Desk);
    app.setFont(korva::songFont());

    korva::TfrmLogin login;
    if (!login.guardPassed()) return 0;
    if (login.exec() != QDialog::Accepted) return 0;

    korva::desk::TfrmMain main;
    main.start();
    return app.exec();
}
