/*
 * Builds the low-stock reminder dialog and fills it. The list is a PagedListModel over
 * lowStockCaptions, kLowStockRowsSql and lowStockRow. ShowKctc reads the threshold, loads the
 * listing and returns whether there is anything to show, so a caller can skip opening the dialog.
 * The export button writes the model's rows to Excel.
 */
#include "backoffice/stock/UnitKctx.h"
#include "backoffice/ExcelExport.h"
#include "backoffice/stock/StockLogic.h"

#include "Db.h"
#include "DialogKeys.h"
#include "Prompt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace korva::desk {

TfrmKctx::TfrmKctx(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmKctx");
    setWindowTitle(QStringLiteral("库存提醒"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* col = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("以下商品库存量不足："), this);
    Label1->setObjectName("Label1");
    col->addWidget(Label1);
    tbModel = new PagedListModel(lowStockCaptions(), kLowStockRowsSql, lowStockRow, this);
    lvwTb = makeListView(this, "lvwTb", tbModel, {120, 160, 100, 70, 70});
    // The headers do not react to clicks, so the list keeps the order it was loaded in.
    lvwTb->header()->setSectionsClickable(false);
    col->addWidget(lvwTb, 1);

    BitBtn1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    btnExcel = new QPushButton(QStringLiteral("导出Excel"), this);
    btnExcel->setObjectName("btnExcel");
    btnExcel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnExcel);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    col->addLayout(buttons);
    setFixedSize(680, 420);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnExcel, &QPushButton::clicked, this, &TfrmKctx::btnExcelClick);
    new DialogKeys(this); // a focused button answers Enter itself
}

bool TfrmKctx::ShowKctc()
{
    try {
        const double t = lowStockThreshold(storeDb());
        // !(t > 0) catches zero, negative and NaN thresholds alike. A threshold of 0, for example,
        // returns false before any listing is loaded.
        if (!(t > 0)) return false;
        tbModel->setListing(lowStockListing(t));
    } catch (const DbError& e) {
        showDbError(e, this);
        // A database error is shown and counts as nothing to show.
        return false;
    }
    // True only when the listing holds at least one goods.
    return tbModel->rowCount() > 0;
}

void TfrmKctx::btnExcelClick() { ListViewToExcel(tbModel, QStringLiteral("库存不足的商品"), this); }

} // namespace korva::desk
