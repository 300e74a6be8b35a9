#include "backoffice/members/UnitMber.h"

namespace korva::desk {

TfrmMber::TfrmMber(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmMber");
    setWindowTitle(QStringLiteral("会员管理"));
}

} // namespace korva::desk
