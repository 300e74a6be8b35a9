#include "backoffice/stats/UnitTongji.h"

namespace korva::desk {

TfrmTongji::TfrmTongji(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmTongji");
    setWindowTitle(QStringLiteral("统计报表"));
}

} // namespace korva::desk
