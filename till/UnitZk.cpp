/*
 * Lets the cashier either set a new unit price for the sale line selected on the main screen or
 * set a new total for the whole order, and writes the result into the main window's sale and
 * total. TfrmMain::btnXgzkClick builds the dialog, sets row, fills both boxes and the line label,
 * then runs it modally; with no row selected it switches to the order mode and disables the line
 * mode. Key presses reach keyPress through DialogKeys, which sends Return/Enter, Escape, F4 and F5
 * to the same handlers as the buttons and radio buttons. When the dialog shows, focus goes to the
 * box of whichever mode is checked.
 */
#include "UnitZk.h"
#include "Db.h"
#include "Discount.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Style.h"
#include "DialogKeys.h"
#include "TillDialog.h"
#include "UnitMain.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace korva {

namespace {

QLineEdit* whiteEdit(QWidget* parent, const char* name)
{
    return makeTillEdit(parent, name);
}

} // namespace

TfrmZk::TfrmZk(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmZk");
    setWindowTitle(QStringLiteral("修改折扣"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    applyTillLook(this);

    auto* col = new QVBoxLayout(this);
    rdoSp = new QRadioButton(QStringLiteral("修改选定商品的折扣(F4)"), this);
    rdoSp->setObjectName("rdoSp");
    col->addWidget(rdoSp);
    auto* sp = new QHBoxLayout;
    Label3 = makeTillLabel(QStringLiteral("折后单价："), this, "Label3");
    editSpJe = whiteEdit(this, "editSpJe");
    Label4 = makeTillLabel(QStringLiteral("元"), this, "Label4");
    sp->addSpacing(20);
    sp->addWidget(Label3);
    sp->addWidget(editSpJe);
    sp->addWidget(Label4);
    sp->addStretch();
    col->addLayout(sp);
    lblSp = makeTillLabel(QString(), this, "lblSp", true);
    col->addWidget(lblSp);

    rdoCon = new QRadioButton(QStringLiteral("修改整单折扣(F5)"), this);
    rdoCon->setObjectName("rdoCon");
    col->addWidget(rdoCon);
    auto* con = new QHBoxLayout;
    Label8 = makeTillLabel(QStringLiteral("折后金额："), this, "Label8");
    editConJe = whiteEdit(this, "editConJe");
    Label9 = makeTillLabel(QStringLiteral("元"), this, "Label9");
    con->addSpacing(20);
    con->addWidget(Label8);
    con->addWidget(editConJe);
    con->addWidget(Label9);
    con->addStretch();
    col->addLayout(con);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = makeTillButton(QStringLiteral("确定(ENTER)"), this, "btnOK", true);
    btnCC = makeTillButton(QStringLiteral("取消(ESC)"), this, "btnCC");
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCC);
    col->addLayout(buttons);
    // The radio buttons never take focus, so typing always lands in a box; modes are switched by
    // mouse or by F4/F5.
    rdoSp->setFocusPolicy(Qt::NoFocus);
    rdoCon->setFocusPolicy(Qt::NoFocus);
    // Line mode is the default; btnXgzkClick switches to order mode before showing the dialog when
    // no line is selected.
    rdoSp->setChecked(true);

    connect(rdoSp, &QRadioButton::clicked, this, &TfrmZk::rdoSpClick);
    connect(rdoCon, &QRadioButton::clicked, this, &TfrmZk::rdoConClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmZk::btnOKClick);
    connect(btnCC, &QPushButton::clicked, this, &TfrmZk::btnCCClick);
    new DialogKeys(this, [this](QObject* obj, QKeyEvent* ke) { return keyPress(obj, ke); });
}

void TfrmZk::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TfrmZk::FormShow()
{
    QLineEdit* box = rdoSp->isChecked() ? editSpJe : editConJe;
    box->setFocus();
    box->selectAll();
}

void TfrmZk::rdoSpClick()
{
    rdoSp->setChecked(true);
    editConJe->setEnabled(false);
    editSpJe->setEnabled(true);
    // btnXgzkClick calls rdoConClick before the dialog is shown, so focus is set here only once
    // visible; otherwise FormShow sets it on show.
    if (isVisible()) editSpJe->setFocus();
    editSpJe->selectAll();
}

void TfrmZk::rdoConClick()
{
    rdoCon->setChecked(true);
    editSpJe->setEnabled(false);
    editConJe->setEnabled(true);
    if (isVisible()) editConJe->setFocus();
    editConJe->selectAll();
}

void TfrmZk::btnOKClick()
{
    const bool line = rdoSp->isChecked();
    const auto p = toDouble(line ? editSpJe->text() : editConJe->text());
    // Empty or non-numeric input keeps the dialog open with a warning, in either mode.
    if (!p) {
        MsgWarn(QStringLiteral("请输入数值！"), this);
        return;
    }
    TfrmMain* m = frmMain;
    if (line) {
        // A row outside the sale list leaves the dialog open without a message.
        if (row < 0 || row >= m->sale->count()) return;
        const SaleLine& l = m->sale->line(row);
        try {
            // Whether the item may be discounted is read from the store database; a database error
            // is shown and the dialog stays open.
            if (!lineDiscountAllowed(storeDb(), l.spid)) {
                MsgWarn(QStringLiteral("指定的商品不允许修改折扣！"), this);
                return;
            }
        } catch (const DbError& e) {
            showDbError(e, this);
            return;
        }
        const bool member = !m->MberID.isEmpty();
        // The box opened with the price being replaced: confirming it unchanged changes nothing.
        if (numText(*p) != numText(replacedPrice(l, member))) {
            const SaleLine d = discountLine(l, *p, member);
            // A price whose amount or total no double can hold (1e308 on three pieces) changes nothing.
            if (!std::isfinite(d.je) || !std::isfinite(m->sale->total() - l.je + d.je)) {
                MsgWarn(QStringLiteral("金额太大，无法计算！"), this);
                return;
            }
            m->sale->replace(row, d);
            m->JisuanZje();
        }
    } else {
        m->Zje = roundCents(*p); // charged in whole cents, as every total
        m->lblZje->setText(numText(m->Zje) + QStringLiteral("元"));
    }
    // Reached also when the price was confirmed unchanged, so the dialog closes as accepted
    // without touching the sale.
    done(QDialog::Accepted);
}

void TfrmZk::btnCCClick() { done(QDialog::Rejected); }

bool TfrmZk::keyPress(QObject*, QKeyEvent* e)
{
    const int key = e->key();
    FormShortCut(key);
    // FormShortCut sees every key, but only Return, Enter and Escape are reported as used up; F4,
    // F5 and the rest still go on to the focused widget.
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

void TfrmZk::FormShortCut(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: btnOKClick(); break;
    case Qt::Key_Escape: btnCCClick(); break;
    case Qt::Key_F4:
        // F4 is ignored when the main screen has no selected row or line mode was disabled because
        // the dialog opened without a row.
        if (frmMain && frmMain->selectedRow() >= 0 && rdoSp->isEnabled()) rdoSpClick();
        break;
    case Qt::Key_F5: rdoConClick(); break;
    default: break;
    }
}

// --- the sale screen's discount key ---

void TfrmMain::btnXgzkClick()
{
    TfrmZk dlg(this);
    dlg.row = selectedRow();
    if (dlg.row >= 0) {
        const SaleLine& l = sale->line(dlg.row);
        dlg.lblSp->setText(QStringLiteral("商品编号：") + l.spid + QStringLiteral("  商品名称：") + l.spmc
                           + QStringLiteral("  数量：") + l.cell(SaleListModel::ColQty));
        // The box opens with the price that would be replaced, for a member or not, so confirming
        // it untouched changes nothing.
        dlg.editSpJe->setText(numText(replacedPrice(l, !MberID.isEmpty())));
    } else {
        dlg.lblSp->setText(QStringLiteral("选中商品：无"));
        dlg.rdoConClick();
        dlg.rdoSp->setEnabled(false);
        dlg.editSpJe->setEnabled(false);
    }
    // The total box is filled in both modes, so F5 can switch to it at any time.
    dlg.editConJe->setText(numText(Zje));
    execModal(&dlg);
    // Focus goes back to the code box whether the dialog was accepted or cancelled.
    returnFocusTo(editID);
}

} // namespace korva
