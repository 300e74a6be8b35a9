#include "backoffice/UnitAbout.h"

namespace korva::desk {

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAbout");
    setWindowTitle(QStringLiteral("关于 Korvana"));
}

} // namespace korva::desk
