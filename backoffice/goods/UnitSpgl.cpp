#include "backoffice/goods/UnitSpgl.h"

namespace korva::desk {

TfrmSpgl::TfrmSpgl(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmSpgl");
    setWindowTitle(QStringLiteral("商品管理"));
}

void TfrmSpgl::ShowSpList(const ListSql& sql, bool remember)
{
    if (remember) SpListSql = sql;
}

QString TfrmSpgl::selectedSpid() const { return {}; }

} // namespace korva::desk
