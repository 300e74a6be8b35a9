/*
 * Shows one day's sales: a list of orders, a list of goods sold with quantities and amounts, and
 * totals by payment type, optionally limited to one operator. Every change of date or operator
 * runs dtDayChange. It clears all three areas, asks buildDailyReport for the chosen day and
 * operator, and refills them. FormCreate seeds the date and the operator list with signals blocked
 * and then refreshes once, so the report is built a single time when the dialog opens. Function
 * keys move focus, open the date calendar and switch tabs.
 */
#include "UnitRtj.h"
#include "DailyReport.h"
#include "DialogKeys.h"
#include "DateBox.h"
#include "Db.h"
#include "Rights.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Style.h"
#include "TillLists.h"
#include "UnitMain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korva {

namespace {

// A day's figure: red, with room for a large sum.
QLabel* valueLabel(QWidget* parent, const char* name)
{
    // The labels start empty, so the minimum width reserves room for a figure before one is shown.
    QLabel* l = makeTillLabel(QString(), parent, name, true);
    l->setMinimumWidth(110);
    return l;
}

// Opens the calendar of a date box, as a click on its arrow does (F4 after F2, as the hint says).
void openCalendar(QDateEdit* box)
{
    // Builds the combo-box style option the date box is drawn with and asks the style where its
    // drop-down arrow sits.
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = true;
    opt.subControls = QStyle::SC_All;
    const QPoint at = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, box).center();
    // A synthetic left press followed by a release at the arrow's centre; the press holds
    // LeftButton and the release NoButton, as in a real click.
    QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, box->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(box, &release);
}

} // namespace

TfrmRtj::TfrmRtj(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmRtj");
    setWindowTitle(QStringLiteral("日统计表表"));
    applyTillLook(this);

    Label1 = makeTillLabel(QStringLiteral("日期(F2)："), this, "Label1");
    dtDay = new QDateEdit(this);
    dtDay->setObjectName("dtDay");
    dtDay->setCalendarPopup(true);
    dtDay->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Works with typedDateTaken in dtDayChange, which decides whether a date change is acted on.
    takeTypedDates(dtDay);
    Label2 = makeTillLabel(QStringLiteral("操作员(F3)："), this, "Label2");
    comCzy = new QComboBox(this);
    comCzy->setObjectName("comCzy");
    // Not editable, so the text is always one of the listed entries, and the all-operators check
    // in dtDayChange is an exact match.
    comCzy->setEditable(false);
    comCzy->setMinimumWidth(140);
    Label4 = makeTillLabel(QStringLiteral("提示：按下相对应的快捷键后再按F4键可显示候选项。"), this, "Label4");

    pageTj = new QTabWidget(this);
    pageTj->setObjectName("pageTj");
    pageTj->setDocumentMode(true);
    tbLsd = new QWidget(pageTj);
    tbLsd->setObjectName("tbLsd");
    // Each report list gets one width per header, in the same order.
    lvwLsd = makeReportList(tbLsd, "lvwLsd",
                        {"流水号", "总金额(元)", "现金付款(元)", "银联付款(元)", "储值付款(元)", "会员卡号", "操作员"},
                        {120, 110, 100, 110, 110, 110, 90});
    (new QVBoxLayout(tbLsd))->addWidget(lvwLsd);
    tabSp = new QWidget(pageTj);
    tabSp->setObjectName("tabSp");
    lvwSp = makeReportList(tabSp, "lvwSp", {"商品编码", "商品名称", "商品类别", "数量", "金额(元)"},
                       {180, 200, 120, 120, 120});
    (new QVBoxLayout(tabSp))->addWidget(lvwSp);
    pageTj->addTab(tbLsd, QStringLiteral("流水单(F8)"));
    pageTj->addTab(tabSp, QStringLiteral("商品销售报表(F9)"));
    pageTj->setCurrentIndex(0);

    Shape1 = makeTillRule(this, "Shape1", true);

    Label3 = makeTillLabel(QStringLiteral("本日销售额："), this, "Label3");
    lblXse = valueLabel(this, "lblXse");
    lblXscsdes = makeTillLabel(QStringLiteral("  销售次数："), this, "lblXscsdes");
    lblXscs = valueLabel(this, "lblXscs");
    Label13 = makeTillLabel(QStringLiteral("销售商品数量："), this, "Label13");
    lblXsspsl = valueLabel(this, "lblXsspsl");
    Label6 = makeTillLabel(QStringLiteral("  现金收款："), this, "Label6");
    lblXjsk = valueLabel(this, "lblXjsk");
    Label9 = makeTillLabel(QStringLiteral("  银联支付："), this, "Label9");
    lblYlzf = valueLabel(this, "lblYlzf");
    Label11 = makeTillLabel(QStringLiteral("  会员卡支付："), this, "Label11");
    lblHykzf = valueLabel(this, "lblHykzf");
    btnClose = makeTillButton(QStringLiteral("关闭(ESC)"), this, "btnClose");

    auto* filter = new QHBoxLayout;
    filter->addWidget(Label1);
    filter->addWidget(dtDay);
    filter->addSpacing(16);
    filter->addWidget(Label2);
    filter->addWidget(comCzy);
    filter->addSpacing(16);
    filter->addWidget(Label4);
    filter->addStretch();
    auto* sums = new QGridLayout;
    // Two rows of caption and value pairs. For columns 1, 3 and 5, c % 2 is 1, so values align
    // left while captions align right, and each figure sits beside its caption.
    QLabel* const cells[2][6] = {{Label3, lblXse, lblXscsdes, lblXscs, Label13, lblXsspsl},
                                 {Label6, lblXjsk, Label9, lblYlzf, Label11, lblHykzf}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 6; ++c) sums->addWidget(cells[r][c], r, c, c % 2 ? Qt::AlignLeft : Qt::AlignRight);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(sums);
    bottom->addStretch();
    bottom->addWidget(btnClose, 0, Qt::AlignBottom);
    auto* root = new QVBoxLayout(this);
    root->addLayout(filter);
    root->addWidget(pageTj, 1);
    root->addWidget(Shape1);
    root->addLayout(bottom);
    resize(900, 600);
    // The dialog is fixed at the size given just above.
    setFixedSize(size());

    connect(dtDay, &QDateEdit::dateChanged, this, &TfrmRtj::dtDayChange);
    connect(comCzy, &QComboBox::currentIndexChanged, this, &TfrmRtj::comCzyChange);
    connect(btnClose, &QPushButton::clicked, this, &TfrmRtj::btnCloseClick);
    // The filter always returns false, so every key still reaches the focused widget after
    // FormShortCut has acted.
    new DialogKeys(this, [this](QObject*, QKeyEvent* ke) {
        FormShortCut(ke->key(), ke->modifiers());
        return false;
    });

    FormCreate();
}

void TfrmRtj::FormCreate()
{
    {
        // The blockers stop setDate, addItem and setCurrentIndex from each firing a refresh while
        // the controls are only half set up. If the database fails, only the all-operators entry
        // remains.
        const QSignalBlocker b1(dtDay), b2(comCzy);
        dtDay->setDate(QDate::currentDate());
        comCzy->addItem(kAllCzy);
        try {
            comCzy->addItems(operatorNames(storeDb()));
        } catch (const DbError& e) {
            showDbError(e, this);
        }
        comCzy->setCurrentIndex(0);
    }
    // The one refresh, run once both controls hold their starting values.
    dtDayChange();
}

void TfrmRtj::dtDayChange()
{
    // When the typed date is not taken, the change is ignored and the previous report stays on
    // screen.
    if (!typedDateTaken(dtDay)) return;
    lvwSp->clear();
    lvwLsd->clear();
    for (QLabel* l : {lblXse, lblXscs, lblXsspsl, lblXjsk, lblYlzf, lblHykzf}) l->clear();

    const QString c = comCzy->currentText();
    RtjReport r;
    try {
        // The all-operators entry becomes an empty operator name. On a database error the lists
        // and labels stay cleared.
        r = buildDailyReport(storeDb(), dtDay->date(), c == kAllCzy ? QString() : c);
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }

    // Items are built without a parent and added in one call per list.
    QList<QTreeWidgetItem*> orders;
    orders.reserve(r.orders.size());
    for (const RtjOrder& o : r.orders)
        orders << new QTreeWidgetItem(QStringList{o.conid, numText(o.ssje), numText(o.cash()), numText(o.ylfk),
                                                  numText(o.czfk), o.mberid, o.czy});
    lvwLsd->addTopLevelItems(orders);

    QList<QTreeWidgetItem*> goods;
    goods.reserve(r.goods.size());
    for (const RtjGoods& g : r.goods)
        goods << new QTreeWidgetItem(QStringList{g.spid, g.spmc, g.splb, numText(g.sl), numText(g.je)});
    lvwSp->addTopLevelItems(goods);

    // summary and slzj are optional; when absent, their labels stay empty from the clearing above.
    if (r.summary) {
        lblXse->setText(yuanText(r.summary->xse));
        lblXscs->setText(QString::number(r.summary->ct));
        lblYlzf->setText(yuanText(r.summary->yl));
        lblHykzf->setText(yuanText(r.summary->cz));
        lblXjsk->setText(yuanText(r.summary->cash()));
    }
    if (r.slzj) lblXsspsl->setText(numText(*r.slzj));
}

// An operator change rebuilds the report for the date already shown.
void TfrmRtj::comCzyChange() { dtDayChange(); }

void TfrmRtj::btnCloseClick() { reject(); }

// Returns true for keys it acts on; the constructor's filter ignores the result.
bool TfrmRtj::FormShortCut(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Escape: btnCloseClick(); break;
    case Qt::Key_F2: dtDay->setFocus(); break;
    case Qt::Key_F3: comCzy->setFocus(); break;
    case Qt::Key_F4: // the operator list opens by itself
        if (dtDay->hasFocus()) openCalendar(dtDay);
        break;
    case Qt::Key_F8: pageTj->setCurrentWidget(tbLsd); break;
    case Qt::Key_F9: pageTj->setCurrentWidget(tabSp); break;
    default: return false;
    }
    return true;
}

// Runs the report modally; nothing is read back from it.
void TfrmMain::btnRtjClick()
{
    TfrmRtj dlg(this);
    execModal(&dlg);
}

} // namespace korva
