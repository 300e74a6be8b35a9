#include "backoffice/stats/UnitTongji.h"
#include "backoffice/ExcelExport.h"
#include "backoffice/stats/PieChart.h"
#include "DateBox.h"
#include "DialogKeys.h"
#include "GoodsList.h"
#include "Numbers.h"
#include "Rights.h"
#include "Prompt.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFontInfo>
#include <QGraphicsLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace korva::desk {

namespace {

const QString kAll = QStringLiteral("不限");

QLabel* label(const QString& text, QWidget* parent, const char* name)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QPushButton* button(const QString& text, QWidget* parent, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QComboBox* dropList(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->setMinimumContentsLength(8);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

QDateEdit* datePicker(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    takeTypedDates(d);
    return d;
}

// A chart of the window: two-dimensional, on a white wall.
QChart* makeChart(const QString& title)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    // A few pixels above the chart's own font, whether that font is given in points or in pixels
    // (the programs' song face is): a font in pixels has no point size to add to.
    QFont f = chart->titleFont();
    f.setPixelSize(QFontInfo(f).pixelSize() + 3);
    f.setBold(true);
    chart->setTitleFont(f);
    chart->setBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

// No series until the first query.
QChartView* chartView(const QString& title, QWidget* parent, const char* name)
{
    auto* v = new QChartView(makeChart(title), parent);
    v->setObjectName(name);
    v->setRenderHint(QPainter::Antialiasing);
    return v;
}

// Shows a chart built apart from the view, in place of the one shown; the old chart goes with
// every series it held. (A chart laid out on screen lays itself out anew for every point added:
// the bars of a long range would take long.)
void replaceChart(QChartView* v, QChart* fresh)
{
    QChart* old = v->chart();
    v->setChart(fresh);
    delete old;
}

// The labels under the bars of a chart. They stand side by side where all of them fit so; else they
// are turned upright, and where even so they do not all fit, only every n-th bar, from the first on,
// gets its label, n as small as lets each label stand whole and apart from the next. What fits across
// is worked out from the labels' font and the width that the plot area has, and again whenever the
// chart is resized. The room under the plot is the chart's to share out: in a chart too low for them
// the axis cuts turned labels (and says so), and from that height down they stand side by side again,
// every n-th, the last of them no further right than the plot's end. A label is drawn at the middle
// of its own bar: the axis that carries the labels has the bars' own scale (bar i at i).
class BarLabels : public QObject {
public:
    BarLabels(QChart* chart, QCategoryAxis* axis, const QStringList& labels)
        : QObject(chart), m_chart(chart), m_axis(axis), m_labels(labels)
    {
        connect(chart, &QChart::plotAreaChanged, this, &BarLabels::place);
    }

    void place()
    {
        // The plot area that the labels themselves change (turned ones are taller) is no new room:
        // only a chart of another size, or a plot of another width, is worked out again.
        const QPair<QSizeF, qreal> room(m_chart->size(), m_chart->plotArea().width());
        if (m_labels.isEmpty() || room.second <= 0 || room == m_room) return;
        m_room = room;
        arrange();
    }

private:
    void arrange()
    {
        const int n = int(m_labels.size());
        const qreal width = m_room.second;
        const QFontMetricsF fm(m_axis->labelsFont());
        qreal widest = 0;
        for (const QString& l : m_labels) widest = std::max(widest, fm.horizontalAdvance(l));
        // Room between two labels, and the axis's own padding on either side of each.
        const qreal gap = fm.height() / 2 + 8;
        const qreal slot = width / n;
        // A label must also keep within an even share of the axis among its labels (and the start
        // of its scale): the axis cuts one that is longer.
        auto fits = [&](int step, qreal across) {
            const int count = (n + step - 1) / step;
            return across + gap <= std::min(step * slot, width / (count + 1));
        };
        // The least step at which labels `across` wide stand apart.
        auto stepFor = [&](qreal across) {
            int step = std::max(1, int(std::ceil((across + gap) / slot)));
            while (step < n && !fits(step, across)) ++step;
            return step;
        };
        const bool allFit = fits(1, widest);
        const bool turned = !allFit && m_room.first.height() > m_turnedCutAt;
        const int step = allFit ? 1 : stepFor(turned ? fm.height() : widest);
        if (step != m_step || turned != m_turned) {
            m_step = step;
            m_turned = turned;
            for (const QString& l : m_axis->categoriesLabels()) m_axis->remove(l);
            // Side by side, a label half its width right of its bar's middle stays within the plot.
            const qreal last = turned ? n - 1 : n - 0.5 - widest / 2 / slot;
            for (int i = 0; i < n && (i == 0 || i <= last); i += step) m_axis->append(m_labels[i], i);
            m_axis->setLabelsAngle(turned ? -90 : 0);
        }
        // Whether the axis cut them is known once it has laid them out at this size.
        if (m_turned) QMetaObject::invokeMethod(this, &BarLabels::checkTurned, Qt::QueuedConnection);
    }

    // Turned labels that the axis has cut: the chart is too low for them at this height and below.
    void checkTurned()
    {
        // The chart's layout may still be pending (the labels changed while it laid itself out);
        // what the axis reports is its last layout's.
        if (QGraphicsLayout* l = m_chart->layout()) l->activate();
        if (!m_turned || !m_axis->labelsTruncated() || m_room.first != m_chart->size()) return;
        m_turnedCutAt = std::max(m_turnedCutAt, m_room.first.height());
        arrange();
    }

    QChart* m_chart;
    QCategoryAxis* m_axis;
    QStringList m_labels;
    QPair<QSizeF, qreal> m_room{QSizeF(), 0};
    int m_step = 0;
    bool m_turned = false;
    qreal m_turnedCutAt = 0; // the greatest chart height at which turned labels came out cut
};

void showBars(QChartView* v, const QString& title, const QVector<StatBar>& bars)
{
    QChart* c = makeChart(title);
    auto* set = new QBarSet(QString());
    set->setColor(QColor(255, 0, 0));
    set->setBorderColor(QColor(160, 0, 0));
    QStringList labels;
    QList<qreal> values;
    double top = 0;
    for (const StatBar& b : bars) {
        values << b.value;
        labels << b.label;
        top = std::max(top, b.value);
    }
    set->append(values);
    auto* series = new QBarSeries;
    series->append(set);
    c->legend()->hide();
    c->addSeries(series);
    // Every bar keeps its label on the bar axis; the axis shown writes as many of them as fit.
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    x->setVisible(false);
    c->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* shown = new QCategoryAxis;
    shown->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    shown->setGridLineVisible(false);
    c->addAxis(shown, Qt::AlignBottom);
    series->attachAxis(shown);
    (new BarLabels(c, shown, labels))->place();
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.2f"));
    c->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    y->applyNiceNumbers();
    replaceChart(v, c);
}

// A bar chart's view, no lower than lets a row of upright labels stand whole under a plot: the chart
// gives the axis under its plot at most about two fifths of its height, and that row takes its own line,
// the axis's padding and the chart's margin, some three and a half lines of the labels' font. Ten lines
// leave that room, and the window is never made so low that the labels would be cut.
QChartView* barChartView(const QString& title, QWidget* parent, const char* name)
{
    QChartView* v = chartView(title, parent, name);
    v->setMinimumHeight(int(std::ceil(10 * QFontMetricsF(v->chart()->font()).lineSpacing())));
    return v;
}

QWidget* topPanel(QWidget* page, QHBoxLayout** row)
{
    auto* p = new QFrame(page);
    p->setFrameShape(QFrame::StyledPanel);
    *row = new QHBoxLayout(p);
    (*row)->setContentsMargins(8, 6, 8, 6);
    return p;
}

// The two flat inner tabs: the chart and the list.
QTabWidget* innerTabs(QWidget* page, const char* name)
{
    auto* t = new QTabWidget(page);
    t->setObjectName(name);
    t->setDocumentMode(true);
    t->setTabPosition(QTabWidget::North);
    return t;
}

// "合计金额：" and the blue total.
QWidget* bottomPanel(QWidget* page, const char* captionName, const char* totalName, QLabel** total,
                     QHBoxLayout** rowOut = nullptr)
{
    auto* p = new QFrame(page);
    p->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(p);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(label(QStringLiteral("合计金额："), p, captionName));
    *total = label(yuanText(0), p, totalName);
    QPalette pal = (*total)->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    (*total)->setPalette(pal);
    QFont f = (*total)->font();
    f.setBold(true);
    (*total)->setFont(f);
    row->addWidget(*total);
    if (rowOut) *rowOut = row;
    else row->addStretch(1);
    return p;
}

// Enter anywhere on the page runs its query, as the page's default button: the date pickers and
// lists leave Enter to their page. A focused button answers Enter itself.
class DefaultButton : public QObject {
public:
    DefaultButton(QWidget* page, QPushButton* b) : QObject(page), m_button(b) { page->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        if (pressFocusedButton(QApplication::focusWidget(), ke)) return true;
        const int key = ke->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        if (m_button->isEnabled()) m_button->click();
        return true;
    }
private:
    QPushButton* m_button;
};

void defaultButton(QWidget* page, QPushButton* b)
{
    new DefaultButton(page, b);
    b->setDefault(true);
}

// Runs a handler's work; a data error is shown in the one error box and abandons the handler.
template <typename F>
void guarded(QWidget* owner, F f)
{
    try {
        f();
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        showDbError(e, owner);
    }
}

} // namespace

TfrmTongji::TfrmTongji(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmTongji");
    setWindowTitle(QStringLiteral("统计报表"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    pageTj = new QTabWidget(this);
    pageTj->setObjectName("pageTj");
    QFont bold = pageTj->tabBar()->font();
    bold.setBold(true);
    pageTj->tabBar()->setFont(bold);
    lay->addWidget(pageTj);

    QStyle* st = style();
    pageTj->addTab(TabSheet1 = buildDayTab(), st->standardIcon(QStyle::SP_FileDialogDetailedView),
                   QStringLiteral("日区间统计(&D)"));
    pageTj->addTab(TabSheet2 = buildMonTab(), st->standardIcon(QStyle::SP_FileDialogContentsView),
                   QStringLiteral("月区间统计(&M)"));
    pageTj->addTab(TabSheet3 = buildYearTab(), st->standardIcon(QStyle::SP_FileDialogListView),
                   QStringLiteral("年区间统计(&Y)"));
    pageTj->addTab(TabSheet4 = buildSpTab(), st->standardIcon(QStyle::SP_FileDialogInfoView),
                   QStringLiteral("商品统计(&G)"));
    pageTj->addTab(TabSheet5 = buildPurgeTab(), st->standardIcon(QStyle::SP_TrashIcon),
                   QStringLiteral("数据清除(&C)"));
    TabSheet1->setObjectName("TabSheet1");
    TabSheet2->setObjectName("TabSheet2");
    TabSheet3->setObjectName("TabSheet3");
    TabSheet4->setObjectName("TabSheet4");
    TabSheet5->setObjectName("TabSheet5");
    connect(pageTj, &QTabWidget::currentChanged, this, &TfrmTongji::pageTjChange);
    resize(1000, 640);

    guarded(this, [this] { FormCreate(); });
}

QWidget* TfrmTongji::buildDayTab()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    QHBoxLayout* row = nullptr;
    v->addWidget(topPanel(page, &row));
    row->addWidget(label(QStringLiteral("日期："), page, "Label1"));
    row->addWidget(dtDayStart = datePicker(page, "dtDayStart"));
    row->addWidget(label(QStringLiteral("至"), page, "Label2"));
    row->addWidget(dtDayEnd = datePicker(page, "dtDayEnd"));
    row->addWidget(label(QStringLiteral("操作员："), page, "Label3"));
    row->addWidget(comDayCzy = dropList(page, "comDayCzy"));
    row->addWidget(btnDayFind = button(QStringLiteral("查询(&F)"), page, "btnDayFind"));
    row->addWidget(btnDayExcel = button(QStringLiteral("导出Excel(&E)"), page, "btnDayExcel"));
    row->addStretch(1);

    PageControl5 = innerTabs(page, "PageControl5");
    chtDay = barChartView(QStringLiteral("每日营业额统计"), PageControl5, "chtDay");
    PageControl5->addTab(chtDay, QStringLiteral("每日营业额柱形图统计(&V)"));
    mdlDay = new PagedListModel(
        {QStringLiteral("流水号"), QStringLiteral("销售额（元）"), QStringLiteral("会员卡号"), QStringLiteral("会员姓名"),
         QStringLiteral("操作员"), QStringLiteral("日期时间")},
        dayOrdersRowsSql(), dayOrderRow, this);
    lvwDay = makeListView(PageControl5, "lvwDay", mdlDay, {150, 110, 200, 150, 110, 180});
    PageControl5->addTab(lvwDay, QStringLiteral("详细消费单(&T)"));
    v->addWidget(PageControl5, 1);
    v->addWidget(bottomPanel(page, "Label4", "lblDayShow", &lblDayShow));

    mnuXfLeft = new QMenu(lvwDay);
    mnuXfLeft->setObjectName("mnuXfLeft");
    mnuDayDel = mnuXfLeft->addAction(QStringLiteral("删除(&D)"));
    mnuDayDel->setObjectName("mnuDayDel");
    lvwDay->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvwDay, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        mnuXfLeftPopup();
        mnuXfLeft->popup(lvwDay->viewport()->mapToGlobal(at));
    });
    connect(mnuDayDel, &QAction::triggered, this, &TfrmTongji::mnuDayDelClick);

    connect(btnDayFind, &QPushButton::clicked, this, &TfrmTongji::btnDayFindClick);
    connect(btnDayExcel, &QPushButton::clicked, this, &TfrmTongji::btnDayExcelClick);
    defaultButton(page, btnDayFind);
    return page;
}

QWidget* TfrmTongji::buildMonTab()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    QHBoxLayout* row = nullptr;
    v->addWidget(topPanel(page, &row));
    auto month = [page](const char* name) {
        auto* d = new QDateEdit(page);
        d->setObjectName(name);
        d->setDisplayFormat(QStringLiteral("yyyy-MM"));
        d->setCalendarPopup(false);
        takeTypedDates(d);
        return d;
    };
    row->addWidget(label(QStringLiteral("月份："), page, "Label5"));
    row->addWidget(dtMonStart = month("dtMonStart"));
    row->addWidget(label(QStringLiteral("至"), page, "Label6"));
    row->addWidget(dtMonEnd = month("dtMonEnd"));
    row->addWidget(label(QStringLiteral("操作员："), page, "Label7"));
    row->addWidget(comMonCzy = dropList(page, "comMonCzy"));
    row->addWidget(btnMonFind = button(QStringLiteral("查询(&F)"), page, "btnMonFind"));
    row->addWidget(btMonExcel = button(QStringLiteral("导出Excel(&E)"), page, "btMonExcel"));
    row->addStretch(1);

    PageControl3 = innerTabs(page, "PageControl3");
    chtMon = barChartView(QStringLiteral("月份统计"), PageControl3, "chtMon");
    PageControl3->addTab(chtMon, QStringLiteral("柱形图显示(&V)"));
    mdlMon = new RowListModel({QStringLiteral("月份"), QStringLiteral("销售额（元）")}, this);
    lvwMon = makeListView(PageControl3, "lvwMon", mdlMon, {120, 150});
    PageControl3->addTab(lvwMon, QStringLiteral("表格显示(&T)"));
    v->addWidget(PageControl3, 1);
    v->addWidget(bottomPanel(page, "Label8", "lblMonShow", &lblMonShow));

    connect(btnMonFind, &QPushButton::clicked, this, &TfrmTongji::btnMonFindClick);
    connect(btMonExcel, &QPushButton::clicked, this, &TfrmTongji::btMonExcelClick);
    defaultButton(page, btnMonFind);
    return page;
}

QWidget* TfrmTongji::buildYearTab()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    QHBoxLayout* row = nullptr;
    v->addWidget(topPanel(page, &row));
    row->addWidget(label(QStringLiteral("年份："), page, "Label9"));
    row->addWidget(comYearStart = dropList(page, "comYearStart"));
    row->addWidget(label(QStringLiteral("至"), page, "Label10"));
    row->addWidget(comYearEnd = dropList(page, "comYearEnd"));
    row->addWidget(label(QStringLiteral("操作员："), page, "Label11"));
    row->addWidget(comYearCzy = dropList(page, "comYearCzy"));
    row->addWidget(btnYearFind = button(QStringLiteral("查询(&F)"), page, "btnYearFind"));
    row->addWidget(btnYearExcel = button(QStringLiteral("导出Excel(&E)"), page, "btnYearExcel"));
    row->addStretch(1);

    PageControl2 = innerTabs(page, "PageControl2");
    chtYear = barChartView(QStringLiteral("年份统计"), PageControl2, "chtYear");
    PageControl2->addTab(chtYear, QStringLiteral("柱形图显示(&V)"));
    mdlYear = new RowListModel({QStringLiteral("年份"), QStringLiteral("销售额（元）")}, this);
    lvwYear = makeListView(PageControl2, "lvwYear", mdlYear, {120, 150});
    PageControl2->addTab(lvwYear, QStringLiteral("表格显示(&T)"));
    v->addWidget(PageControl2, 1);
    v->addWidget(bottomPanel(page, "Label12", "lblYearShow", &lblYearShow));

    connect(btnYearFind, &QPushButton::clicked, this, &TfrmTongji::btnYearFindClick);
    connect(btnYearExcel, &QPushButton::clicked, this, &TfrmTongji::btnYearExcelClick);
    defaultButton(page, btnYearFind);
    return page;
}

QWidget* TfrmTongji::buildSpTab()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    QHBoxLayout* row = nullptr;
    v->addWidget(topPanel(page, &row));
    row->addWidget(label(QStringLiteral("日期："), page, "Label13"));
    row->addWidget(dtSpStart = datePicker(page, "dtSpStart"));
    row->addWidget(label(QStringLiteral("至"), page, "Label14"));
    row->addWidget(dtSpEnd = datePicker(page, "dtSpEnd"));
    row->addWidget(label(QStringLiteral("操作员："), page, "Label15"));
    row->addWidget(comSpCzy = dropList(page, "comSpCzy"));
    row->addWidget(label(QStringLiteral("类别："), page, "Label19"));
    row->addWidget(comLb = dropList(page, "comLb"));
    row->addWidget(btnSpFind = button(QStringLiteral("查询(&F)"), page, "btnSpFind"));
    row->addWidget(btnSpExcel = button(QStringLiteral("导出Excel(&E)"), page, "btnSpExcel"));
    row->addStretch(1);

    PageControl4 = innerTabs(page, "PageControl4");
    chtSp = new PieChart(QStringLiteral("商品统计"), PageControl4);
    chtSp->setObjectName("chtSp");
    PageControl4->addTab(chtSp, QStringLiteral("销售额饼形图显示(&V)"));
    mdlSp = new RowListModel({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("售出数量"),
                              QStringLiteral("售出金额（元）"), QStringLiteral("进价（元）"), QStringLiteral("利润（元）")},
                             this);
    lvwSp = makeListView(PageControl4, "lvwSp", mdlSp, {120, 120, 110, 130, 130, 130});
    PageControl4->addTab(lvwSp, QStringLiteral("表格显示(&T)"));
    PageControl4->setCurrentIndex(1);
    v->addWidget(PageControl4, 1);
    QHBoxLayout* bottom = nullptr;
    v->addWidget(bottomPanel(page, "Label16", "lblSpShow", &lblSpShow, &bottom));
    bottom->addSpacing(40);
    bottom->addWidget(lblLr1 = label(QStringLiteral("合计利润："), page, "lblLr1"));
    bottom->addWidget(lblLr2 = label(yuanText(0), page, "lblLr2"));
    QPalette pal = lblLr2->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblLr2->setPalette(pal);
    lblLr2->setFont(lblSpShow->font());
    bottom->addStretch(1);
    lblLr1->hide();
    lblLr2->hide();

    connect(btnSpFind, &QPushButton::clicked, this, &TfrmTongji::btnSpFindClick);
    connect(btnSpExcel, &QPushButton::clicked, this, &TfrmTongji::btnSpExcelClick);
    defaultButton(page, btnSpFind);
    return page;
}

QWidget* TfrmTongji::buildPurgeTab()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(24, 24, 24, 24);
    v->setSpacing(24);
    btnClYear = button(QStringLiteral("清除本年度之前的所有消费数据(&Y)"), page, "btnClYear");
    auto* r1 = new QHBoxLayout;
    r1->addWidget(btnClYear);
    r1->addStretch(1);
    v->addLayout(r1);
    GroupBox1 = new QGroupBox(QStringLiteral("清除指定时间段的数据"), page);
    GroupBox1->setObjectName("GroupBox1");
    auto* g = new QHBoxLayout(GroupBox1);
    auto stamp = [this](const char* name) {
        auto* d = new QDateTimeEdit(GroupBox1);
        d->setObjectName(name);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        d->setCalendarPopup(true);
        takeTypedDates(d);
        return d;
    };
    g->addWidget(label(QStringLiteral("从"), GroupBox1, "Label17"));
    g->addWidget(dtClStart = stamp("dtClStart"));
    g->addWidget(label(QStringLiteral("至"), GroupBox1, "Label18"));
    g->addWidget(dtClEnd = stamp("dtClEnd"));
    g->addWidget(btnCl = button(QStringLiteral("立即清除(&L)"), GroupBox1, "btnCl"));
    g->addStretch(1);
    auto* r2 = new QHBoxLayout;
    r2->addWidget(GroupBox1);
    r2->addStretch(1);
    v->addLayout(r2);
    v->addStretch(1);
    connect(btnClYear, &QPushButton::clicked, this, &TfrmTongji::btnClYearClick);
    connect(btnCl, &QPushButton::clicked, this, &TfrmTongji::btnClClick);
    return page;
}

void TfrmTongji::FormCreate()
{
    const QDate d = QDate::currentDate();
    for (QDateEdit* p : {dtDayStart, dtMonStart, dtSpStart}) p->setDate(d);
    dtDayEnd->setDate(dtDayStart->date());
    dtMonEnd->setDate(dtMonStart->date());
    dtSpEnd->setDate(dtSpStart->date());
    const QDateTime now = QDateTime::currentDateTime();
    dtClStart->setDateTime(now);
    dtClEnd->setDateTime(dtClStart->dateTime());

    const QList<QComboBox*> czy{comDayCzy, comMonCzy, comYearCzy, comSpCzy};
    for (QComboBox* c : czy) {
        c->clear();
        c->addItem(kAll);
    }
    const QStringList names = operatorNames(storeDb());
    for (QComboBox* c : czy) {
        c->addItems(names);
        c->setCurrentIndex(0);
    }

    QStringList years;
    for (int y = 2000; y <= 2199; ++y) years << QString::number(y);
    for (QComboBox* c : {comYearStart, comYearEnd}) {
        c->clear();
        c->addItems(years);
        c->setCurrentIndex(c->findText(d.toString(QStringLiteral("yyyy"))));
    }
}

void TfrmTongji::pageTjChange(int index)
{
    const bool goods = index == 3;
    lblLr1->setVisible(goods);
    lblLr2->setVisible(goods);
    if (!goods) return;
    guarded(this, [this] {
        comLb->clear();
        comLb->addItem(kAll);
        comLb->addItems(goodsCategories(storeDb()));
        comLb->setCurrentIndex(0);
    });
}

namespace {
QString czyOf(const QComboBox* c) { return c->currentText() == kAll ? QString() : c->currentText(); }
} // namespace

void TfrmTongji::btnDayFindClick()
{
    if (!typedDatesTaken({dtDayStart, dtDayEnd})) return;
    const QDate start = dtDayStart->date(), end = dtDayEnd->date();
    if (end < start) {
        MsgWarn(QStringLiteral("起始日期不能大于结束日期！"), this);
        return;
    }
    guarded(this, [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString title = QStringLiteral("从 ") + dateText(start) + QStringLiteral(" 到 ") + dateText(end)
            + QStringLiteral(" 的统计（单位：元）");
        mdlDay->clear();
        lblDayShow->setText(yuanText(0));
        const QString czy = czyOf(comDayCzy);
        mdlDay->setListing(dayOrdersListing(start, end, czy));
        const PeriodStats s = dayStats(storeDb(), start, end, czy);
        lblDayShow->setText(yuanText(s.total));
        showBars(chtDay, title, s.bars);
        QApplication::restoreOverrideCursor();
    });
}

void TfrmTongji::btnMonFindClick()
{
    if (!typedDatesTaken({dtMonStart, dtMonEnd})) return;
    const QDate start = dtMonStart->date(), end = dtMonEnd->date();
    if (end < start) {
        MsgWarn(QStringLiteral("起始月份不能大于结束月份！"), this);
        return;
    }
    guarded(this, [&] {
        mdlMon->clear();
        lblMonShow->setText(yuanText(0));
        const QString title = QStringLiteral("从 ") + start.toString(QStringLiteral("yyyy年MM月")) + QStringLiteral("到 ")
            + end.toString(QStringLiteral("yyyy年MM月")) + QStringLiteral(" 的统计（单位：元）");
        const PeriodStats s = monthStats(storeDb(), start, end, czyOf(comMonCzy));
        QVector<ListRow> rows;
        for (const StatBar& b : s.bars) rows.append({{b.caption, numText(b.value)}, {b.label, b.value}});
        mdlMon->setRows(rows);
        showBars(chtMon, title, s.bars);
        lblMonShow->setText(yuanText(s.total));
    });
}

void TfrmTongji::btnYearFindClick()
{
    if (comYearStart->currentText().isEmpty() || comYearEnd->currentText().isEmpty()) {
        MsgWarn(QStringLiteral("起始年份和结束年份不能为空！"), this);
        return;
    }
    const int start = comYearStart->currentText().toInt(), end = comYearEnd->currentText().toInt();
    if (end < start) {
        MsgWarn(QStringLiteral("起始年份不能大于结束年份！"), this);
        return;
    }
    guarded(this, [&] {
        mdlYear->clear();
        lblYearShow->setText(yuanText(0));
        const QString title = QStringLiteral("从 %1年 到 %2年 的统计（单位：元）").arg(start).arg(end);
        const PeriodStats s = yearStats(storeDb(), start, end, czyOf(comYearCzy));
        QVector<ListRow> rows;
        for (const StatBar& b : s.bars) rows.append({{b.caption, numText(b.value)}, {b.label, b.value}});
        mdlYear->setRows(rows);
        showBars(chtYear, title, s.bars);
        lblYearShow->setText(yuanText(s.total));
    });
}

void TfrmTongji::btnSpFindClick()
{
    if (!typedDatesTaken({dtSpStart, dtSpEnd})) return;
    const QDate start = dtSpStart->date(), end = dtSpEnd->date();
    if (end < start) {
        MsgWarn(QStringLiteral("起始日期不能大于结束日期！"), this);
        return;
    }
    guarded(this, [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        mdlSp->clear();
        lblSpShow->setText(yuanText(0));
        lblLr2->setText(yuanText(0));
        const QString lb = comLb->currentText() == kAll ? QString() : comLb->currentText();
        const GoodsStats s = goodsStats(storeDb(), start, end, czyOf(comSpCzy), lb);
        QVector<QPair<QString, double>> slices;
        QVector<ListRow> rows;
        rows.reserve(s.rows.size());
        for (const GoodsStat& g : s.rows) {
            ListRow r;
            r.cells << g.id << g.name << numText(g.zsl) << numText(g.zje) << (g.exists ? numText(g.jj) : QString())
                    << (g.exists ? g.profitText : QString());
            r.values << g.id << g.name << g.zsl << g.zje << (g.exists ? QVariant(g.jj) : QVariant())
                     << (g.exists ? QVariant(g.profit) : QVariant());
            rows.append(r);
            if (g.exists) slices.append({QStringLiteral("[") + g.id + QStringLiteral("|") + g.name + QStringLiteral("]"), g.zje});
        }
        mdlSp->setRows(rows);
        chtSp->setTitle(QStringLiteral("从 ") + dateText(start) + QStringLiteral(" 至 ") + dateText(end)
                        + QStringLiteral(" 的商品销售额统计（单位：元）"));
        chtSp->setSlices(slices);
        lblSpShow->setText(yuanText(s.total));
        lblLr2->setText(yuanText(s.profitTotal));
        QApplication::restoreOverrideCursor();
    });
}

void TfrmTongji::btnDayExcelClick()
{
    if (!typedDatesTaken({dtDayStart, dtDayEnd})) return;
    btnDayFindClick();
    exportListOrWarn(mdlDay,
                     dateText(dtDayStart->date()) + QStringLiteral("至") + dateText(dtDayEnd->date())
                         + QStringLiteral("的日区间统计"),
                     this);
}

void TfrmTongji::btMonExcelClick()
{
    if (!typedDatesTaken({dtMonStart, dtMonEnd})) return;
    btnMonFindClick();
    exportListOrWarn(mdlMon, dtMonStart->date().toString(QStringLiteral("yyyy-MM")) + QStringLiteral("至")
                         + dtMonEnd->date().toString(QStringLiteral("yyyy-MM")) + QStringLiteral("的月区间统计"),
                     this);
}

void TfrmTongji::btnYearExcelClick()
{
    btnYearFindClick();
    exportListOrWarn(mdlYear, comYearStart->currentText() + QStringLiteral("年至") + comYearEnd->currentText()
                         + QStringLiteral("年的年区间统计"),
                     this);
}

void TfrmTongji::btnSpExcelClick()
{
    if (!typedDatesTaken({dtSpStart, dtSpEnd})) return;
    btnSpFindClick();
    exportListOrWarn(mdlSp,
                     dateText(dtSpStart->date()) + QStringLiteral("至") + dateText(dtSpEnd->date())
                         + QStringLiteral("的商品统计"),
                     this);
}

void TfrmTongji::runPurge(const std::function<PurgeResult(const PurgeOptions&)>& work)
{
    guarded(this, [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        setEnabled(false);
        PurgeOptions opt;
        // The window keeps painting between the batches; the user's input waits.
        opt.afterBatch = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
        try {
            work(opt);
        } catch (...) {
            setEnabled(true);
            throw;
        }
        setEnabled(true);
        QApplication::restoreOverrideCursor();
        MsgInfo(QStringLiteral("清除完毕！"), this);
    });
}

void TfrmTongji::btnClYearClick()
{
    if (!MsgYesNoNoFirst(QStringLiteral("您确实要清除本年度之前的所有消费数据吗？"), this, QStringLiteral("确认"))) return;
    const QString firstDay = QDate(today().year(), 1, 1).toString(QStringLiteral("yyyy-MM-dd"));
    runPurge([&](const PurgeOptions& opt) { return purgeBefore(storeDb(), firstDay, opt); });
}

void TfrmTongji::btnClClick()
{
    if (!typedDatesTaken({dtClStart, dtClEnd})) return;
    const QDateTime start = dtClStart->dateTime(), end = dtClEnd->dateTime();
    if (start > end) {
        MsgWarn(QStringLiteral("起始时间不能大于结束时间！"), this);
        return;
    }
    if (!MsgYesNoNoFirst(QStringLiteral("您确实要清除指定时间段的数据吗？"), this, QStringLiteral("确认"))) return;
    const QString fmt = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QString s = start.toString(fmt), e = end.toString(fmt);
    runPurge([&](const PurgeOptions& opt) { return purgeRange(storeDb(), s, e, opt); });
}

void TfrmTongji::mnuXfLeftPopup()
{
    mnuDayDel->setEnabled(lvwDay->selectionModel()->hasSelection());
}

void TfrmTongji::mnuDayDelClick()
{
    const int row = selectedRow(lvwDay);
    if (row < 0) return;
    if (!MsgYesNo(QStringLiteral("您确实要删除选中记录吗？"), this, QStringLiteral("删除确认"))) return;
    const QString conid = mdlDay->text(row, 0);
    guarded(this, [&] {
        deleteOrder(storeDb(), conid);
        mdlDay->removeRowAt(row);
    });
}

} // namespace korva::desk
