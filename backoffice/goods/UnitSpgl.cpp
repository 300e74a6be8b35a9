/*
 * Builds the goods management window, a five-tab widget holding goods and categories, three stock
 * pages, and suppliers. Every goods listing passes through ShowSpList; with remember set it stores
 * the listing in SpListSql and clears the sort marks. A header click re-runs that stored listing
 * with an order clause appended and remember off, and marks the clicked column's caption with the
 * direction. The search and goods dialogs receive this window, and the advanced search hands its
 * listing to ShowSpList. Tabs 1 to 4 are checked against a right from kTabRight each time they are
 * entered and load their data only then.
 */
#include "backoffice/goods/UnitSpgl.h"
#include "backoffice/ExcelExport.h"
#include "backoffice/goods/GoodsData.h"
#include "backoffice/goods/UnitAEGhs.h"
#include "backoffice/goods/UnitAESp.h"
#include "backoffice/goods/UnitAdvSch.h"
#include "backoffice/goods/UnitSpdz.h"
#include "backoffice/stock/StockPages.h"
#include "Prompt.h"
#include "Rights.h"
#include "Style.h"
#include "UnitInputStr.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace korva::desk {

namespace {

const QString kAllLb = QStringLiteral("所有类别");
const QString kSortDown = QStringLiteral(" ↑"); // descending
const QString kSortUp = QStringLiteral(" ↓");   // ascending
constexpr int kSortableColumns = 14;           // the remarks column has no sort

// Rights tested when a tab is activated (tab 0 needs none).
constexpr int kTabRight[] = {0, 4, 5, 6, 7};

// Creates a named button with autoDefault off; every button of this window is made here.
QPushButton* button(const QString& text, QWidget* parent, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// A tab's 32x32 picture: a coloured tile with the tab's first character.
QIcon tabIcon(const QColor& colour, const QString& glyph)
{
    QPixmap pm(32, 32);
    // The transparent fill keeps the corners outside the rounded tile clear.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(130));
    // The 1.5 inset with a 29 wide rect keeps the antialiased border inside the 32 by 32 pixmap.
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
    p.setPen(Qt::white);
    p.setFont(songFont(18, true));
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

} // namespace

TfrmSpgl::TfrmSpgl(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmSpgl");
    setWindowTitle(QStringLiteral("商品管理"));
    setFont(songFont());

    pageSp = new QTabWidget(this);
    pageSp->setObjectName("pageSp");
    // Matches the 32 by 32 pixmaps made by tabIcon, so the icons are shown at their own size.
    pageSp->setIconSize(QSize(32, 32));
    {
        QFont f = pageSp->tabBar()->font();
        f.setBold(true);
        pageSp->tabBar()->setFont(f);
    }
    // One icon per tab, in the order the tabs are added below: imgPageSp[i] goes to tab i.
    imgPageSp = {tabIcon(QColor(0x2e, 0x7d, 0x32), QStringLiteral("商")),
                 tabIcon(QColor(0x15, 0x65, 0xc0), QStringLiteral("进")),
                 tabIcon(QColor(0x6a, 0x1b, 0x9a), QStringLiteral("盘")),
                 tabIcon(QColor(0xc6, 0x28, 0x28), QStringLiteral("异")),
                 tabIcon(QColor(0xef, 0x6c, 0x00), QStringLiteral("供"))};

    // ---- tab 0: categories and goods
    tabSpxx = new QWidget;
    tabSpxx->setObjectName("tabSpxx");
    grpLb = new QGroupBox(QStringLiteral("商品类别"), tabSpxx);
    grpLb->setObjectName("grpLb");
    grpLb->setFixedWidth(165);
    listLb = new QListWidget(grpLb);
    listLb->setObjectName("listLb");
    btnAddLb = button(QStringLiteral("添加(&T)"), grpLb, "btnAddLb");
    btnDelLb = button(QStringLiteral("删除(&G)"), grpLb, "btnDelLb");
    {
        auto* lbButtons = new QHBoxLayout;
        lbButtons->addWidget(btnAddLb);
        lbButtons->addWidget(btnDelLb);
        auto* v = new QVBoxLayout(grpLb);
        v->addWidget(listLb, 1);
        v->addLayout(lbButtons);
    }

    grpSp = new QGroupBox(QStringLiteral("商品信息"), tabSpxx);
    grpSp->setObjectName("grpSp");
    Label1 = new QLabel(QStringLiteral("商品编号/货号/名称："), grpSp);
    Label1->setObjectName("Label1");
    editSp = new QLineEdit(grpSp);
    editSp->setObjectName("editSp");
    editSp->setMinimumWidth(180);
    btnFind = button(QStringLiteral("查询(&F)"), grpSp, "btnFind");
    btnAdvFind = button(QStringLiteral("高级查询(&V)"), grpSp, "btnAdvFind");
    btnSpExcel = button(QStringLiteral("导出为Excel"), grpSp, "btnSpExcel");
    spModel = new GoodsList(GoodsColumns::Desk, this);
    // Column widths come from GoodsList for the Desk column set; with last-section stretching off,
    // fitColumns then sets the final sizes.
    lvwSp = makeListView(grpSp, "lvwSp", spModel, GoodsList::widths(GoodsColumns::Desk));
    // Clickable sections feed lvwSpColumnClick, which does the sorting.
    lvwSp->header()->setSectionsClickable(true);
    lvwSp->header()->setStretchLastSection(false);
    GoodsList::fitColumns(lvwSp, GoodsColumns::Desk);
    // The custom policy lets the lambda below set the menu items from the current selection before
    // the menu pops up.
    lvwSp->setContextMenuPolicy(Qt::CustomContextMenu);
    btnAdd = button(QStringLiteral("添加商品(&A)"), grpSp, "btnAdd");
    btnEdit = button(QStringLiteral("修改选中(&E)"), grpSp, "btnEdit");
    btnDel = button(QStringLiteral("删除选中(&D)"), grpSp, "btnDel");
    btnJth = button(QStringLiteral("进/退货(&K)"), grpSp, "btnJth");
    {
        auto* search = new QHBoxLayout;
        search->addWidget(Label1);
        search->addWidget(editSp);
        search->addWidget(btnFind);
        search->addWidget(btnAdvFind);
        search->addWidget(btnSpExcel);
        search->addStretch(1);
        auto* actions = new QHBoxLayout;
        actions->addWidget(btnAdd);
        actions->addWidget(btnEdit);
        actions->addWidget(btnDel);
        actions->addWidget(btnJth);
        actions->addStretch(1);
        auto* v = new QVBoxLayout(grpSp);
        v->addLayout(search);
        v->addWidget(lvwSp, 1);
        v->addLayout(actions);
    }
    {
        auto* h = new QHBoxLayout(tabSpxx);
        h->addWidget(grpLb);
        h->addWidget(grpSp, 1);
    }
    popLeft = new QMenu(this);
    popLeft->setObjectName("popLeft");
    mnuJth = popLeft->addAction(QStringLiteral("商品进退货(&G)"));
    mnuJth->setObjectName("mnuJth");
    mnuSetZk = popLeft->addAction(QStringLiteral("根据购买的数量设置折扣(&S)"));
    mnuSetZk->setObjectName("mnuSetZk");
    // Both items start disabled, and popLeftPopup sets them from the selection each time the menu
    // opens.
    mnuJth->setEnabled(false);
    mnuSetZk->setEnabled(false);

    // ---- tabs 1 to 3: the stock pages
    const auto holder = [](const char* name, QWidget* page) {
        auto* w = new QWidget;
        w->setObjectName(name);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(page);
        return w;
    };
    // The stock pages are built now but load only through activate(), once their tab is entered
    // and the right is granted.
    jthPage = new JthPage(this);
    pdPage = new PdPage(this);
    ydPage = new YdPage(this);
    tabJthjl = holder("tabJthjl", jthPage);
    tabKcpd = holder("tabKcpd", pdPage);
    tabKcyd = holder("tabKcyd", ydPage);

    // ---- tab 4: suppliers
    tabGhsgl = new QWidget;
    tabGhsgl->setObjectName("tabGhsgl");
    ghsModel = new RowListModel({QStringLiteral("供货商名称"), QStringLiteral("联系人"), QStringLiteral("联系电话"),
                                 QStringLiteral("电子邮件"), QStringLiteral("网址"), QStringLiteral("地址"),
                                 QStringLiteral("账户信息"), QStringLiteral("备注信息")},
                                this);
    lvwGhs = makeListView(tabGhsgl, "lvwGhs", ghsModel, {140, 90, 130, 150, 150, 200, 160, 120});
    lvwGhs->header()->setSectionsClickable(false);
    btnAddGhs = button(QStringLiteral("添加供货商(&A)"), tabGhsgl, "btnAddGhs");
    btnEditGhs = button(QStringLiteral("修改选中(&E)"), tabGhsgl, "btnEditGhs");
    btnDelGhs = button(QStringLiteral("删除选中(&D)"), tabGhsgl, "btnDelGhs");
    btnGhsExcel = button(QStringLiteral("导出为Excel"), tabGhsgl, "btnGhsExcel");
    {
        auto* row = new QHBoxLayout;
        row->addWidget(btnAddGhs);
        row->addWidget(btnEditGhs);
        row->addWidget(btnDelGhs);
        row->addWidget(btnGhsExcel);
        row->addStretch(1);
        auto* v = new QVBoxLayout(tabGhsgl);
        v->addWidget(lvwGhs, 1);
        v->addLayout(row);
    }

    // The order of addTab fixes the indexes used by kTabRight and pageSpChange: 0 goods, 1 to 3
    // stock pages, 4 suppliers.
    pageSp->addTab(tabSpxx, imgPageSp[0], QStringLiteral("商品信息(&I)"));
    pageSp->addTab(tabJthjl, imgPageSp[1], QStringLiteral("进货/退货记录(&R)"));
    pageSp->addTab(tabKcpd, imgPageSp[2], QStringLiteral("库存盘点(&C)"));
    pageSp->addTab(tabKcyd, imgPageSp[3], QStringLiteral("库存异动(&P)"));
    pageSp->addTab(tabGhsgl, imgPageSp[4], QStringLiteral("供货商管理(&B)"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->addWidget(pageSp);

    connect(pageSp, &QTabWidget::currentChanged, this, &TfrmSpgl::pageSpChange);
    // Choosing a category, as onCategoryChosen reports it, lists that category's goods through
    // listLbClick.
    onCategoryChosen(listLb, this, [this] { listLbClick(); });
    connect(btnAddLb, &QPushButton::clicked, this, &TfrmSpgl::btnAddLbClick);
    connect(btnDelLb, &QPushButton::clicked, this, &TfrmSpgl::btnDelLbClick);
    connect(btnFind, &QPushButton::clicked, this, &TfrmSpgl::btnFindClick);
    // Enter in the search box runs the same search, right check included, as the button.
    connect(editSp, &QLineEdit::returnPressed, this, &TfrmSpgl::btnFindClick);
    connect(btnAdvFind, &QPushButton::clicked, this, &TfrmSpgl::btnAdvFindClick);
    connect(btnSpExcel, &QPushButton::clicked, this, &TfrmSpgl::btnSpExcelClick);
    connect(lvwSp->header(), &QHeaderView::sectionClicked, this, &TfrmSpgl::lvwSpColumnClick);
    connect(lvwSp, &QTreeView::doubleClicked, this, &TfrmSpgl::lvwSpDblClick);
    // The menu items are updated first; the menu then opens at the click point, mapped from
    // viewport to screen coordinates.
    connect(lvwSp, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        popLeftPopup();
        popLeft->popup(lvwSp->viewport()->mapToGlobal(at));
    });
    connect(btnAdd, &QPushButton::clicked, this, &TfrmSpgl::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmSpgl::btnEditClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmSpgl::btnDelClick);
    connect(btnJth, &QPushButton::clicked, this, &TfrmSpgl::btnJthClick);
    // The menu item and the button share btnJthClick.
    connect(mnuJth, &QAction::triggered, this, &TfrmSpgl::btnJthClick);
    connect(mnuSetZk, &QAction::triggered, this, &TfrmSpgl::mnuSetZkClick);
    connect(btnAddGhs, &QPushButton::clicked, this, &TfrmSpgl::btnAddGhsClick);
    connect(btnEditGhs, &QPushButton::clicked, this, &TfrmSpgl::btnEditGhsClick);
    connect(lvwGhs, &QTreeView::doubleClicked, this, &TfrmSpgl::lvwGhsDblClick);
    connect(btnDelGhs, &QPushButton::clicked, this, &TfrmSpgl::btnDelGhsClick);
    connect(btnGhsExcel, &QPushButton::clicked, this, &TfrmSpgl::btnGhsExcelClick);

    // Only the category list is filled; the goods list stays empty until a category, a search or
    // an advanced search produces a listing.
    ReLb();
}

// ---------------------------------------------------------------- the goods list

void TfrmSpgl::ShowSpList(const ListSql& sql, bool remember)
{
    // An empty listing changes nothing: the list, the remembered listing and the marks all stay.
    if (sql.isEmpty()) return;
    if (remember) {
        // A listing of its own comes in table order: no column shows a sort mark.
        SpListSql = sql;
        clearSortMarks();
    }
    // On a failed read the list is emptied rather than left with old rows; when remember is set,
    // SpListSql already holds the new listing.
    try {
        spModel->setListing(sql);
    } catch (const DbError& e) {
        spModel->clear();
        showDbError(e, this);
    }
}

// Restores the plain captions of the first kSortableColumns columns, removing any sort mark.
void TfrmSpgl::clearSortMarks()
{
    const QStringList plain = GoodsList::plainCaptions(GoodsColumns::Desk);
    for (int c = 0; c < kSortableColumns; ++c) spModel->setCaption(c, plain[c]);
}

// The selected row of the goods list, negative when none; every goods action tests that sign
// before using the row.
int TfrmSpgl::selectedRow() const { return korva::selectedRow(lvwSp); }

QString TfrmSpgl::selectedSpid() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : spModel->spid(row);
}

QString TfrmSpgl::selectedSpmc() const
{
    const int row = selectedRow();
    // Column 1 is read as the goods name for the tier dialog.
    return row < 0 ? QString() : spModel->text(row, 1);
}

void TfrmSpgl::ReLb()
{
    // The fixed entry is re-added on each refresh, so row 0 is always the all-categories entry and
    // real categories start at row 1.
    listLb->clear();
    listLb->addItem(kAllLb);
    try {
        listLb->addItems(goodsCategories(storeDb()));
    } catch (const DbError& e) {
        showDbError(e, this);
    }
}

void TfrmSpgl::listLbClick()
{
    QListWidgetItem* item = listLb->currentItem();
    // A current item that is not selected, such as one left after the selection was cleared, lists
    // nothing.
    if (!item || !item->isSelected()) return;
    // The first entry stands for every goods, whatever a real category may be called.
    if (listLb->row(item) == 0) ShowSpList(goodsAllListing(), true);
    else ShowSpList(goodsOfCategoryListing(item->text()), true);
}

void TfrmSpgl::btnFindClick()
{
    // Right 2 gates both searches; CheckPerOrWarn shows the refusal itself.
    if (!CheckPerOrWarn(2, this)) return;
    ShowSpList(goodsSearchListing(editSp->text()), true);
}

void TfrmSpgl::btnAdvFindClick()
{
    if (!CheckPerOrWarn(2, this)) return;
    // The dialog receives this window as the target of its listing, so its search replaces this
    // list and becomes the remembered listing.
    TfrmAdvSch dlg(this, this);
    execModal(&dlg);
}

void TfrmSpgl::btnSpExcelClick()
{
    // Exports what the list shows at this moment, in its current order.
    exportListOrWarn(spModel, QStringLiteral("商品信息"), this);
}

void TfrmSpgl::lvwSpColumnClick(int column)
{
    // With no remembered listing there is nothing to reorder, and the marks are left as they are.
    if (SpListSql.isEmpty()) return;
    const QStringList plain = GoodsList::plainCaptions(GoodsColumns::Desk);
    const bool sortable = column >= 0 && column < kSortableColumns;
    // First click descending, the next ascending, and so on.
    const bool descending = sortable && spModel->caption(column) != plain[column] + kSortDown;
    // The direction is read before the marks are cleared, so at most one column ever carries a
    // mark. For example, a plain caption gives descending and gets kSortDown; the next click finds
    // kSortDown and sets kSortUp; a third click sees no kSortDown and is descending again.
    clearSortMarks();
    // A column at or past kSortableColumns only clears the marks; the list is not re-run.
    if (!sortable) return;
    spModel->setCaption(column, plain[column] + (descending ? kSortDown : kSortUp));
    // The order clause always goes onto the remembered base listing, never onto a sorted one, and
    // remember false keeps that base and the mark just set.
    ListSql sorted = SpListSql;
    sorted.sql += goodsOrderClause(column, descending);
    ShowSpList(sorted, false);
}

void TfrmSpgl::popLeftPopup()
{
    // The menu items follow the selection at the moment the menu opens.
    const bool on = selectedRow() >= 0;
    mnuJth->setEnabled(on);
    mnuSetZk->setEnabled(on);
}

// ---------------------------------------------------------------- categories

void TfrmSpgl::btnAddLbClick()
{
    const QString name = InputStr(QStringLiteral("请输入类别名称："), QStringLiteral("添加新商品类别"), QString());
    // An empty name ends without a warning.
    if (name.isEmpty()) return;
    try {
        // addCategory returning false means the name already exists; the list is then not rebuilt.
        if (!addCategory(storeDb(), name)) {
            MsgWarn(QStringLiteral("您输入的商品类别名称已经存在！"), this);
            return;
        }
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    // ReLb rebuilds the list, so the current category selection is lost; the goods list is left as
    // it is.
    ReLb();
    MsgInfo(QStringLiteral("商品类别添加成功！"), this);
}

void TfrmSpgl::btnDelLbClick()
{
    QListWidgetItem* item = listLb->currentItem();
    // Row 0 is the all-categories entry and is refused like a missing selection.
    if (!item || !item->isSelected() || listLb->row(item) < 1) {
        MsgWarn(QStringLiteral("您没有选择要删除的商品类别！"), this);
        return;
    }
    const QString name = item->text();
    if (!MsgYesNoNoFirst(QStringLiteral("您确实要删除商品类别[") + name +
                      QStringLiteral("]吗？（选定此类别的商品的商品类别将自动为空。）"),
                  this, QStringLiteral("确认删除类别")))
        return;
    try {
        deleteCategory(storeDb(), name);
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    // Only the category list is rebuilt; the goods list keeps its current rows until the next
    // listing.
    ReLb();
}

// ---------------------------------------------------------------- goods

void TfrmSpgl::btnAddClick()
{
    // Right 3 gates adding, editing and deleting goods.
    if (!CheckPerOrWarn(3, this)) return;
    TfrmAESp dlg(this, this);
    dlg.setWindowTitle(kAddSpCaption);
    execModal(&dlg);
}

void TfrmSpgl::btnEditClick()
{
    if (!CheckPerOrWarn(3, this)) return;
    // The id is read before the selection check; with no selection it is empty, and the method
    // returns before using it.
    const QString id = selectedSpid();
    if (selectedRow() < 0) {
        MsgWarn(QStringLiteral("您没有选中任何商品！"), this);
        return;
    }
    TfrmAESp dlg(this, this);
    dlg.setWindowTitle(kEditSpCaption);
    // The edit caption is set before loading. The dialog receives this window, whose goods list it
    // lists again after a save.
    dlg.loadGoods(id);
    execModal(&dlg);
}

void TfrmSpgl::lvwSpDblClick()
{
    // Opens the edit only when the list has rows; btnEditClick still checks the right and the
    // selection.
    if (spModel->rowCount() > 0) btnEditClick();
}

void TfrmSpgl::btnDelClick()
{
    if (!CheckPerOrWarn(3, this)) return;
    const int row = selectedRow();
    // No selection ends silently here, while editing warns.
    if (row < 0) return;
    // The id is taken before the confirmation, while the chosen row is still the selected one.
    const QString id = spModel->spid(row);
    if (!MsgYesNo(QStringLiteral("您确实要删除选中商品吗？"), this, QStringLiteral("删除确认"))) return;
    try {
        deleteGoods(storeDb(), id);
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    // Only that row leaves the model; the listing is not re-run, so the order and the marks stay.
    spModel->removeRowAt(row);
}

// Passes this window to the free function btnJthClick of the same namespace.
void TfrmSpgl::btnJthClick() { korva::desk::btnJthClick(this); }

void TfrmSpgl::mnuSetZkClick()
{
    // Guards against the selection being lost after the menu was opened with its items enabled.
    if (selectedRow() < 0) return;
    TfrmSpdz dlg(selectedSpid(), selectedSpmc(), this);
    execModal(&dlg);
}

// ---------------------------------------------------------------- tabs

void TfrmSpgl::pageSpChange(int index)
{
    // Tab 0 needs no right, and indexes past kTabRight are ignored. The switch back to tab 0 below
    // re-enters this method and stops here.
    if (index <= 0 || index >= int(std::size(kTabRight))) return;
    bool granted = false;
    try {
        // The right is read from the store, and a DbError from that read is handled on its own
        // path.
        granted = CheckPer(kTabRight[index]);
    } catch (const DbError& e) {
        // The right could not be read: back to tab 0 with the error box alone, no refusal.
        pageSp->setCurrentIndex(0);
        showDbError(e, this);
        return;
    }
    if (!granted) {
        pageSp->setCurrentIndex(0); // tab 0 needs no right: this comes back at once
        MsgWarn(kNoRightText, this);
        return;
    }
    // Each tab reloads its data every time it is entered, so returning to a tab shows the current
    // rows.
    switch (index) {
    case 1: jthPage->activate(); break;
    case 2: pdPage->activate(); break;
    case 3: ydPage->activate(); break;
    case 4: ShowGhsList(); break;
    default: break;
    }
}

// ---------------------------------------------------------------- suppliers

void TfrmSpgl::ShowGhsList()
{
    QVector<ListRow> rows;
    try {
        // Rows come ordered by rowid; the eight columns line up with the eight headers of
        // ghsModel.
        QSqlQuery q = sqlExec(storeDb(), QStringLiteral("select ghsname, lxr, tel, email, website, addr, zhxx, ps"
                                                        " from ghs order by rowid"));
        while (q.next()) {
            ListRow r;
            for (int c = 0; c < 8; ++c) {
                // A NULL column shows as empty text.
                const QString t = q.value(c).isNull() ? QString() : q.value(c).toString();
                r.cells << t;
                // Text and value are the same string; the supplier actions read the supplier name
                // from column 0.
                r.values << t;
            }
            rows.append(r);
        }
    } catch (const DbError& e) {
        // A failed read empties the list instead of keeping the previous suppliers.
        ghsModel->clear();
        showDbError(e, this);
        return;
    }
    ghsModel->setRows(std::move(rows));
}

int TfrmSpgl::selectedGhsRow() const { return korva::selectedRow(lvwGhs); }

void TfrmSpgl::btnAddGhsClick()
{
    // Supplier actions make no right check of their own; the tab itself is gated by kTabRight[4]
    // when entered.
    TfrmAEGhs dlg(this, this);
    dlg.setWindowTitle(kAddGhsCaption);
    execModal(&dlg);
}

void TfrmSpgl::btnEditGhsClick()
{
    const int row = selectedGhsRow();
    if (row < 0) {
        MsgWarn(QStringLiteral("没有选中供货商！"), this);
        return;
    }
    TfrmAEGhs dlg(this, this);
    dlg.setWindowTitle(kEditGhsCaption);
    // The supplier is named by its column 0 text for loading.
    dlg.loadSupplier(ghsModel->text(row, 0));
    execModal(&dlg);
}

void TfrmSpgl::lvwGhsDblClick()
{
    if (ghsModel->rowCount() > 0) btnEditGhsClick();
}

void TfrmSpgl::btnDelGhsClick()
{
    const int row = selectedGhsRow();
    // No selection ends silently, as with goods deletion.
    if (row < 0) return;
    const QString name = ghsModel->text(row, 0);
    if (!MsgYesNo(QStringLiteral("您确实要删除选中供货商吗？"), this, QStringLiteral("删除确认"))) return;
    try {
        deleteSupplier(storeDb(), name);
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    // Only that row leaves the model; the suppliers are not reread.
    ghsModel->removeRowAt(row);
}

void TfrmSpgl::btnGhsExcelClick()
{
    // Exports the supplier rows as they are currently listed.
    exportListOrWarn(ghsModel, QStringLiteral("供货商"), this);
}

} // namespace korva::desk
