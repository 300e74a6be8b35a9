#include "backoffice/stock/UnitKctx.h"

namespace korva::desk {

TfrmKctx::TfrmKctx(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmKctx");
    setWindowTitle(QStringLiteral("库存不足提醒"));
}

bool TfrmKctx::ShowKctc() { return false; }

} // namespace korva::desk
