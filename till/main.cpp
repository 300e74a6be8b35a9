// The cashier terminal.
#include "Db.h"
#include "Style.h"
#include "UnitLogin.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    korva::setAppKind(korva::AppKind::Till);
    app.setFont(korva::songFont());

    korva::TfrmLogin login;
    if (!login.guardPassed()) return 0;
    if (login.exec() != QDialog::Accepted) return 0;
    return 0;
}
