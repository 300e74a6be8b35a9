#include "backoffice/operators/UnitUsers.h"

namespace korva::desk {

TfrmUsers::TfrmUsers(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmUsers");
    setWindowTitle(QStringLiteral("操作员管理"));
}

void TfrmUsers::LoadCzy() {}

} // namespace korva::desk
