/*
 * Builds the member-management window with three tabs: a paged member list with add, edit, delete,
 * top-up and enable/disable actions; batch creation and deletion of numbered stored-value cards;
 * and a paged points-exchange log. Each list is a PagedListModel shown in a tree view.
 * ShowMberList and ShowJfdhList load a query into a model and keep it in MberListSql or
 * JfdhListSql, which the top-up and exchange dialogs reuse to reload the list after they change
 * data. Member actions read the selected row's key, call the matching function on storeDb, and
 * report a DbError through showDbError.
 */
#include "backoffice/members/UnitMber.h"
#include "backoffice/ExcelExport.h"
#include "backoffice/members/Members.h"
#include "backoffice/members/UnitAEMber.h"
#include "backoffice/members/UnitChongzhi.h"
#include "backoffice/members/UnitJfdh.h"
#include "DateBox.h"
#include "Db.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace korva::desk {

namespace {

QPushButton* button(const QString& text, QWidget* parent, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// width is only a minimum; the layout may still widen the box.
QLineEdit* edit(QWidget* parent, const char* name, int width = 160)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMinimumWidth(width);
    return e;
}

// The search row above a list page: caption, search box, find button and export button.
QHBoxLayout* searchRow(QWidget* page, const QString& caption, QLineEdit*& box, const char* boxName, QPushButton*& find,
                       const char* findName, QPushButton*& excel, const char* excelName)
{
    auto* top = new QHBoxLayout;
    // box, find and excel are output parameters, so the caller's member pointers are valid once
    // this returns.
    box = edit(page, boxName, 200);
    auto* label = new QLabel(caption, page);
    label->setBuddy(box);
    find = button(QStringLiteral("查询(&F)"), page, findName);
    excel = button(QStringLiteral("导出Excel"), page, excelName);
    top->addWidget(label);
    top->addWidget(box);
    top->addWidget(find);
    top->addWidget(excel);
    top->addStretch();
    return top;
}

QComboBox* digitList(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    // Items run 1 to 16 in order, so index i holds the width i+1.
    for (int d = 1; d <= 16; ++d) c->addItem(QString::number(d));
    return c;
}

// A label and its box (and what follows it) on one row of a grid.
void gridRow(QGridLayout* g, int row, const QString& caption, QWidget* box, const QString& after = {})
{
    // Each label gets the box's parent, so it sits in the same group box as the box it names.
    auto* label = new QLabel(caption, box->parentWidget());
    label->setBuddy(box);
    g->addWidget(label, row, 0);
    g->addWidget(box, row, 1);
    if (!after.isEmpty()) g->addWidget(new QLabel(after, box->parentWidget()), row, 2);
}

} // namespace

// All widgets are built and connected before FormCreate sets their starting values.
TfrmMber::TfrmMber(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmMber");
    setWindowTitle(QStringLiteral("会员管理"));

    pageMber = new QTabWidget(this);
    pageMber->setObjectName("pageMber");
    // The pages are created without a parent; addTab reparents them to the tab widget.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName("TabSheet3");
    pageMber->addTab(TabSheet1, QStringLiteral("会员信息(&I)"));
    pageMber->addTab(TabSheet2, QStringLiteral("批量操作(&M)"));
    pageMber->addTab(TabSheet3, QStringLiteral("积分兑换(&E)"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pageMber);

    // first page: the member list
    {
        auto* col = new QVBoxLayout(TabSheet1);
        col->addLayout(searchRow(TabSheet1, QStringLiteral("会员编号/姓名/电话："), editMber, "editMber", btnFind, "btnFind",
                                 btnMberExcel, "btnMberExcel"));
        // The model is parented to the window, and every member action reads keys from it through
        // keyAt.
        mberList = new PagedListModel(memberCaptions(), memberRowsSql(), memberRow, this);
        lvwMber = makeListView(TabSheet1, "lvwMber", mberList, memberWidths());
        col->addWidget(lvwMber, 1);
        auto* bottom = new QHBoxLayout;
        btnAdd = button(QStringLiteral("添加会员(&A)"), TabSheet1, "btnAdd");
        btnEdit = button(QStringLiteral("修改选中(&E)"), TabSheet1, "btnEdit");
        btnDel = button(QStringLiteral("删除选中(&D)"), TabSheet1, "btnDel");
        btnChongzhi = button(QStringLiteral("会员充值(&R)"), TabSheet1, "btnChongzhi");
        btnQy = button(QStringLiteral("启用(&O)"), TabSheet1, "btnQy");
        btnJy = button(QStringLiteral("禁用(&N)"), TabSheet1, "btnJy");
        for (QPushButton* b : {btnAdd, btnEdit, btnDel, btnChongzhi, btnQy, btnJy}) bottom->addWidget(b);
        bottom->addStretch();
        col->addLayout(bottom);
    }

    // second page: batch cards
    {
        grpPltj = new QGroupBox(QStringLiteral("批量添加储值卡会员"), TabSheet2);
        grpPltj->setObjectName("grpPltj");
        auto* g = new QGridLayout(grpPltj);
        editQz = edit(grpPltj, "editQz");
        editStart = edit(grpPltj, "editStart");
        editEnd = edit(grpPltj, "editEnd");
        comWei = digitList(grpPltj, "comWei");
        editJe = edit(grpPltj, "editJe");
        editPs = edit(grpPltj, "editPs");
        gridRow(g, 0, QStringLiteral("会员卡编号前缀："), editQz);
        gridRow(g, 1, QStringLiteral("会员卡起始编号："), editStart);
        gridRow(g, 2, QStringLiteral("会员卡结束编号："), editEnd);
        gridRow(g, 3, QStringLiteral("会员卡编号位数："), comWei, QStringLiteral("位"));
        gridRow(g, 4, QStringLiteral("会员卡卡内金额："), editJe, QStringLiteral("元"));
        gridRow(g, 5, QStringLiteral("会员卡备注信息："), editPs);
        chkGuoqi = new QCheckBox(QStringLiteral("过期日期："), grpPltj);
        chkGuoqi->setObjectName("chkGuoqi");
        dtGuoqi = new QDateTimeEdit(grpPltj);
        dtGuoqi->setObjectName("dtGuoqi");
        dtGuoqi->setCalendarPopup(true);
        dtGuoqi->setDisplayFormat("yyyy-MM-dd");
        // Paired with typedDateTaken, which btnPltjClick checks before it reads any other field.
        takeTypedDates(dtGuoqi);
        g->addWidget(chkGuoqi, 6, 0);
        g->addWidget(dtGuoqi, 6, 1);
        btnPltj = button(QStringLiteral("批量添加(&A)"), grpPltj, "btnPltj");
        g->addWidget(btnPltj, 7, 1);

        GroupBox1 = new QGroupBox(QStringLiteral("批量删除会员"), TabSheet2);
        GroupBox1->setObjectName("GroupBox1");
        auto* g2 = new QGridLayout(GroupBox1);
        editQz2 = edit(GroupBox1, "editQz2");
        editStart2 = edit(GroupBox1, "editStart2");
        editEnd2 = edit(GroupBox1, "editEnd2");
        comWei2 = digitList(GroupBox1, "comWei2");
        gridRow(g2, 0, QStringLiteral("会员卡编号前缀："), editQz2);
        gridRow(g2, 1, QStringLiteral("会员卡起始编号："), editStart2);
        gridRow(g2, 2, QStringLiteral("会员卡结束编号："), editEnd2);
        gridRow(g2, 3, QStringLiteral("会员卡编号位数："), comWei2, QStringLiteral("位"));
        btnPlsc = button(QStringLiteral("批量删除(&D)"), GroupBox1, "btnPlsc");
        g2->addWidget(btnPlsc, 4, 1);
        // The stretch row under the button keeps the delete group's rows packed at the top.
        g2->setRowStretch(5, 1);

        auto* groups = new QHBoxLayout;
        groups->addWidget(grpPltj, 0, Qt::AlignTop);
        groups->addWidget(GroupBox1, 0, Qt::AlignTop);
        groups->addStretch();
        auto* hint = new QLabel(QStringLiteral("小提示：会员卡编号位数不包含前缀。"), TabSheet2);
        hint->setObjectName("lblHint");
        setDeskTone(hint, DeskTone::Hint);
        auto* col = new QVBoxLayout(TabSheet2);
        col->addLayout(groups);
        col->addWidget(hint);
        col->addStretch();
    }

    // third page: the points-exchange log
    {
        auto* col = new QVBoxLayout(TabSheet3);
        col->addLayout(searchRow(TabSheet3, QStringLiteral("会员编号/姓名："), editMber2, "editMber2", btnSearch2, "btnSearch2",
                                 btnJfdhExcel, "btnJfdhExcel"));
        jfdhList = new PagedListModel(exchangeCaptions(), exchangeRowsSql(), exchangeRow, this);
        lvwJfdh = makeListView(TabSheet3, "lvwJfdh", jfdhList, exchangeWidths());
        col->addWidget(lvwJfdh, 1);
        auto* bottom = new QHBoxLayout;
        btnAdd2 = button(QStringLiteral("会员兑换(&A)"), TabSheet3, "btnAdd2");
        btnDel2 = button(QStringLiteral("删除选中(&D)"), TabSheet3, "btnDel2");
        bottom->addWidget(btnAdd2);
        bottom->addWidget(btnDel2);
        bottom->addStretch();
        col->addLayout(bottom);
    }

    // Enter in a page's search box runs that page's search (its default button).
    connect(editMber, &QLineEdit::returnPressed, this, &TfrmMber::btnFindClick);
    connect(editMber2, &QLineEdit::returnPressed, this, &TfrmMber::btnSearch2Click);
    connect(btnFind, &QPushButton::clicked, this, &TfrmMber::btnFindClick);
    connect(btnMberExcel, &QPushButton::clicked, this, &TfrmMber::btnMberExcelClick);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmMber::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmMber::btnEditClick);
    connect(lvwMber, &QTreeView::doubleClicked, this, &TfrmMber::lvwMberDblClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmMber::btnDelClick);
    connect(btnChongzhi, &QPushButton::clicked, this, &TfrmMber::btnChongzhiClick);
    connect(btnQy, &QPushButton::clicked, this, &TfrmMber::btnQyClick);
    connect(btnJy, &QPushButton::clicked, this, &TfrmMber::btnJyClick);
    connect(btnPltj, &QPushButton::clicked, this, &TfrmMber::btnPltjClick);
    connect(btnPlsc, &QPushButton::clicked, this, &TfrmMber::btnPlscClick);
    connect(chkGuoqi, &QCheckBox::toggled, this, &TfrmMber::chkGuoqiClick);
    connect(btnSearch2, &QPushButton::clicked, this, &TfrmMber::btnSearch2Click);
    connect(btnAdd2, &QPushButton::clicked, this, &TfrmMber::btnAdd2Click);
    connect(btnDel2, &QPushButton::clicked, this, &TfrmMber::btnDel2Click);
    connect(btnJfdhExcel, &QPushButton::clicked, this, &TfrmMber::btnJfdhExcelClick);

    FormCreate();
    resize(900, 560);
}

void TfrmMber::FormCreate()
{
    // Index 5 is the item "6", so both card number widths start at 6 digits.
    comWei->setCurrentIndex(5);
    comWei2->setCurrentIndex(5);
    // The expiry date starts twelve months ahead of the current date and time.
    dtGuoqi->setDateTime(QDateTime::currentDateTime().addMonths(12));
    chkGuoqi->setChecked(false);
    // setChecked(false) on a box that is already unchecked emits no toggled signal, so the handler
    // is called directly to disable the date box.
    chkGuoqiClick();
}

void TfrmMber::chkGuoqiClick() { dtGuoqi->setEnabled(chkGuoqi->isChecked()); }

void TfrmMber::ShowMberList(const ListSql& sql)
{
    // The list is cleared and the query stored before the empty check, so an empty query leaves
    // the list empty, and reloads through MberListSql stay empty too.
    mberList->clear();
    MberListSql = sql;
    if (sql.isEmpty()) return;
    try {
        mberList->setListing(sql);
    } catch (const DbError& e) {
        showDbError(e, this);
    }
}

void TfrmMber::ShowJfdhList(const ListSql& sql)
{
    jfdhList->clear();
    JfdhListSql = sql;
    if (sql.isEmpty()) return;
    try {
        jfdhList->setListing(sql);
    } catch (const DbError& e) {
        showDbError(e, this);
    }
}

QString TfrmMber::selectedMember() const
{
    // An empty string stands for no selection; the callers run checkSelected first.
    const int row = korva::selectedRow(lvwMber);
    return row < 0 ? QString() : mberList->keyAt(row).toString();
}

bool TfrmMber::checkSelected()
{
    if (korva::selectedRow(lvwMber) >= 0) return true;
    MsgWarn(QStringLiteral("您没有选择任何会员！"), this);
    editMber->setFocus();
    editMber->selectAll();
    return false;
}

// Each search replaces MberListSql, so later refreshes from the dialogs repeat this search.
void TfrmMber::btnFindClick() { ShowMberList(memberSearchSql(editMber->text())); }

void TfrmMber::btnAddClick()
{
    TfrmAEMber dlg(this);
    dlg.setAddMode();
    execModal(&dlg);
}

void TfrmMber::btnEditClick()
{
    if (!checkSelected()) return;
    TfrmAEMber dlg(this);
    try {
        // setEditMode reads the member again, so a row deleted since the list loaded is reported
        // here instead of opening a blank form.
        if (!dlg.setEditMode(selectedMember())) {
            MsgWarn(QStringLiteral("选中会员不存在！"), this);
            return;
        }
    } catch (const DbError& e) {
        showDbError(e, this); // the member may well be there: the error box alone
        return;
    }
    execModal(&dlg);
}

// A double-click takes the same path as the edit button, including the selection check.
void TfrmMber::lvwMberDblClick() { btnEditClick(); }

void TfrmMber::btnDelClick()
{
    if (!checkSelected()) return;
    if (!MsgYesNo(QStringLiteral("您确实要删除选中会员吗？"), this, QStringLiteral("删除确认"))) return;
    // The key comes from the row selected once the deletion is confirmed.
    const int row = korva::selectedRow(lvwMber);
    try {
        deleteMember(storeDb(), mberList->keyAt(row).toString());
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    // Only this row is dropped from the model, and no query is run; when deleteMember throws, the
    // return above leaves the row in place.
    mberList->removeRowAt(row);
}

// st is 0 to enable and 1 to disable, as passed by btnQyClick and btnJyClick.
void TfrmMber::setStatus(int st)
{
    if (!checkSelected()) return;
    try {
        if (!setMemberStatus(storeDb(), selectedMember(), st)) return; // deleted meanwhile: nothing to say
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    mberList->invalidate(); // the row is read again with its new status
    MsgInfo(st == 0 ? QStringLiteral("启用成功！") : QStringLiteral("禁用成功！"), this);
}

void TfrmMber::btnQyClick() { setStatus(0); }
void TfrmMber::btnJyClick() { setStatus(1); }

void TfrmMber::btnChongzhiClick()
{
    if (!checkSelected()) return;
    TfrmChongzhi dlg(this);
    try {
        if (!dlg.open(selectedMember())) {
            MsgWarn(QStringLiteral("选中的会员不存在！"), this);
            return;
        }
    } catch (const DbError& e) {
        showDbError(e, this); // the member may well be there: the error box alone
        return;
    }
    execModal(&dlg);
}

void TfrmMber::btnMberExcelClick()
{
    exportListOrWarn(mberList, QStringLiteral("会员信息"), this);
}

void TfrmMber::btnPltjClick()
{
    // When typedDateTaken returns false, nothing is read or written.
    if (!typedDateTaken(dtGuoqi)) return;
    const auto start = toInt(editStart->text());
    const auto end = toInt(editEnd->text());
    const auto amount = toDouble(editJe->text());
    // Each of the three must parse; 0 passes here, because only a missing value is refused.
    if (!start || !end || !amount) {
        MsgWarn(QStringLiteral("会员卡起始编号、结束编号和金额不能为空且必须为数字！"), this);
        return;
    }
    BatchCreate req;
    // The width is the combo's text, 1 to 16, and does not count the prefix, as the page hint
    // says.
    req.cards = {editQz->text(), *start, *end, comWei->currentText().toInt()};
    req.amount = *amount;
    req.ps = editPs->text();
    req.guoqi = chkGuoqi->isChecked();
    // The expiry text is always filled; req.guoqi carries whether the box was ticked.
    req.gqrq = dtGuoqi->dateTime().toString("yyyy-MM-dd HH:mm:ss");
    BatchOutcome out;
    try {
        out = batchCreate(storeDb(), req, nowText());
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    // No case reloads the member list, so new cards appear only after the next search there.
    switch (out.status) {
    case BatchOutcome::Reversed:
        MsgWarn(QStringLiteral("结束编号小于起始编号，没有添加任何会员卡！"), this);
        break;
    case BatchOutcome::TooMany:
        MsgWarn(QStringLiteral("一次最多只能批量添加%1张会员卡！").arg(kBatchCap), this);
        break;
    case BatchOutcome::Clash:
        MsgWarn(QStringLiteral("会员卡编号[%1]已经存在，没有添加任何会员卡！").arg(out.clash), this);
        break;
    case BatchOutcome::NotWholeCents:
        MsgWarn(wholeCentsRefusal(req.amount), this);
        editJe->setFocus();
        editJe->selectAll();
        break;
    case BatchOutcome::Done:
        MsgInfo(QStringLiteral("批量添加成功！共添加%1张会员卡。").arg(out.count), this);
        break;
    }
}

void TfrmMber::btnPlscClick()
{
    const auto start = toInt(editStart2->text());
    const auto end = toInt(editEnd2->text());
    if (!start || !end) {
        MsgWarn(QStringLiteral("会员卡起始编号和结束编号不能为空且必须为数字！"), this);
        return;
    }
    // The same card range as batch creation, without amount or expiry.
    const BatchCards cards{editQz2->text(), *start, *end, comWei2->currentText().toInt()};
    try {
        // The range is checked and counted first, so the user confirms an exact number before
        // batchDelete runs.
        const BatchOutcome count = batchCount(storeDb(), cards);
        if (count.status == BatchOutcome::Reversed) {
            MsgWarn(QStringLiteral("结束编号小于起始编号，没有删除任何会员！"), this);
            return;
        }
        if (count.status == BatchOutcome::TooMany) {
            MsgWarn(QStringLiteral("一次最多只能批量删除%1个会员卡编号！").arg(kBatchCap), this);
            return;
        }
        // An empty range ends here without asking anything.
        if (count.count == 0) {
            MsgInfo(QStringLiteral("指定范围内没有任何会员，没有删除任何会员！"), this);
            return;
        }
        if (!MsgYesNo(QStringLiteral("将要删除%1个会员，您确实要删除吗？").arg(count.count), this,
                      QStringLiteral("删除确认")))
            return;
        // The final message shows the count batchDelete itself returns, not the one confirmed
        // above.
        const BatchOutcome done = batchDelete(storeDb(), cards);
        MsgInfo(QStringLiteral("删除完毕！共删除%1个会员。").arg(done.count), this);
    } catch (const DbError& e) {
        showDbError(e, this);
    }
}

// Replaces JfdhListSql, so refreshes after an exchange repeat this search.
void TfrmMber::btnSearch2Click() { ShowJfdhList(exchangeSearchSql(editMber2->text())); }

void TfrmMber::btnAdd2Click()
{
    // The exchange dialog finds its own member, so no selection in the list is needed.
    TfrmJfdh dlg(this);
    execModal(&dlg);
}

void TfrmMber::btnDel2Click()
{
    const int row = korva::selectedRow(lvwJfdh);
    if (row < 0) {
        MsgWarn(QStringLiteral("没有选中任何记录！"), this);
        return;
    }
    if (!MsgYesNo(QStringLiteral("您确实要删除选中记录吗？"), this, QStringLiteral("确认"))) return;
    try {
        // Exchange keys are read as 64-bit integers, unlike member keys, which are strings.
        deleteExchange(storeDb(), jfdhList->keyAt(row).toLongLong());
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    // Unlike member deletion, the whole log is reloaded with its last query.
    ShowJfdhList(JfdhListSql);
}

void TfrmMber::btnJfdhExcelClick()
{
    exportListOrWarn(jfdhList, QStringLiteral("积分兑换记录"), this);
}

} // namespace korva::desk
