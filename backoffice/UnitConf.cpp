#include "backoffice/UnitConf.h"

namespace korva::desk {

TfrmConf::TfrmConf(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmConf");
    setWindowTitle(QStringLiteral("系统设置"));
}

} // namespace korva::desk
