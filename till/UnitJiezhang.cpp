/*
 * The checkout dialog. It has cash, bank-card and stored-value boxes under the total due and shows
 * the change as the boxes are typed in. An event filter on the three boxes clears or restores
 * their "0" on focus and sends Enter and the function keys to the step handlers. Settling trims
 * the boxes, parses and checks the amounts, and only then draws a serial number through the main
 * window. It builds a CheckoutOrder from the main window's sale and settles it; on success it
 * prints receipts and starts the next order. TfrmMain::btnJiezhangClick opens the dialog, hiding
 * the stored-value row when no member is set.
 */
#include "UnitJiezhang.h"
#include "Checkout.h"
#include "Db.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Receipt.h"
#include "Rights.h"
#include "Style.h"
#include "Sysinfo.h"
#include "TillDialog.h"
#include "UnitGL.h"
#include "UnitMain.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace korva {

namespace {

// The window's texts and boxes are all in the large face.
QLabel* makeLabel(const QString& text, QWidget* parent, const char* name, bool red = false)
{
    // Every label is in size 29; red is used for the total and the change.
    return makeTillText(text, parent, name, red, 29);
}

QLineEdit* makeBox(QWidget* parent, const char* name)
{
    QLineEdit* e = makeTillEdit(parent, name);
    // Each box starts at "0", so a box left alone counts as no payment.
    e->setText(QStringLiteral("0"));
    e->setFont(songFont(29));
    return e;
}

// Blanks and control characters at both ends removed.
QString trimBox(const QString& s)
{
    // Characters up to 0x20 count as blanks, so " 12.5\t" gives "12.5".
    int b = 0, e = int(s.size());
    while (b < e && s.at(b).unicode() <= 0x20) ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20) --e;
    return s.mid(b, e - b);
}

} // namespace

TfrmJiezhang::TfrmJiezhang(QWidget* owner) : QDialog(owner)
{
    setObjectName("frmJiezhang");
    setWindowTitle(QStringLiteral("结账"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(460, 297);
    applyTillLook(this);
    setFont(songFont(29));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(6);
    Label7 = makeLabel(QStringLiteral("应付总金额："), this, "Label7");
    lblZje = makeLabel(QStringLiteral("0元"), this, "lblZje", true);
    grid->addWidget(Label7, 0, 0);
    grid->addWidget(lblZje, 0, 1, 1, 2);
    Label1 = makeLabel(QStringLiteral("现金付款(F2)："), this, "Label1");
    editXj = makeBox(this, "editXj");
    Label2 = makeLabel(QStringLiteral("元"), this, "Label2");
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(editXj, 1, 1);
    grid->addWidget(Label2, 1, 2);
    lblYl = makeLabel(QStringLiteral("银联付款(F3)："), this, "lblYl");
    editYl = makeBox(this, "editYl");
    lblYlyuan = makeLabel(QStringLiteral("元"), this, "lblYlyuan");
    grid->addWidget(lblYl, 2, 0);
    grid->addWidget(editYl, 2, 1);
    grid->addWidget(lblYlyuan, 2, 2);
    lblCz = makeLabel(QStringLiteral("储值付款(F4)："), this, "lblCz");
    editCz = makeBox(this, "editCz");
    lblCzyuan = makeLabel(QStringLiteral("元"), this, "lblCzyuan");
    grid->addWidget(lblCz, 3, 0);
    grid->addWidget(editCz, 3, 1);
    grid->addWidget(lblCzyuan, 3, 2);
    Label8 = makeLabel(QStringLiteral("找零："), this, "Label8");
    lblZl = makeLabel(QString(), this, "lblZl", true);
    grid->addWidget(Label8, 4, 0);
    grid->addWidget(lblZl, 4, 1, 1, 2);

    btnJiezhang = makeTillButton(QStringLiteral("结账(F5)"), this, "btnJiezhang", true);
    btnCC = makeTillButton(QStringLiteral("取消(ESC)"), this, "btnCC");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnJiezhang);
    buttons->addWidget(btnCC);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 10, 14, 10);
    root->addLayout(grid);
    root->addStretch();
    root->addLayout(buttons);

    setTabOrder(editXj, editYl);
    setTabOrder(editYl, editCz);
    // The filter gives the boxes their focus and key handling.
    for (QLineEdit* box : {editXj, editYl, editCz}) box->installEventFilter(this);
    connect(editXj, &QLineEdit::textChanged, this, [this] { editXjChange(); });
    connect(editYl, &QLineEdit::textChanged, this, [this] { editYlChange(); });
    connect(editCz, &QLineEdit::textChanged, this, [this] { editCzChange(); });
    connect(btnJiezhang, &QPushButton::clicked, this, &TfrmJiezhang::btnJiezhangClick);
    connect(btnCC, &QPushButton::clicked, this, &TfrmJiezhang::btnCCClick);
    FormCreate();
}

void TfrmJiezhang::FormCreate()
{
    // A hidden box keeps its "0", so it still counts in the sums as zero.
    if (!UseYl) {
        lblYl->hide();
        editYl->hide();
        lblYlyuan->hide();
    }
}

void TfrmJiezhang::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The dialog opens in the cash box, whose "0" goes at once.
    editXj->setFocus();
    editXjEnter();
}

void TfrmJiezhang::boxEnter(QLineEdit* box)
{
    // Only the exact text "0" is cleared; "0.00" stays as typed.
    if (box->text() == QLatin1String("0")) box->clear();
}

void TfrmJiezhang::boxExit(QLineEdit* box)
{
    // A box left empty gets its "0" back.
    if (box->text().isEmpty()) box->setText(QStringLiteral("0"));
}

void TfrmJiezhang::editXjChange()
{
    const double zje = frmMain ? frmMain->Zje : 0;
    double sum = 0;
    // All three boxes are added, hidden ones too; an empty box (one being typed into) counts as 0,
    // and any box that is not a number blanks the change instead of showing a wrong one.
    for (QLineEdit* box : {editXj, editYl, editCz}) {
        if (box->text().isEmpty()) continue;
        const auto v = toDouble(box->text());
        if (!v) {
            lblZl->clear();
            return;
        }
        sum += *v;
    }
    if (!std::isfinite(sum)) { // boxes too large to add up
        lblZl->clear();
        return;
    }
    const double change = changeOf(sum, zje);
    lblZl->setText(numText(change) + QStringLiteral("元"));
    if (!frmMain) return;
    // The display gets code '4' with the change when there is change, and otherwise code '2' with
    // the total.
    if (change > 0)
        frmMain->ShowGx('4', change);
    else
        frmMain->ShowGx('2', zje);
}

bool TfrmJiezhang::FormShortCut(int key)
{
    auto focusBox = [](QLineEdit* box) {
        // A hidden box is not focused, but the key still counts as used.
        if (box->isHidden()) return;
        box->setFocus();
        box->selectAll();
    };
    switch (key) {
    case Qt::Key_Escape: btnCCClick(); return true;
    case Qt::Key_F2: focusBox(editXj); return true;
    case Qt::Key_F3: focusBox(editYl); return true;
    case Qt::Key_F4: focusBox(editCz); return true;
    case Qt::Key_F5: btnJiezhangClick(); return true;
    default: return false;
    }
}

void TfrmJiezhang::editXjKeyPress()
{
    // Enter moves to the next visible box and settles from the last one.
    if (!editYl->isHidden()) {
        editYl->setFocus();
    } else if (!editCz->isHidden()) {
        editCz->setFocus();
    } else {
        btnJiezhangClick();
    }
}

void TfrmJiezhang::editYlKeyPress()
{
    if (!editCz->isHidden())
        editCz->setFocus();
    else
        btnJiezhangClick();
}

void TfrmJiezhang::editCzKeyPress() { btnJiezhangClick(); }

bool TfrmJiezhang::eventFilter(QObject* obj, QEvent* e)
{
    auto* box = qobject_cast<QLineEdit*>(obj);
    // Only the line edits are handled here; every other object goes to QDialog.
    if (!box) return QDialog::eventFilter(obj, e);
    switch (e->type()) {
    case QEvent::FocusIn: boxEnter(box); break;
    case QEvent::FocusOut: boxExit(box); break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (box == editXj) editXjKeyPress();
            else if (box == editYl) editYlKeyPress();
            else editCzKeyPress();
            // Used up here so that Enter never reaches the dialog's default-button handling.
            return true;
        }
        if (FormShortCut(key)) return true;
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(obj, e);
}

void TfrmJiezhang::keyPressEvent(QKeyEvent* e)
{
    if (FormShortCut(e->key())) return;
    // Enter outside the boxes is dropped, because QDialog::keyPressEvent would press the default
    // button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return; // no default button
    QDialog::keyPressEvent(e);
}

void TfrmJiezhang::btnCCClick() { reject(); }

void TfrmJiezhang::btnJiezhangClick()
{
    // Without the main window there is no order to settle.
    if (!frmMain) return;
    double amounts[3] = {0, 0, 0};
    QLineEdit* boxes[3] = {editXj, editYl, editCz};
    for (QLineEdit* box : boxes) {
        const QString t = trimBox(box->text());
        // Writing back the trimmed text also fires textChanged, which updates the change.
        box->setText(t.isEmpty() ? QStringLiteral("0") : t);
    }
    for (int i = 0; i < 3; ++i) {
        const auto v = paymentAmount(boxes[i]->text());
        // The first box that fails to parse stops everything with one warning.
        if (!v) {
            MsgWarn(QStringLiteral("输入的金额必须是数值！"), this, QStringLiteral("提示"));
            return;
        }
        amounts[i] = *v;
    }
    // Refused before a serial number is drawn; the settlement holds to the same rule.
    if (const auto refused = paymentRefusal(amounts[0], amounts[1], amounts[2], frmMain->Zje)) {
        MsgWarn(refused->message, this, refused->caption);
        return;
    }
    if (!paymentCovers(amounts[0], amounts[1], amounts[2], frmMain->Zje)) {
        MsgWarn(QStringLiteral("付款不足！"), this, QStringLiteral("提示"));
        return;
    }
    // The serial number is drawn only after all the payment checks; if it cannot be drawn, the
    // dialog stays open.
    if (!frmMain->requireLsdh()) return;

    CheckoutOrder order;
    order.lsdh = frmMain->CurLsdh;
    order.lines = frmMain->sale->lines();
    order.mberId = frmMain->MberID;
    order.mberName = frmMain->MberName;
    order.zje = frmMain->Zje;
    order.ysje = frmMain->Ysje;
    order.cash = amounts[0];
    order.card = amounts[1];
    order.stored = amounts[2];
    order.czy = CzyName;
    order.jfYuan = JfYuan;
    CheckoutResult result;
    try {
        // Read inside the try, so its data error is shown the same way as one from the settlement.
        order.kcbz = GetSysinfo("kcbz");
        result = settleOrder(storeDb(), order);
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    if (!result.ok()) {
        // An order found already settled is reported to the main window before the message.
        if (result.status == CheckoutStatus::AlreadySettled) frmMain->lsdhFoundSettled();
        MsgWarn(result.message, this, result.caption);
        return;
    }

    // Settled and committed: the receipt and the next order follow whatever the printer does.
    frmMain->LastLsdh = frmMain->CurLsdh;
    // Receipts print only when printing is on and at least one copy is set; the settlement stands
    // whatever printing does.
    if (UsePrint && Dyfs > 0) PrintXp(frmMain->CurLsdh, Dyfs);
    frmMain->GetNextLs();
    accept();
}

void TfrmMain::btnJiezhangClick()
{
    // The question is asked only when the total is 0 and there are no lines; lines with a zero
    // total go straight to the dialog.
    if (Zje == 0 && sale->count() == 0
        && !MsgYesNo(QStringLiteral("当前单没有任何内容，您确实要结账吗？"), this, QStringLiteral("提示")))
        return;
    TfrmJiezhang dlg(this);
    dlg.lblZje->setText(numText(Zje) + QStringLiteral("元"));
    // With no member, the stored-value box is hidden; it keeps "0", so its amount settles as 0.
    if (MberID.isEmpty()) {
        dlg.lblCz->hide();
        dlg.editCz->hide();
        dlg.lblCzyuan->hide();
    }
    ShowGx('3', Zje);
    execModal(&dlg);
    // The focus goes back to the goods box whether the dialog was settled or cancelled.
    returnFocusTo(editID);
}

} // namespace korva
