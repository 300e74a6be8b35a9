/*
 * Shows the held orders in a pick list and lets the operator recall one into the sale screen or
 * delete one from the store database. Selecting or double-clicking a row copies its serial number
 * into the input box. The box's text is what both delete and recall act on, and the dialog itself
 * only closes as Accepted or Rejected. TfrmMain::btnQudanClick fills the dialog from
 * listHeldOrders, runs it modally and, when it is accepted, loads the named held order into the
 * sale screen's state. TfrmMain::btnGuadanClick does the reverse, holding the current sale under
 * its serial number.
 */
#include "UnitQudan.h"
#include "Db.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Rights.h"
#include "Style.h"
#include "DialogKeys.h"
#include "TillDialog.h"
#include "TillLists.h"
#include "UnitMain.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korva {

// Builds the input row, the six-column list and the button row, then wires selection, double-click
// and keys. The dialog keeps no data beyond its widgets, so the input box's text is the only
// result a caller reads.
TfrmQudan::TfrmQudan(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmQudan");
    setWindowTitle(QStringLiteral("取单"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    applyTillLook(this);

    auto* col = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lblShow = makeTillLabel(QStringLiteral("请输入流水号："), this, "lblShow");
    editInput = makeTillEdit(this, "editInput");
    top->addWidget(lblShow);
    top->addWidget(editInput, 1);
    col->addLayout(top);

    lvwTb = makePickList(this, "lvwTb",
                         {QStringLiteral("流水号"), QStringLiteral("总金额（元）"), QStringLiteral("会员卡号"),
                          QStringLiteral("会员姓名"), QStringLiteral("操作员"), QStringLiteral("日期时间")});
    // Pixel widths for the six columns in header order; the loop assumes exactly six entries,
    // matching the six header labels above.
    const int widths[] = {150, 100, 100, 100, 90, 180};
    for (int c = 0; c < 6; ++c) lvwTb->header()->resizeSection(c, widths[c]);
    lvwTb->setMinimumSize(740, 300);
    col->addWidget(lvwTb, 1);

    auto* bottom = new QHBoxLayout;
    Label1 = makeTillLabel(QStringLiteral("提示：上下键可选择流水单。"), this, "Label1");
    bottom->addWidget(Label1);
    bottom->addStretch();
    btnOK = makeTillButton(QStringLiteral("确定(ENTER)"), this, "btnOK", true);
    btnCC = makeTillButton(QStringLiteral("取消(ESC)"), this, "btnCC");
    bntDel = makeTillButton(QStringLiteral("删除(DELETE)"), this, "bntDel");
    for (QPushButton* b : {btnOK, btnCC, bntDel}) bottom->addWidget(b);
    col->addLayout(bottom);

    connect(btnOK, &QPushButton::clicked, this, &TfrmQudan::btnOKClick);
    connect(btnCC, &QPushButton::clicked, this, &TfrmQudan::btnCCClick);
    connect(bntDel, &QPushButton::clicked, this, &TfrmQudan::bntDelClick);
    // Only the first selected row feeds the input box; an emptied selection, as after a deletion,
    // leaves the box as it is.
    connect(lvwTb, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> sel = lvwTb->selectedItems();
        if (!sel.isEmpty()) lvwTbSelectItem(sel.first());
    });
    connect(lvwTb, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { lvwTbDblClick(); });
    // keyPress decides per key; true means the key is used up and the focused widget never sees
    // it.
    new DialogKeys(this, [this](QObject* obj, QKeyEvent* ke) { return keyPress(obj, ke); });
}

// Replaces every row with one per held head, in the order given. Column 0 holds the serial number,
// which the selection and delete code match on; the amount column shows ssje rounded to cents.
void TfrmQudan::fill(const QVector<HeldHead>& orders)
{
    lvwTb->clear();
    for (const HeldHead& h : orders)
        new QTreeWidgetItem(lvwTb, {h.conid, numText(roundCents(h.ssje)), h.mberid, h.mbername, h.czy, h.createtime});
}

// Focus goes to the list on every show, so Up and Down pick rows at once.
void TfrmQudan::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TfrmQudan::FormShow() { lvwTb->setFocus(); }

void TfrmQudan::lvwTbSelectItem(QTreeWidgetItem* item)
{
    if (item) editInput->setText(item->text(0));
}

// Copies the first selected row's serial number into the box and accepts, so a double-click
// recalls that order directly.
void TfrmQudan::lvwTbDblClick()
{
    const QList<QTreeWidgetItem*> sel = lvwTb->selectedItems();
    if (sel.isEmpty()) return;
    editInput->setText(sel.first()->text(0));
    btnOKClick();
}

// Closing is all these do; the caller reads editInput afterwards, so an Accepted result with an
// empty box recalls nothing.
void TfrmQudan::btnOKClick() { done(QDialog::Accepted); }
void TfrmQudan::btnCCClick() { done(QDialog::Rejected); }

// The trimmed text is written back, so what the operator sees is exactly what gets deleted. A
// database error is shown and leaves the list unchanged. A false result means no held order had
// that number, and the text is selected for retyping. On success, only the first row whose column
// 0 matches is removed.
void TfrmQudan::bntDelClick()
{
    const QString s = editInput->text().trimmed();
    editInput->setText(s);
    if (s.isEmpty()) {
        MsgWarn(QStringLiteral("请您指定流水号！"), this);
        return;
    }
    bool deleted = false;
    try {
        deleted = deleteHeldOrder(storeDb(), s);
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    if (!deleted) {
        MsgWarn(QStringLiteral("您输入的流水号不存在！"), this);
        editInput->setFocus();
        editInput->selectAll();
        return;
    }
    for (int i = 0; i < lvwTb->topLevelItemCount(); ++i) {
        if (lvwTb->topLevelItem(i)->text(0) == s) {
            // takeTopLevelItem detaches the row from the list, and delete then frees it.
            delete lvwTb->takeTopLevelItem(i);
            break;
        }
    }
    // The list moved its selection onto a neighbour of the removed row; the box is emptied, so no
    // row may show selected either: Enter then recalls nothing, as with no row chosen.
    lvwTb->selectionModel()->clear();
    editInput->clear();
    MsgInfo(QStringLiteral("挂单记录删除成功！"), this);
}

// Up and Down go to the list through keyIntoList, whichever widget has focus. Other keys reach
// FormShortCut first. Enter, Return, Escape and Delete are then reported as used up, so the
// focused widget does not act on them a second time.
bool TfrmQudan::keyPress(QObject* obj, QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) return keyIntoList(lvwTb, obj, e);
    FormShortCut(obj, key);
    // Delete is not typed into the box as well: a refused serial number stays there, selected.
    return key == Qt::Key_Delete || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

void TfrmQudan::FormShortCut(QObject*, int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: btnOKClick(); break;
    case Qt::Key_Escape: btnCCClick(); break;
    case Qt::Key_Delete: bntDelClick(); break;
    default: break;
    }
}

// --- the sale screen's hold and recall ---

void TfrmMain::btnGuadanClick()
{
    // Confirmation is asked only when both the total and the line count are zero; answering no
    // stops the hold.
    if (Zje == 0 && sale->count() == 0
        && !MsgYesNo(QStringLiteral("当前单没有任何内容，您确实要挂一个空单吗？"), this, QStringLiteral("提示")))
        return;
    if (!requireLsdh()) return;
    // The hold record carries the current serial number, both amounts, member, operator, the
    // current time text and the sale lines.
    HoldInput in{CurLsdh, Ysje, Zje, MberID, MberName, CzyName, nowText(), sale->lines()};
    HoldResult r;
    try {
        r = holdOrder(storeDb(), in);
    } catch (const HoldError& e) {
        MsgWarn(e.text(), this);
        return;
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    // Settled means the serial number already belongs to a settled order. lsdhFoundSettled runs
    // before the warning, and GetNextLs is not reached.
    if (r == HoldResult::Settled) {
        lsdhFoundSettled();
        MsgWarn(QStringLiteral("此单已经结账！"), this);
        return;
    }
    MsgInfo(QStringLiteral("挂单成功！"), this);
    GetNextLs();
}

// The held orders are read before the dialog opens, so a database error is shown and the dialog
// never appears. Focus returns to editID whatever the result.
void TfrmMain::btnQudanClick()
{
    TfrmQudan dlg(this);
    try {
        dlg.fill(listHeldOrders(storeDb()));
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    const int result = execModal(&dlg);
    returnFocusTo(editID);
    if (result != QDialog::Accepted) return;
    const QString s = dlg.editInput->text();
    if (s.isEmpty()) return;
    std::optional<HeldOrder> o;
    try {
        o = loadHeldOrder(storeDb(), s);
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    // A number typed by hand may match no held order; an empty optional gives this warning and
    // leaves the sale untouched.
    if (!o) {
        MsgWarn(QStringLiteral("指定的流水单号不存在！"), this);
        return;
    }
    // From here the sale screen's state is overwritten from the held order: serial number, total,
    // member fields, receivable amount and lines.
    CurLsdh = o->head.conid;
    m_lsdhDroppedByClear = CurLsdh; // a clear leaves the recalled order held
    Zje = roundCents(o->head.ssje); // charged in whole cents, whatever the head holds
    ShowGx('2', Zje);
    lblLsdh->setText(CurLsdh);
    MberID = o->head.mberid;
    // A placeholder is shown when the order has no member.
    lblMberID->setText(MberID.isEmpty() ? QStringLiteral("无") : MberID);
    MberName = o->head.mbername;
    Ysje = o->head.ysje;
    lblZje->setText(numText(Zje) + QStringLiteral("元"));
    sale->setLines(o->lines);
}

} // namespace korva
