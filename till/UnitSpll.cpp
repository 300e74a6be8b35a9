/*
 * Lets the operator browse goods by category or by typed search and pick one by double-click.
 * Category clicks and search text each replace the GoodsList model's listing through ShowList. The
 * chosen goods number is kept in m_chosen, and it decides whether closing counts as accepted.
 * TfrmMain::btnSpllClick reads the number back and passes it through the sale screen's own entry
 * routine, as if it had been typed.
 */
#include "UnitSpll.h"
#include "DialogKeys.h"
#include "GoodsList.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Style.h"
#include "UnitMain.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace korva {

TfrmSpll::TfrmSpll(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmSpll");
    setWindowTitle(QStringLiteral("商品浏览"));
    applyTillLook(this);

    Label1 = makeTillLabel(QStringLiteral("商品类别(F3)："), this, "Label1");
    listLb = new QListWidget(this);
    listLb->setObjectName("listLb");
    listLb->setFixedWidth(160);
    Label2 = makeTillLabel(QStringLiteral("输入商品编号/名称(F4)："), this, "Label2");
    editSp = makeTillEdit(this, "editSp");
    // Lets eventFilter see the box's keys, so Enter can be swallowed there.
    editSp->installEventFilter(this);

    // The model and the view's column widths both come from the till column set, so they match.
    spModel = new GoodsList(GoodsColumns::Till, this);
    lvwTb = makeListView(this, "lvwTb", spModel, GoodsList::widths(GoodsColumns::Till));
    lvwTb->header()->setSectionsClickable(false);
    lvwTb->header()->setStretchLastSection(false);
    GoodsList::fitColumns(lvwTb, GoodsColumns::Till);

    Label3 = makeTillLabel(QStringLiteral("提示：双击商品自动增加到销售列表。"), this, "Label3");
    btnClose = makeTillButton(QStringLiteral("关闭(ESC)"), this, "btnClose");

    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(listLb, 1);
    auto* right = new QVBoxLayout;
    auto* search = new QHBoxLayout;
    search->addWidget(Label2);
    search->addWidget(editSp, 1);
    right->addLayout(search);
    right->addWidget(lvwTb, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label3);
    bottom->addStretch();
    bottom->addWidget(btnClose);
    auto* root = new QVBoxLayout(this);
    root->addLayout(body, 1);
    root->addLayout(bottom);
    resize(1000, 560);
    setFixedSize(size());

    onCategoryChosen(listLb, this, [this] { listLbClick(); });
    connect(editSp, &QLineEdit::textChanged, this, [this] { editSpChange(); });
    connect(lvwTb, &QTreeView::doubleClicked, this, [this] { lvwTbDblClick(); });
    connect(btnClose, &QPushButton::clicked, this, &TfrmSpll::btnCloseClick);
    // Returns false, so keys still reach the focused widget after FormShortCut.
    new DialogKeys(this, [this](QObject*, QKeyEvent* ke) {
        FormShortCut(ke->key(), ke->modifiers());
        return false;
    });

    FormCreate();
}

void TfrmSpll::FormCreate()
{
    // Row 0 is the all-categories entry, which listLbClick tests for by row.
    listLb->addItem(kAllCategories);
    try {
        listLb->addItems(goodsCategories(storeDb()));
    } catch (const DbError& e) {
        showDbError(e, this);
    }
}

// The model is cleared first, so a failed setListing shows an empty list rather than the previous
// results.
void TfrmSpll::ShowList(const ListSql& listing)
{
    spModel->clear();
    try {
        spModel->setListing(listing);
    } catch (const DbError& e) {
        showDbError(e, this);
    }
}

void TfrmSpll::listLbClick()
{
    QListWidgetItem* item = listLb->currentItem();
    // Nothing happens unless a current item exists and is actually selected.
    if (!item || !item->isSelected()) return;
    // The first entry stands for every goods, whatever a real category may be called.
    const int row = listLb->row(item);
    ShowList(row == 0 ? goodsAllListing() : goodsOfCategoryListing(item->text()));
}

void TfrmSpll::editSpChange()
{
    const QString t = editSp->text().trimmed();
    if (t != editSp->text()) {
        // Writing the trimmed text back runs this handler again with it.
        editSp->setText(t);
        return;
    }
    // An empty search leaves the last results showing.
    if (t.isEmpty()) return;
    ShowList(goodsTillSearchListing(t));
}

void TfrmSpll::lvwTbDblClick()
{
    const QModelIndexList sel = lvwTb->selectionModel()->selectedRows();
    if (sel.isEmpty()) return;
    const QString id = spModel->spid(sel.first().row());
    if (id.isEmpty()) return; // deleted since the list was read
    // The sale screen enters the goods once this window has closed (TfrmMain::btnSpllClick).
    m_chosen = id;
    btnCloseClick();
}

// Accepted only when a double-click has chosen a goods number; Escape or Close without one
// rejects.
void TfrmSpll::btnCloseClick() { done(m_chosen.isEmpty() ? QDialog::Rejected : QDialog::Accepted); }

bool TfrmSpll::FormShortCut(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Escape: btnCloseClick(); break;
    case Qt::Key_F3: listLb->setFocus(); break;
    case Qt::Key_F4:
        editSp->setFocus();
        // The text is selected, so typing replaces the previous search.
        editSp->selectAll();
        break;
    default: return false;
    }
    return true;
}

bool TfrmSpll::eventFilter(QObject* obj, QEvent* e)
{
    // Enter in the search box does nothing: it neither searches nor adds goods.
    if (obj == editSp && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QDialog::eventFilter(obj, e);
}

void TfrmMain::btnSpllClick()
{
    QString chosen;
    {
        // The inner block destroys the dialog before the number reaches the entry box.
        TfrmSpll dlg(this);
        execModal(&dlg);
        chosen = dlg.chosenId();
    }
    if (chosen.isEmpty()) return;
    // Exactly as though the number had been typed into the entry box and Enter pressed.
    editID->setText(chosen);
    editIDKeyPress();
}

} // namespace korva
