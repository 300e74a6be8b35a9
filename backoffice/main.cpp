// The back office.
#include "Db.h"
#include "Style.h"
#include "backoffice/DeskStart.h"
#include "backoffice/UnitMain.h"

#include <QApplication>

// Runs the back office's event loop only when startBackOffice returns a main window, and destroys
// that window before closing the databases.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    korva::setAppKind(korva::AppKind::Desk);
    app.setFont(korva::songFont());

    std::unique_ptr<korva::desk::TfrmMain> frame = korva::desk::startBackOffice();
    if (!frame) return 0;
    const int rc = app.exec();
    frame.reset();
    korva::closeAllDbs();
    return rc;
}
