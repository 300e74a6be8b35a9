/*
 * Builds and runs the dialog that records one stock change for one goods code. The constructor
 * lays out the fields, binds F5 to saving and the cancel button to reject, and then resets the
 * date and reason through FormCreate. When focus leaves the code box, the goods is looked up and
 * its name is shown. btnOKClick checks the typed date, the code, the goods and the quantity, then
 * hands a YdRequest to saveYd. It accepts only when that save reports no refusal and throws no
 * database error.
 */
#include "backoffice/stock/UnitAddYd.h"
#include "backoffice/DeskDialogs.h"
#include "backoffice/stock/StockLogic.h"

#include "DateBox.h"
#include "DialogKeys.h"
#include "Db.h"
#include "Numbers.h"
#include "Prompt.h"
#include "backoffice/goods/GoodsData.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva::desk {

TfrmAddYd::TfrmAddYd(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAddYd");
    setWindowTitle(QStringLiteral("增加库存异动"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* col = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    editID = namedEdit(this, "editID");
    editID->setMinimumWidth(280);
    form->addRow(QStringLiteral("商品编号："), editID);
    editSpmc = namedEdit(this, "editSpmc");
    editSpmc->setReadOnly(true);
    editSpmc->setFocusPolicy(Qt::ClickFocus);
    form->addRow(QStringLiteral("商品名称："), editSpmc);
    editYdsl = namedEdit(this, "editYdsl");
    form->addRow(QStringLiteral("异动数量："), editYdsl);
    comYdyy = new QComboBox(this);
    comYdyy->setObjectName("comYdyy");
    comYdyy->setEditable(true);
    comYdyy->setInsertPolicy(QComboBox::NoInsert);
    // The combo is editable with NoInsert, so a reason typed by hand is kept as the current text
    // but is never added to the list.
    comYdyy->addItems({QStringLiteral("损坏"), QStringLiteral("赠送"), QStringLiteral("自用"), QStringLiteral("退货"),
                       QStringLiteral("其他")});
    form->addRow(QStringLiteral("异动原因："), comYdyy);
    dtYd = new QDateEdit(this);
    dtYd->setObjectName("dtYd");
    dtYd->setCalendarPopup(true);
    dtYd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    takeTypedDates(dtYd);
    form->addRow(QStringLiteral("日    期："), dtYd);
    memPs = new QPlainTextEdit(this);
    memPs->setObjectName("memPs");
    memPs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memPs->setTabChangesFocus(true);
    memPs->setFixedHeight(80);
    form->addRow(QStringLiteral("备    注："), memPs);
    col->addLayout(form);

    Label7 = new QLabel(QStringLiteral("提示：异动增加后将自动从库存扣除异动数量。"), this);
    Label7->setObjectName("Label7");
    col->addWidget(Label7);

    // Enter is bound to nothing here: F5 saves, Esc cancels.
    auto* buttons = okCancelRow(this, btnOK, btnCC, QStringLiteral("确定(F5)"), QStringLiteral("取消(ESC)"), EnterOk::None);
    col->addLayout(buttons);
    // With SetFixedSize the dialog takes its layout's size hint and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The filter lets a focus-out on the code box fill the read-only name box.
    editID->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this, &TfrmAddYd::btnOKClick);
    connect(btnCC, &QPushButton::clicked, this, &QDialog::reject);
    // The handler saves and answers true only for F5 with neither Ctrl nor Alt held; Shift+F5
    // still saves, and every other key gets false.
    new DialogKeys(this, [this](QObject*, QKeyEvent* k) {
        if (k->key() != Qt::Key_F5 || k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        btnOKClick();
        return true;
    });
    FormCreate();
}

// Sets today's date and clears the reason: index -1 picks no list entry, and the empty edit text
// removes what the editable combo would show.
void TfrmAddYd::FormCreate()
{
    dtYd->setDate(QDate::currentDate());
    comYdyy->setCurrentIndex(-1);
    comYdyy->setEditText(QString());
}

bool TfrmAddYd::eventFilter(QObject* obj, QEvent* e)
{
    // The event is always passed on to QDialog, so the focus change itself goes ahead as usual.
    if (obj == editID && e->type() == QEvent::FocusOut) editIDExit();
    return QDialog::eventFilter(obj, e);
}

void TfrmAddYd::editIDExit()
{
    // The trimmed code is written back into the box. On an empty code, or on a code with no goods,
    // the name box keeps whatever it held before.
    editID->setText(editID->text().trimmed());
    if (editID->text().isEmpty()) return;
    try {
        if (const std::optional<GoodsRecord> g = loadGoods(storeDb(), editID->text())) editSpmc->setText(g->spmc);
    } catch (const DbError& e) {
        showDbError(e, this);
    }
}

void TfrmAddYd::btnOKClick()
{
    // When the typed date is not taken, the save stops here without a warning of its own.
    if (!typedDateTaken(dtYd)) return;
    editID->setText(editID->text().trimmed());
    if (editID->text().isEmpty()) {
        MsgWarn(QStringLiteral("商品编号不能为空！"), this);
        editID->setFocus();
        return;
    }
    // The same warning serves the check below and a NoGoods answer from saveYd, so both cases
    // focus and select the code.
    const auto noGoods = [this] {
        MsgWarn(QStringLiteral("您输入的商品编号不存在！"), this);
        editID->setFocus();
        editID->selectAll();
    };
    try {
        if (!loadGoods(storeDb(), editID->text())) return noGoods();
        const std::optional<double> q = toDouble(editYdsl->text());
        const auto badQuantity = [this] {
            MsgWarn(QStringLiteral("异动数量输入错误！"), this);
            editYdsl->setFocus();
            editYdsl->selectAll();
        };
        if (!q) return badQuantity();
        YdRequest req;
        req.spid = editID->text();
        req.q = *q;
        req.yy = comYdyy->currentText();
        req.ydrq = dtYd->date();
        req.ps = memPs->toPlainText();
        const YdOutcome out = saveYd(storeDb(), req);
        if (out.status == YdOutcome::NoGoods) return noGoods();
        if (out.status == YdOutcome::BadQuantity) return badQuantity();
        // The saved goods name is shown just before the dialog is accepted.
        editSpmc->setText(out.spname);
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    accept();
}

} // namespace korva::desk
