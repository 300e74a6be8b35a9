/*
 * Builds the three stock tabs of the goods window and the purchase/return entry point used from
 * the goods list. JthPage searches purchase and return records with a JthFilter, pages them
 * through a PagedListModel, and deletes or exports them. PdPage collects a stock count from
 * scanned codes in m_rows, indexed by goodsKey in m_rowOfCode, and m_unsaved decides whether
 * activation reloads the saved count or keeps the scans. YdPage lists stock changes and adds or
 * deletes them. Every database call goes through storeDb(), and each DbError is caught and shown
 * in a message box, so a failing call leaves the tab open.
 */
#include "backoffice/stock/StockPages.h"
#include "backoffice/ExcelExport.h"
#include "backoffice/goods/UnitSpgl.h"
#include "backoffice/stock/UnitAddYd.h"
#include "backoffice/stock/UnitJth.h"

#include "DateBox.h"
#include "Db.h"
#include "DialogKeys.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Rights.h"
#include "UnitInputStr.h"
#include "backoffice/goods/GoodsData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace korva::desk {

namespace {

// First item of every filter choice; chosen() reads index 0 as "no condition", so this text is
// never passed on as a name.
const QString kAny = QStringLiteral("不限");

// Auto-default is off, so a button that only has focus does not take over Enter; keyPressEvent and
// the search button's setDefault decide what Enter does.
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Not editable, so currentText() is always one of the given items, or empty when there are none.
QComboBox* choice(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->addItems(items);
    return c;
}

// Fixed column widths, headers that do not react to clicks.
void listLook(QTreeView* v)
{
    v->header()->setSectionsClickable(false);
    v->setAlternatingRowColors(false);
}

// A filter choice: empty for "不限".
QString chosen(const QComboBox* c) { return c->currentIndex() <= 0 ? QString() : c->currentText(); }

// Index 0 is always kAny and it is selected again, so each refill drops the previous choice and
// the filter goes back to "any".
void refill(QComboBox* c, const QStringList& names)
{
    c->clear();
    c->addItem(kAny);
    c->addItems(names);
    c->setCurrentIndex(0);
}

} // namespace

// ================================================================ tab 1: purchase and return records

JthPage::JthPage(TfrmSpgl* spgl, QWidget* parent) : QWidget(parent), m_spgl(spgl)
{
    setObjectName("tabJth");
    auto* col = new QVBoxLayout(this);

    auto* panJthCz = new QGroupBox(this);
    panJthCz->setObjectName("panJthCz");
    auto* grid = new QGridLayout(panJthCz);
    auto label = [panJthCz](const QString& t) { return new QLabel(t, panJthCz); };

    dtStart = new QDateEdit(panJthCz);
    dtStart->setObjectName("dtStart");
    dtEnd = new QDateEdit(panJthCz);
    dtEnd->setObjectName("dtEnd");
    // Both date boxes go through takeTypedDates; btnFindJthClick checks typedDatesTaken for both
    // before it reads their dates.
    for (QDateEdit* d : {dtStart, dtEnd}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        takeTypedDates(d);
    }
    dtEnd->setDate(QDate::currentDate());
    // The search covers one year back from today by default.
    dtStart->setDate(QDate::currentDate().addMonths(-12));
    editSp2 = lineEdit(panJthCz, "editSp2");
    editPcbh = lineEdit(panJthCz, "editPcbh");
    comTp = choice(panJthCz, "comTp", {kAny, QStringLiteral("进货"), QStringLiteral("退货")});
    comGhs = choice(panJthCz, "comGhs", {kAny});
    comCzy = choice(panJthCz, "comCzy", {kAny});
    editHuohao = lineEdit(panJthCz, "editHuohao");
    btnFindJth = button(panJthCz, "btnFindJth", QStringLiteral("查询(&F)"));
    btnFindJth->setDefault(true);

    auto* dates = new QHBoxLayout;
    dates->addWidget(dtStart, 1);
    dates->addWidget(label(QStringLiteral("至")));
    dates->addWidget(dtEnd, 1);
    grid->addWidget(label(QStringLiteral("进货日期：")), 0, 0);
    grid->addLayout(dates, 0, 1);
    grid->addWidget(label(QStringLiteral("商品编号或名称：")), 0, 2);
    grid->addWidget(editSp2, 0, 3);
    grid->addWidget(label(QStringLiteral("批次编号：")), 0, 4);
    grid->addWidget(editPcbh, 0, 5);
    grid->addWidget(label(QStringLiteral("性质：")), 0, 6);
    grid->addWidget(comTp, 0, 7);
    grid->addWidget(label(QStringLiteral("供货商：")), 1, 0);
    grid->addWidget(comGhs, 1, 1);
    grid->addWidget(label(QStringLiteral("操作员：")), 1, 2);
    grid->addWidget(comCzy, 1, 3);
    grid->addWidget(label(QStringLiteral("货号：")), 1, 4);
    grid->addWidget(editHuohao, 1, 5);
    grid->addWidget(btnFindJth, 1, 7);
    // Only the columns that hold the inputs grow; the label columns keep their natural width.
    for (int c : {1, 3, 5}) grid->setColumnStretch(c, 1);
    col->addWidget(panJthCz);

    // The model gets the record keys from a ListSql and fills the visible columns with kJthRowsSql
    // through jthRow.
    jthModel = new PagedListModel(jthCaptions(), kJthRowsSql, jthRow, this);
    lvwJth = makeListView(this, "lvwJth", jthModel, {70, 100, 110, 140, 90, 90, 80, 50, 60, 90, 80});
    listLook(lvwJth);
    col->addWidget(lvwJth, 1);

    btnDelSelJth = button(this, "btnDelSelJth", QStringLiteral("删除选中记录(&D)"));
    btnDelAllJth = button(this, "btnDelAllJth", QStringLiteral("删除以上所有记录(&A)"));
    btnJthExcel = button(this, "btnJthExcel", QStringLiteral("导出为Excel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDelSelJth);
    buttons->addWidget(btnDelAllJth);
    buttons->addStretch();
    buttons->addWidget(btnJthExcel);
    col->addLayout(buttons);

    connect(btnFindJth, &QPushButton::clicked, this, &JthPage::btnFindJthClick);
    connect(btnDelSelJth, &QPushButton::clicked, this, &JthPage::btnDelSelJthClick);
    connect(btnDelAllJth, &QPushButton::clicked, this, &JthPage::btnDelAllJthClick);
    connect(btnJthExcel, &QPushButton::clicked, this, &JthPage::btnJthExcelClick);
}

// Runs each time the tab is shown, so operators and suppliers added elsewhere appear, and both
// filters go back to "any". If the operator list fails, the supplier list is not refilled.
void JthPage::activate()
{
    try {
        refill(comCzy, operatorNames(storeDb()));
        refill(comGhs, supplierNames(storeDb()));
    } catch (const DbError& e) {
        showDbError(e, this);
    }
}

void JthPage::keyPressEvent(QKeyEvent* e)
{
    // Enter anywhere on the tab that no control used runs the search; a focused button answers it itself.
    if (pressFocusedButton(QApplication::focusWidget(), e)) return;
    // Only a plain or keypad Enter starts the search; Enter with Shift, Ctrl or Alt goes on to the
    // default handling.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier)) {
        btnFindJthClick();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The listing is stored before it is shown, so a listing that fails is still the one the delete
// buttons show again afterwards. On failure the list is emptied rather than left showing old rows.
void JthPage::ShowJthjl(const ListSql& sql)
{
    JthjlSql = sql;
    try {
        jthModel->setListing(sql);
    } catch (const DbError& e) {
        jthModel->clear();
        showDbError(e, this);
    }
}

void JthPage::btnFindJthClick()
{
    if (!typedDatesTaken({dtStart, dtEnd})) return;
    JthFilter f;
    f.start = dtStart->date();
    f.end = dtEnd->date();
    f.pcbh = editPcbh->text();
    f.czy = chosen(comCzy);
    f.text = editSp2->text();
    // The order of comTp's items (any, purchase, return) is the order of JthFilter::kind (0, 1,
    // 2); index -1 (no item) counts as any.
    f.kind = comTp->currentIndex() < 0 ? 0 : comTp->currentIndex();
    f.ghs = chosen(comGhs);
    f.huohao = editHuohao->text();
    ShowJthjl(jthSearch(f));
}

void JthPage::btnDelSelJthClick()
{
    // The current row must also be selected, so a current index left behind after the selection
    // was cleared does not count. Only the current row's record is passed to deleteJth.
    const QModelIndex cur = lvwJth->currentIndex();
    if (!cur.isValid() || !lvwJth->selectionModel()->isSelected(cur.siblingAtColumn(0))) {
        MsgWarn(QStringLiteral("您没有选中任何记录！"), this);
        return;
    }
    if (!MsgYesNo(QStringLiteral("您确实要删除选中记录吗？"), this, QStringLiteral("确认"))) return;
    try {
        deleteJth(storeDb(), {jthModel->keyAt(cur.row())});
    } catch (const DbError& e) {
        showDbError(e, this);
    }
    // The list is shown again whether or not the delete worked, so it matches the store.
    ShowJthjl(JthjlSql);
}

void JthPage::btnDelAllJthClick()
{
    if (jthModel->rowCount() == 0) {
        MsgWarn(QStringLiteral("没有任何显示的记录！"), this);
        return;
    }
    if (!MsgYesNo(QStringLiteral("您确实要删除以上全部记录吗？"), this, QStringLiteral("确认"))) return;
    QVariantList ids;
    ids.reserve(jthModel->rowCount());
    // Every key the model reports for rows 0 to rowCount()-1 goes into one deleteJth call, so
    // either all of them go or, on a DbError, none do.
    for (int r = 0, n = jthModel->rowCount(); r < n; ++r) ids << jthModel->keyAt(r);
    try {
        deleteJth(storeDb(), ids);
    } catch (const DbError& e) {
        showDbError(e, this);
        // After a failure the list is refreshed but the "done" message is not shown.
        ShowJthjl(JthjlSql);
        return;
    }
    ShowJthjl(JthjlSql);
    MsgInfo(QStringLiteral("删除完毕！"), this);
}

void JthPage::btnJthExcelClick()
{
    exportListOrWarn(jthModel, QStringLiteral("进货/退货记录"), this);
}

// Opens the purchase/return dialog for the goods selected in the goods window; spgl may be null,
// which counts as no goods selected.
void btnJthClick(TfrmSpgl* spgl)
{
    // A right that cannot be read shows the database error box instead of ending the program.
    if (!CheckPerOrWarn(4, spgl)) return;
    const QString spid = spgl ? spgl->selectedSpid() : QString();
    if (spid.isEmpty()) {
        MsgWarn(QStringLiteral("您没有选中任何商品！"), spgl);
        return;
    }
    TfrmJth dlg(spgl);
    try {
        // A failure while loading the goods into the dialog is shown, but the dialog still opens.
        dlg.setGoods(spid);
    } catch (const DbError& e) {
        showDbError(e, spgl);
    }
    if (execModal(&dlg) != QDialog::Accepted) return;
    // The new stock and price show in the goods list (or the goods that went, is gone from it).
    if (spgl && !spgl->SpListSql.isEmpty()) spgl->ShowSpList(spgl->SpListSql, true);
}

// ================================================================ tab 2: stock-taking

PdPage::PdPage(TfrmSpgl* spgl, QWidget* parent) : QWidget(parent), m_spgl(spgl)
{
    setObjectName("tabPd");
    auto* col = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("商品编号（条码）："), this));
    editPdid = lineEdit(this, "editPdid");
    editPdid->setMinimumWidth(200);
    top->addWidget(editPdid);
    lblPdSpmc = new QLabel(this);
    lblPdSpmc->setObjectName("lblPdSpmc");
    lblPdSpmc->setMinimumWidth(200);
    top->addWidget(lblPdSpmc, 1);
    Label11 = new QLabel(QStringLiteral("[库存盘点使用方法]"), this);
    Label11->setObjectName("Label11");
    Label11->setCursor(Qt::PointingHandCursor);
    QPalette link = Label11->palette();
    link.setColor(QPalette::WindowText, link.color(QPalette::Link));
    Label11->setPalette(link);
    Label11->installEventFilter(this);
    top->addWidget(Label11);
    col->addLayout(top);

    // Five columns: code, name, category, stock when read, count. The rows can be checked, and
    // btnPdDelClick removes the checked ones.
    pdModel = new RowListModel({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("商品类别"),
                                QStringLiteral("原库存"), QStringLiteral("盘点库存")},
                               this);
    pdModel->setCheckable(true);
    lvwPd = makeListView(this, "lvwPd", pdModel, {160, 200, 120, 90});
    listLook(lvwPd);
    lvwPd->setToolTip(QStringLiteral("双击选中项可以修改盘点库存数量。"));
    lvwPd->viewport()->installEventFilter(this); // the hint over the rows too, not the cells' own texts
    col->addWidget(lvwPd, 1);

    btnPdDel = button(this, "btnPdDel", QStringLiteral("删除选中(&D)"));
    btnPdSave = button(this, "btnPdSave", QStringLiteral("保存盘点表(&S)"));
    chkPdDel = new QCheckBox(QStringLiteral("商品不在此盘点表自动删除(&A)"), this);
    chkPdDel->setObjectName("chkPdDel");
    btnPdOK = button(this, "btnPdOK", QStringLiteral("更新库存(&U)"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPdDel);
    buttons->addWidget(btnPdSave);
    buttons->addStretch();
    buttons->addWidget(chkPdDel);
    buttons->addWidget(btnPdOK);
    col->addLayout(buttons);

    editPdid->installEventFilter(this);
    connect(lvwPd, &QTreeView::doubleClicked, this, &PdPage::lvwPdDblClick);
    connect(btnPdDel, &QPushButton::clicked, this, &PdPage::btnPdDelClick);
    connect(btnPdSave, &QPushButton::clicked, this, &PdPage::btnPdSaveClick);
    connect(btnPdOK, &QPushButton::clicked, this, &PdPage::btnPdOKClick);
}

// Handles three sources: Enter in the code box, tooltips over the list's viewport, and left clicks
// on the help label. An Enter in an empty or all-blank code box is not taken here and goes on as
// usual.
bool PdPage::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == editPdid && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !editPdid->text().trimmed().isEmpty()) {
            editPdidKeyPress();
            return true; // the scanner's Enter goes no further
        }
    }
    if (obj == lvwPd->viewport() && e->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), lvwPd->toolTip(), lvwPd->viewport());
        return true;
    }
    if (obj == Label11 && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        Label11Click();
        return true;
    }
    return QWidget::eventFilter(obj, e);
}

namespace {
// A counted goods as the stock-taking list shows it.
ListRow pdListRow(const PdRow& r)
{
    // Text for display (numbers through numText) beside the raw values, including the stock and
    // the count as numbers.
    return {{r.code, r.spmc, r.splb, numText(r.ykc), numText(r.pdkc)}, {r.code, r.spmc, r.splb, r.ykc, r.pdkc}};
}
} // namespace

// Repaints one row from m_rows; row must be a valid index into m_rows and into the model, which
// hold the same order.
void PdPage::showRow(int row)
{
    const PdRow& r = m_rows.at(row);
    pdModel->updateRow(row, pdListRow(r));
}

// Rebuilds the model and m_rowOfCode from m_rows. When rows share a goodsKey, the first one keeps
// the index, so later scans of that goods add to the first row.
void PdPage::showRows()
{
    QVector<ListRow> rows;
    QVariantList keys;
    rows.reserve(m_rows.size());
    m_rowOfCode.clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        const PdRow& r = m_rows.at(i);
        rows.append(pdListRow(r));
        keys << r.code;
        const QString key = goodsKey(r.code);
        if (!m_rowOfCode.contains(key)) m_rowOfCode.insert(key, i);
    }
    pdModel->setRows(std::move(rows), keys);
}

// With unsaved scans the rows are kept and only their ykc is read again; otherwise the saved count
// replaces m_rows and the checks are cleared, since the row positions change.
void PdPage::activate()
{
    try {
        if (m_unsaved) {
            // Scans not saved yet stay; only the stock beside them is read anew.
            refreshStock(storeDb(), m_rows);
            for (int i = 0; i < m_rows.size(); ++i) showRow(i);
        } else {
            m_rows = loadPandian(storeDb());
            pdModel->clearChecks();
            showRows();
        }
    } catch (const DbError& e) {
        showDbError(e, this);
    }
}

// A scanned code adds one to its goods' row or starts a row with count 1. For example, scanning
// "AB", "AB", "ab" gives one row with pdkc 3, because goodsKey makes them one key.
void PdPage::editPdidKeyPress()
{
    const QString code = editPdid->text().trimmed();
    if (code.isEmpty()) return;
    // The trimmed code is written back, so the box shows exactly what was looked up.
    editPdid->setText(code);
    std::optional<GoodsRecord> g;
    try {
        g = loadGoods(storeDb(), code);
    } catch (const DbError& e) {
        showDbError(e, this);
        // When the look-up fails, nothing is counted and the code stays in the box for another
        // try.
        return;
    }
    lblPdSpmc->setText(g ? g->spmc : QStringLiteral("库存中无此商品。"));
    // One row per goods: "ab" and "AB" are one goods number. A new row shows the number as the
    // goods spells it (an unknown code as first scanned).
    const QString key = goodsKey(code);
    const auto it = m_rowOfCode.constFind(key);
    if (it != m_rowOfCode.constEnd()) {
        m_rows[*it].pdkc += 1;
        showRow(*it);
    } else {
        // A known goods takes its id, name, category and current stock; an unknown code keeps the
        // scanned text with empty name and category and ykc 0.
        PdRow r{g ? g->id : code, g ? g->spmc : QString(), g ? g->splb : QString(), g ? g->kc : 0.0, 1};
        m_rows.append(r);
        m_rowOfCode.insert(key, int(m_rows.size()) - 1);
        pdModel->appendRow(pdListRow(r), r.code);
    }
    m_unsaved = true;
    editPdid->clear();
    editPdid->setFocus();
}

void PdPage::lvwPdDblClick()
{
    const QModelIndex cur = lvwPd->currentIndex();
    if (!cur.isValid() || !lvwPd->selectionModel()->isSelected(cur.siblingAtColumn(0))) return;
    const int row = cur.row();
    // Guards against a model row that no longer has a matching entry in m_rows.
    if (row < 0 || row >= m_rows.size()) return;
    const PdRow& r = m_rows.at(row);
    const QString answer = InputStr(QStringLiteral("请输入商品编号为[") + r.code + QStringLiteral("]的商品库存量："),
                                    QStringLiteral("修改盘点库存"), numText(r.pdkc));
    if (answer.isEmpty()) return;
    const std::optional<double> v = toDouble(answer);
    if (!v) {
        MsgWarn(QStringLiteral("输入的库存必须是数值！"), this);
        return;
    }
    m_rows[row].pdkc = *v;
    showRow(row);
    m_unsaved = true;
}

// Keeps the rows that are not checked. With nothing checked, nothing changes and m_unsaved keeps
// its value. Otherwise the checks are cleared and the list and index are rebuilt, since every row
// after a removed one moves up.
void PdPage::btnPdDelClick()
{
    QVector<PdRow> kept;
    kept.reserve(m_rows.size());
    bool removed = false;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (pdModel->isChecked(i)) removed = true;
        else kept.append(m_rows.at(i));
    }
    if (!removed) return;
    m_rows = std::move(kept);
    pdModel->clearChecks();
    showRows();
    m_unsaved = true;
}

// m_unsaved is cleared only when the save worked, so a failed save keeps the scans through the
// next activation.
void PdPage::btnPdSaveClick()
{
    try {
        savePandian(storeDb(), m_rows);
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    m_unsaved = false;
    MsgInfo(QStringLiteral("盘点表保存成功！下次库存盘点将自动载入当前盘点表。"), this);
}

// Refuses an empty count. With the delete option on, it asks for confirmation only when at least
// one goods would be deleted (n > 0); otherwise it updates the stock directly. The table and
// m_unsaved are left as they are after the update.
void PdPage::btnPdOKClick()
{
    if (m_rows.isEmpty()) {
        MsgWarn(QStringLiteral("盘点表为空！"), this);
        return;
    }
    try {
        const bool deleteOthers = chkPdDel->isChecked();
        if (deleteOthers) {
            const int n = countUncounted(storeDb(), m_rows);
            if (n > 0
                && !MsgYesNo(QStringLiteral("更新库存时将删除不在此盘点表中的商品共%1种，删除后无法恢复。确定要继续吗？").arg(n),
                             this, QStringLiteral("确认")))
                return;
        }
        updateStock(storeDb(), m_rows, deleteOthers, nowText());
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    MsgInfo(QStringLiteral("库存更新完毕！"), this);
}

void PdPage::Label11Click()
{
    const QStringList lines = {
        QStringLiteral("1、使用条码枪将所有商品扫描一遍，本功能可自动统计各种商品库存量。"),
        QStringLiteral("2、双击选中项目可以修改盘点的库存量。"),
        QStringLiteral("3、可点击[保存盘点表]按钮保存当前盘点表，下一次打开库存盘点将自动载入保存的盘点表。"),
        QStringLiteral("4、如果选中[商品不在此盘点表自动删除],更新库存的时候系统将自动删除不在盘点表的商品。"),
        QStringLiteral("5、点击[更新库存]按钮即可更新盘点好的库存量。")};
    MsgInfo(lines.join('\n'), this, QStringLiteral("库存盘点使用方法"));
}

// ================================================================ tab 3: stock changes

YdPage::YdPage(TfrmSpgl* spgl, QWidget* parent) : QWidget(parent), m_spgl(spgl)
{
    setObjectName("tabYd");
    auto* col = new QVBoxLayout(this);
    ydModel = new PagedListModel(ydCaptions(), kYdRowsSql, ydRow, this);
    ydModel->setCheckable(true);
    lvwYd = makeListView(this, "lvwYd", ydModel, {90, 130, 160, 80, 100, 150});
    listLook(lvwYd);
    col->addWidget(lvwYd, 1);

    btnYdAdd = button(this, "btnYdAdd", QStringLiteral("增加库存异动(&A)"));
    btnYdDel = button(this, "btnYdDel", QStringLiteral("删除选中记录(&D)"));
    btnYdExcel = button(this, "btnYdExcel", QStringLiteral("导出为Excel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnYdAdd);
    buttons->addWidget(btnYdDel);
    buttons->addStretch();
    buttons->addWidget(btnYdExcel);
    col->addLayout(buttons);

    connect(btnYdAdd, &QPushButton::clicked, this, &YdPage::btnYdAddClick);
    connect(btnYdDel, &QPushButton::clicked, this, &YdPage::btnYdDelClick);
    connect(btnYdExcel, &QPushButton::clicked, this, &YdPage::btnYdExcelClick);
}

// The change list is read again each time the tab is shown.
void YdPage::activate() { ShowKcydList(); }

void YdPage::ShowKcydList()
{
    try {
        ydModel->setListing(ydListing());
    } catch (const DbError& e) {
        ydModel->clear();
        showDbError(e, this);
    }
}

void YdPage::btnYdAddClick()
{
    // The dialog is parented to the goods window when there is one, otherwise to this tab.
    TfrmAddYd dlg(m_spgl ? static_cast<QWidget*>(m_spgl) : this);
    if (execModal(&dlg) == QDialog::Accepted) ShowKcydList();
}

void YdPage::btnYdDelClick()
{
    // Only checked rows count; with none checked the button does nothing and shows no message.
    const QVariantList ids = ydModel->checkedKeys();
    if (ids.isEmpty()) return;
    try {
        deleteYd(storeDb(), ids);
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    // Rows found first (one look-up table for them all), then taken out from the last up.
    QList<int> rows;
    for (const QVariant& id : ids) rows << ydModel->rowOfKey(id);
    // Rows are removed from the highest index down, so each removal leaves the indexes still to be
    // removed unchanged: rows 2 and 5 are removed as 5, then 2.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int row : rows) ydModel->removeRowAt(row);
}

void YdPage::btnYdExcelClick()
{
    exportListOrWarn(ydModel, QStringLiteral("库存异动记录"), this);
}

} // namespace korva::desk
