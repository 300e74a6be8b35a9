/*
 * Runs the purchase/return dialog for one goods. FormCreate fills the supplier list, and setGoods
 * must be called to set SpID, which both the average-price and the save requests use. The radio
 * pair switches between purchase, which needs a price and offers averaging, and return, which
 * disables the price. btnPjJjClick asks averagePrice for a new price from the typed quantity and
 * price. btnOKClick checks the numbers, builds a JthRequest stamped with the operator and the
 * current time, hands it to saveJth, and accepts only when neither a refusal nor a database error
 * comes back.
 */
#include "backoffice/stock/UnitJth.h"
#include "backoffice/DeskDialogs.h"
#include "backoffice/stock/StockLogic.h"

#include "Db.h"
#include "DialogKeys.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Rights.h"
#include "backoffice/goods/GoodsData.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korva::desk {

namespace {
// The label prefixes: setGoods first resets each label to its bare prefix, then appends the goods'
// value to it.
const QString kID = QStringLiteral("商品编号：");
const QString kName = QStringLiteral("商品名称：");
const QString kSj = QStringLiteral("商品售价：");
const QString kPs = QStringLiteral("备注信息：");
} // namespace

TfrmJth::TfrmJth(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmJth");
    setWindowTitle(QStringLiteral("商品进退货"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* col = new QVBoxLayout(this);
    auto* grp = new QGroupBox(QStringLiteral("商品信息"), this);
    grp->setObjectName("grpSp");
    auto* gcol = new QVBoxLayout(grp);
    // The labels can be selected with the mouse so their text can be copied.
    auto label = [grp, gcol](const char* name, const QString& text) {
        auto* l = new QLabel(text, grp);
        l->setObjectName(name);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        gcol->addWidget(l);
        return l;
    };
    lblID = label("lblID", kID);
    lblName = label("lblName", kName);
    lblSj = label("lblSj", kSj);
    lblPs = label("lblPs", kPs);
    col->addWidget(grp);

    auto* form = new QFormLayout;
    editPcbh = namedEdit(this, "editPcbh");
    editPcbh->setMinimumWidth(280);
    form->addRow(QStringLiteral("批次编号："), editPcbh);

    rdoJh = new QRadioButton(QStringLiteral("进货(&J)"), this);
    rdoJh->setObjectName("rdoJh");
    rdoTh = new QRadioButton(QStringLiteral("退货(&T)"), this);
    rdoTh->setObjectName("rdoTh");
    // The group makes the two choices exclusive; purchase starts checked, which matches the price
    // box starting enabled.
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(rdoJh);
    kinds->addButton(rdoTh);
    rdoJh->setChecked(true);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(rdoJh);
    kindRow->addWidget(rdoTh);
    kindRow->addStretch();
    form->addRow(QStringLiteral("性    质："), kindRow);

    comGhs = new QComboBox(this);
    comGhs->setObjectName("comGhs");
    comGhs->setEditable(false);
    form->addRow(QStringLiteral("供 货 商："), comGhs);

    editSl = namedEdit(this, "editSl");
    form->addRow(QStringLiteral("数    量："), editSl);

    editJj = namedEdit(this, "editJj");
    btnPjJj = new QPushButton(QStringLiteral("平均进价(&A)"), this);
    btnPjJj->setObjectName("btnPjJj");
    // Without auto-default, focusing this button does not make it the dialog's default button.
    btnPjJj->setAutoDefault(false);
    auto* jjRow = new QHBoxLayout;
    jjRow->addWidget(editJj, 1);
    jjRow->addWidget(new QLabel(QStringLiteral("元"), this));
    jjRow->addWidget(btnPjJj);
    form->addRow(QStringLiteral("进    价："), jjRow);

    editPs = namedEdit(this, "editPs");
    form->addRow(QStringLiteral("备注信息："), editPs);
    col->addLayout(form);

    auto* buttons = okCancelRow(this, btnOK, btnCC, QStringLiteral("确定(&O)"), QStringLiteral("取消(&C)"), EnterOk::Default);
    col->addLayout(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(rdoJh, &QRadioButton::clicked, this, &TfrmJth::rdoJhClick);
    connect(rdoTh, &QRadioButton::clicked, this, &TfrmJth::rdoThClick);
    connect(editJj, &QLineEdit::textChanged, this, &TfrmJth::editJjChange);
    connect(btnPjJj, &QPushButton::clicked, this, &TfrmJth::btnPjJjClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmJth::btnOKClick);
    connect(btnCC, &QPushButton::clicked, this, &QDialog::reject);
    new DialogKeys(this); // a focused button answers Enter itself
    FormCreate();
}

void TfrmJth::FormCreate()
{
    // The list is cleared first, so calling FormCreate again does not duplicate the names. The
    // blank item at the end is added even when loading the suppliers fails. Index -1 starts with
    // no supplier shown, so currentText gives an empty string unless one is chosen.
    comGhs->clear();
    try {
        comGhs->addItems(supplierNames(storeDb()));
    } catch (const DbError& e) {
        showDbError(e, this);
    }
    comGhs->addItem(QString());
    comGhs->setCurrentIndex(-1);
}

void TfrmJth::setGoods(const QString& spid)
{
    // Everything is reset before the lookup, so an empty code or a code with no goods leaves SpID
    // empty and the labels bare. A DbError from loadGoods is not caught here and reaches the
    // caller.
    SpID.clear();
    lblID->setText(kID);
    lblName->setText(kName);
    lblSj->setText(kSj);
    lblPs->setText(kPs);
    if (spid.isEmpty()) return;
    const std::optional<GoodsRecord> g = loadGoods(storeDb(), spid);
    if (!g) return;
    // SpID takes the id from the loaded record, not the argument as typed.
    SpID = g->id;
    lblID->setText(kID + g->id);
    lblName->setText(kName + g->spmc);
    lblSj->setText(kSj + numText(g->sj) + QStringLiteral("元"));
    lblPs->setText(kPs + g->ps);
}

void TfrmJth::rdoJhClick()
{
    editJj->setEnabled(true);
    btnPjJj->setVisible(true);
}

void TfrmJth::rdoThClick()
{
    // For a return, the price is disabled and averaging is hidden; btnOKClick then reads no price
    // at all.
    editJj->setEnabled(false);
    btnPjJj->setVisible(false);
}

// Any edit of the price turns averaging back on; after a successful average the button disables
// itself, so it cannot be pressed twice on the same figures.
void TfrmJth::editJjChange() { btnPjJj->setEnabled(true); }

void TfrmJth::refuse(QLineEdit* box, const QString& text)
{
    MsgWarn(text, this);
    box->setFocus();
    box->selectAll();
}

void TfrmJth::btnPjJjClick()
{
    // Unlike btnOKClick, this reads the boxes without trimming them first.
    const std::optional<double> q = toDouble(editSl->text());
    if (!q) return refuse(editSl, QStringLiteral("请正确输入数量！"));
    const std::optional<double> p = toDouble(editJj->text());
    if (!p) return refuse(editJj, QStringLiteral("请正确输入进价！"));
    AverageOutcome out;
    try {
        out = averagePrice(storeDb(), SpID, *q, *p);
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    // Both refusals leave the typed price in place and select it.
    if (out.status == AverageOutcome::NoGoods)
        return refuse(editJj, QStringLiteral("该商品已不存在，无法计算平均进价！"));
    if (out.status == AverageOutcome::TooLarge)
        return refuse(editJj, QStringLiteral("数值过大，无法计算平均进价！"));
    // setText fires textChanged, which re-enables the button through editJjChange. That is why the
    // disable comes only after this line; in the other order the button would stay enabled.
    editJj->setText(numText(out.price));
    btnPjJj->setEnabled(false);
    editJj->setFocus();
    editJj->selectAll();
}

void TfrmJth::btnOKClick()
{
    // The trimmed text is written back so that a refused box selects exactly what was parsed.
    editSl->setText(editSl->text().trimmed());
    editJj->setText(editJj->text().trimmed());
    const std::optional<double> q = toDouble(editSl->text());
    if (!q) return refuse(editSl, QStringLiteral("请正确输入数量！"));
    JthRequest req;
    req.purchase = rdoJh->isChecked();
    // Only a purchase reads the price; a return leaves req.p as JthRequest sets it.
    if (req.purchase) {
        const std::optional<double> p = toDouble(editJj->text());
        if (!p) return refuse(editJj, QStringLiteral("请正确输入进价！"));
        req.p = *p;
    }
    req.spid = SpID;
    req.q = *q;
    req.jhpc = editPcbh->text();
    req.ghs = comGhs->currentText();
    req.ps = editPs->text();
    req.czy = CzyName;
    req.createtime = nowText();
    JthOutcome out;
    try {
        out = saveJth(storeDb(), req);
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    // On NoGoods the dialog stays open with nothing focused. BadQuantity is a saveJth refusal of a
    // quantity that did parse, shown on the quantity box.
    if (out.status == JthOutcome::NoGoods) {
        MsgWarn(QStringLiteral("该商品已不存在，未保存任何记录！"), this);
        return;
    }
    if (out.status == JthOutcome::BadQuantity) return refuse(editSl, QStringLiteral("请正确输入数量！"));
    accept();
}

} // namespace korva::desk
