/*
 * Returns goods from a settled order. The operator finds the order by serial number, ticks lines,
 * and returns them, optionally putting stock back and refunding to the member card. btnFindClick
 * checks the order and records its serial number, member and paid amount. loadLines fills the list
 * and m_lines in the same order, so row i and m_lines[i] are the same line. lvwTbClick recomputes
 * the refund from the ticked rows; btnTuihuoClick sends the ticked lines to returnLines, reports
 * partial or repeated returns, then reloads the lines.
 */
#include "UnitTuihuo.h"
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
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korva {

TfrmTuihuo::TfrmTuihuo(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmTuihuo");
    setWindowTitle(QStringLiteral("退货"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    applyTillLook(this);

    auto* col = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Label1 = makeTillLabel(QStringLiteral("请输入流水号并回车(F4)："), this, "Label1");
    editLs = makeTillEdit(this, "editLs");
    btnFind = makeTillButton(QStringLiteral("查找(&F)"), this, "btnFind");
    top->addWidget(Label1);
    top->addWidget(editLs, 1);
    top->addWidget(btnFind);
    col->addLayout(top);

    lvwTb = makePickList(this, "lvwTb",
                         {QStringLiteral("编号"), QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                          QStringLiteral("单价(元)"), QStringLiteral("数量"), QStringLiteral("折扣(%)"),
                          QStringLiteral("会员价(元)"), QStringLiteral("金额(元)")});
    // Widths for columns 1 to 7; column 0, which carries the tick box, keeps the width
    // makePickList gave it.
    const int widths[] = {110, 120, 90, 60, 70, 90, 90};
    for (int c = 1; c < 8; ++c) lvwTb->header()->resizeSection(c, widths[c - 1]);
    lvwTb->setMinimumSize(760, 300);
    col->addWidget(lvwTb, 1);

    auto* bottom = new QHBoxLayout;
    Label2 = makeTillLabel(QStringLiteral("退款总金额："), this, "Label2");
    lblTuikuan = makeTillLabel(QStringLiteral("0元"), this, "lblTuikuan", true);
    chkKc = new QCheckBox(QStringLiteral("退货商品库存自动调整(F7)"), this);
    chkKc->setObjectName("chkKc");
    // Stock adjustment starts ticked; the card refund stays disabled until FormCreate and
    // btnFindClick find an order with a member.
    chkKc->setChecked(true);
    chkCz = new QCheckBox(QStringLiteral("将金额退到会员卡内(F8)"), this);
    chkCz->setObjectName("chkCz");
    btnTuihuo = makeTillButton(QStringLiteral("退货(F5)"), this, "btnTuihuo", true);
    btnClose = makeTillButton(QStringLiteral("关闭(ESC)"), this, "btnClose");
    bottom->addWidget(Label2);
    bottom->addWidget(lblTuikuan);
    bottom->addSpacing(20);
    bottom->addWidget(chkKc);
    bottom->addWidget(chkCz);
    bottom->addStretch();
    bottom->addWidget(btnTuihuo);
    bottom->addWidget(btnClose);
    col->addLayout(bottom);

    connect(btnFind, &QPushButton::clicked, this, &TfrmTuihuo::btnFindClick);
    connect(btnTuihuo, &QPushButton::clicked, this, &TfrmTuihuo::btnTuihuoClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmTuihuo::btnCloseClick);
    connect(lvwTb, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem*, int) { lvwTbClick(); });
    // A tick changed by any means (mouse, the list's own space-bar toggle, Enter) counts at once.
    connect(lvwTb, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int) { lvwTbClick(); });
    // keyPress returns true for keys the dialog uses up.
    new DialogKeys(this, [this](QObject* obj, QKeyEvent* ke) { return keyPress(obj, ke); });
    FormCreate();
}

// Resets the refund, serial number and member; m_ssje and m_lines are first set by a find.
void TfrmTuihuo::FormCreate()
{
    Tkje = 0;
    ThLsdh.clear();
    ThMberID.clear();
    chkCz->setEnabled(false);
}

// The list is cleared only once the order exists, so a mistyped number keeps the previous order on
// screen. ThLsdh, ThMberID and m_ssje are set only for a settled order.
void TfrmTuihuo::btnFindClick()
{
    const QString s = editLs->text().trimmed();
    editLs->setText(s);
    if (s.isEmpty()) {
        MsgWarn(QStringLiteral("请输入流水号！"), this);
        editLs->setFocus();
        return;
    }
    try {
        const std::optional<ReturnHead> h = findReturnOrder(storeDb(), s);
        if (!h) {
            MsgWarn(QStringLiteral("您输入的流水号不存在！"), this);
            editLs->setFocus();
            editLs->selectAll();
            return;
        }
        // Blocked so that clearing and refilling do not send itemChanged into lvwTbClick row by
        // row.
        const QSignalBlocker block(lvwTb);
        lvwTb->clear();
        m_lines.clear();
        if (!h->settled) {
            MsgWarn(QStringLiteral("您输入的流水号尚未结账！"), this);
            return;
        }
        ThMberID = h->mberid;
        // A card refund needs a member; without one the box is unticked and disabled.
        if (!ThMberID.isEmpty()) {
            chkCz->setEnabled(true);
        } else {
            chkCz->setChecked(false);
            chkCz->setEnabled(false);
        }
        ThLsdh = h->conid;
        m_ssje = h->ssje;
        loadLines();
    } catch (const DbError& e) {
        showDbError(e, this);
    }
}

void TfrmTuihuo::loadLines()
{
    // Keeps itemChanged, and so lvwTbClick, from firing while rows are rebuilt; returnableLines
    // may throw, and each caller catches that.
    const QSignalBlocker block(lvwTb);
    lvwTb->clear();
    m_lines = returnableLines(storeDb(), ThLsdh);
    for (const ReturnLine& l : m_lines) {
        auto* item = new QTreeWidgetItem({QString::number(l.id), l.spid, l.spmc, numText(l.dj), numText(l.sl),
                                          numText(l.zk), numText(l.hyj), numText(l.je)});
        // Rows can be ticked and selected but not edited.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        lvwTb->addTopLevelItem(item);
    }
}

void TfrmTuihuo::lvwTbClick()
{
    double ticked = 0;
    for (int i = 0; i < lvwTb->topLevelItemCount() && i < m_lines.size(); ++i)
        if (lvwTb->topLevelItem(i)->checkState(0) == Qt::Checked) ticked += m_lines.at(i).je;
    Tkje = refundFor(ticked, m_ssje);
    lblTuikuan->setText(numText(Tkje) + QStringLiteral("元"));
}

// Enter on the list toggles the current row's tick, provided that row is selected.
void TfrmTuihuo::lvwTbKeyPress()
{
    QTreeWidgetItem* item = lvwTb->currentItem();
    if (!item || !item->isSelected()) return;
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    lvwTbClick();
}

void TfrmTuihuo::btnTuihuoClick()
{
    if (ThLsdh.isEmpty()) {
        MsgWarn(QStringLiteral("请先查询流水号！"), this);
        return;
    }
    // The lines ticked now, whatever the label showed.
    ReturnRequest req;
    // The same row-to-m_lines index pairing as in lvwTbClick.
    for (int i = 0; i < lvwTb->topLevelItemCount() && i < m_lines.size(); ++i)
        if (lvwTb->topLevelItem(i)->checkState(0) == Qt::Checked) req.lines.append(m_lines.at(i));
    if (req.lines.isEmpty()) {
        MsgWarn(QStringLiteral("您没有指定任何商品！"), this);
        return;
    }
    req.conid = ThLsdh;
    req.mberid = ThMberID;
    req.toStock = chkKc->isChecked();
    req.toCard = chkCz->isChecked();
    req.czy = CzyName;
    req.createtime = nowText();

    ReturnOutcome out;
    bool failed = false;
    try {
        out = returnLines(storeDb(), req);
    } catch (const DbError& e) {
        showDbError(e, this);
        failed = true;
    }
    // NoOrder and NoMember return before the reload. After a database error no outcome message is
    // shown, but the lines are still reloaded below.
    if (!failed) {
        if (out.status == ReturnOutcome::NoOrder) {
            MsgWarn(QStringLiteral("流水号不存在！"), this);
            return;
        }
        if (out.status == ReturnOutcome::NoMember) {
            MsgWarn(QStringLiteral("会员不存在！"), this);
            return;
        }
        // returned holds the lines actually returned: empty means every ticked line was already
        // returned, fewer means some were, and refund is the amount actually refunded.
        if (out.returned.isEmpty())
            MsgWarn(QStringLiteral("所选商品已经退货，未重复退款！"), this);
        else if (out.returned.size() < req.lines.size())
            MsgWarn(QStringLiteral("部分所选商品已经退货，本次只退款%1元！").arg(numText(out.refund)), this);
    }
    // The list always shows what is still on the order, so a second press cannot refund twice.
    try {
        // ssje is re-read, so refundFor works from the order's current paid amount.
        if (const auto h = findReturnOrder(storeDb(), ThLsdh)) m_ssje = h->ssje;
        loadLines();
    } catch (const DbError& e) {
        showDbError(e, this);
        // On failure the list is emptied, so no stale ticks can be sent again.
        const QSignalBlocker block(lvwTb);
        lvwTb->clear();
        m_lines.clear();
    }
    // Recomputes the label from the reloaded rows, which all start unticked.
    lvwTbClick();
}

void TfrmTuihuo::btnCloseClick() { done(QDialog::Rejected); }

// Arrows, then shortcuts, then Enter. Enter searches in the number box and toggles a tick in the
// list. Elsewhere Enter is still used up, so it never reaches the default button.
bool TfrmTuihuo::keyPress(QObject* obj, QKeyEvent* ke)
{
    const int key = ke->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) return keyIntoList(lvwTb, obj, ke);
    if (FormShortCut(obj, key)) return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (obj == editLs) {
            btnFindClick();
            return true;
        }
        if (obj == lvwTb) {
            lvwTbKeyPress();
            return true;
        }
        return true; // Enter never closes the dialog
    }
    return false;
}

// Returns true only for Escape. F4, F5, F7 and F8 act here, but keyPress then goes on with the key
// and does not use it up.
bool TfrmTuihuo::FormShortCut(QObject*, int key)
{
    switch (key) {
    case Qt::Key_Escape: btnCloseClick(); return true;
    case Qt::Key_F4:
        editLs->setFocus();
        editLs->selectAll();
        break;
    case Qt::Key_F5: btnTuihuoClick(); break;
    case Qt::Key_F7: chkKc->setChecked(!chkKc->isChecked()); break;
    case Qt::Key_F8: chkCz->setChecked(!chkCz->isChecked()); break;
    default: break;
    }
    return false;
}

// --- the sale screen's return key ---

void TfrmMain::btnTuihuoClick()
{
    // Nothing is read back from the dialog; focus then returns to the entry box.
    TfrmTuihuo dlg(this);
    execModal(&dlg);
    returnFocusTo(editID);
}

} // namespace korva
