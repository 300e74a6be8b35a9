/*
 * Shows and edits quantity price tiers. The box at the top names the goods passed to the
 * constructor, while the list shows every tier of every goods from loadTiers. Adding asks for a
 * quantity and then a unit price through two prompts and stores them for that goods with addTier.
 * Deleting removes the selected row's tier by its goods number and quantity. After each successful
 * change FormShow rereads all tiers, so the list follows the store instead of being patched row by
 * row.
 */
#include "backoffice/goods/UnitSpdz.h"
#include "backoffice/goods/GoodsData.h"
#include "DialogKeys.h"
#include "ListModel.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Style.h"
#include "UnitInputStr.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace korva::desk {

namespace {
// Caption shared by both input prompts in btnAddClick.
const QString kCaption = QStringLiteral("增加商品折扣");
}

TfrmSpdz::TfrmSpdz(const QString& spid, const QString& spmc, QWidget* parent)
    : QDialog(parent), m_spid(spid), m_spmc(spmc)
{
    setObjectName("frmSpdz");
    setWindowTitle(QStringLiteral("商品打折设置"));
    setFont(songFont());

    GroupBox1 = new QGroupBox(QStringLiteral("选中商品信息"), this);
    GroupBox1->setObjectName("GroupBox1");
    lblInfo = new QLabel(GroupBox1);
    lblInfo->setObjectName("lblInfo");
    (new QVBoxLayout(GroupBox1))->addWidget(lblInfo);
    Label1 = new QLabel(QStringLiteral("以下是所有商品的打折信息："), this);
    Label1->setObjectName("Label1");
    tbModel = new RowListModel({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("起始数量"),
                                QStringLiteral("单价(元)")},
                               this);
    lvwTb = makeListView(this, "lvwTb", tbModel, {130, 130, 80, 90});
    lvwTb->header()->setSectionsClickable(false);
    lvwTb->setMinimumSize(460, 260);
    btnAdd = new QPushButton(QStringLiteral("为当前商品增加折扣项(&A)"), this);
    btnAdd->setObjectName("btnAdd");
    btnAdd->setAutoDefault(false);
    btnDel = new QPushButton(QStringLiteral("删除折扣项(&D)"), this);
    btnDel->setObjectName("btnDel");
    btnDel->setAutoDefault(false);
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName("btnClose");
    btnClose->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDel);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* root = new QVBoxLayout(this);
    root->addWidget(GroupBox1);
    root->addWidget(Label1);
    root->addWidget(lvwTb, 1);
    root->addLayout(buttons);
    root->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmSpdz::btnAddClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmSpdz::btnDelClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmSpdz::btnCloseClick);
    new DialogKeys(this); // a focused button answers Enter itself
    // The list is filled here, before the dialog is ever shown, and refilled only after a
    // successful add or delete.
    FormShow();
}

void TfrmSpdz::FormShow()
{
    lblInfo->setText(QStringLiteral("商品编号：") + m_spid + QStringLiteral("   商品名称：") + m_spmc);
    QVector<ListRow> rows;
    QVariantList keys;
    try {
        for (const TierRow& t : loadTiers(storeDb())) {
            // Each row carries display text and raw values; btnDelClick reads the raw goods number
            // from column 0 and the raw quantity from column 2.
            rows.append({{t.spid, t.spmc, numText(t.sl), numText(t.dj)}, {t.spid, t.spmc, t.sl, t.dj}});
            // The row key joins the goods number and the quantity as numText prints it, with a
            // unit separator between them, so two tiers of one goods at different quantities get
            // different keys.
            keys << QString(t.spid + QLatin1Char('\x1f') + numText(t.sl));
        }
    } catch (const DbError& e) {
        showDbError(e, this);
    }
    // Also reached after a failed read, leaving whatever rows were read before the error, possibly
    // none.
    tbModel->setRows(std::move(rows), keys);
}

void TfrmSpdz::btnAddClick()
{
    const QString slText = InputStr(QStringLiteral("请输入商品购买数量："), kCaption, QString());
    // An empty answer ends without a warning, and so does an empty price answer below.
    if (slText.isEmpty()) return;
    const auto sl = toDouble(slText);
    if (!sl) {
        MsgWarn(QStringLiteral("商品购买数量输入不正确！"), this);
        return;
    }
    const QString djText = InputStr(QStringLiteral("请输入对应的商品单价："), kCaption, QString());
    if (djText.isEmpty()) return;
    const auto dj = toDouble(djText);
    // A negative unit price would make the till pay money out.
    if (!dj || *dj < 0) {
        MsgWarn(QStringLiteral("商品单价输入不正确！"), this);
        return;
    }
    try {
        // addTier returning false means this goods already has a tier at this quantity; the list
        // is then not reread.
        if (!addTier(storeDb(), m_spid, *sl, *dj)) {
            MsgWarn(QStringLiteral("此数量相对应的单价已经设置！"), this);
            return;
        }
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    FormShow();
}

void TfrmSpdz::btnDelClick()
{
    const int row = selectedRow(lvwTb);
    if (row < 0) {
        MsgWarn(QStringLiteral("没有选中任何项目！"), this);
        return;
    }
    try {
        // The tier is named by the raw goods number and quantity of the row, not by the goods this
        // dialog was opened for, so any listed tier can be deleted.
        deleteTier(storeDb(), tbModel->value(row, 0).toString(), tbModel->value(row, 2).toDouble());
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    FormShow();
}

void TfrmSpdz::btnCloseClick() { reject(); }

} // namespace korva::desk
