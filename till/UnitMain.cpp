/*
 * Builds the cashier's sale screen and routes its keys. The constructor lays out the top bar, the
 * entry bar, the sale list with the shortcut panel, and the button bar. It wires each button to
 * its slot, installs an application-wide event filter, and then runs FormCreate, which reads the
 * settings and draws the first serial number. The order's serial number lives in CurLsdh: drawLsdh
 * either fills it or empties it, and btnClsClick draws a fresh one only when CurLsdh equals
 * m_lsdhDroppedByClear. Every key press that reaches a control of this window passes through
 * eventFilter, which hands it to FormShortCut once per press and steers typed text into editID.
 */
#include "UnitMain.h"
#include "Db.h"
#include "DialogKeys.h"
#include "Numbers.h"
#include "Pricing.h"
#include "Prompt.h"
#include "Rights.h"
#include "Serial.h"
#include "Style.h"
#include "Sysinfo.h"
#include "Receipt.h"
#include "UnitGL.h"
#include "ListModel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace korva {

// Set by the constructor and reset by the destructor only while it still points at that window, so
// a later window is never reset by an earlier one's destruction.
TfrmMain* frmMain = nullptr;

namespace {

// Carries the message as a QString so FormCreate can show it unchanged; what() holds the same text
// as a std::string.
class SettingError : public std::runtime_error {
public:
    explicit SettingError(const QString& t) : std::runtime_error(t.toStdString()), text(t) {}
    QString text;
};

// A value that toInt rejects throws SettingError naming the key and the value; FormCreate catches
// it and reads no further settings.
int intSetting(const QString& key, const QString& value)
{
    const auto v = toInt(value);
    if (!v) throw SettingError(QStringLiteral("设置“%1”的值“%2”不是有效的整数。").arg(key, value));
    return *v;
}

// Same rule as intSetting, for settings read as doubles.
double numSetting(const QString& key, const QString& value)
{
    const auto v = toDouble(value);
    if (!v) throw SettingError(QStringLiteral("设置“%1”的值“%2”不是有效的数值。").arg(key, value));
    return *v;
}

// A key press that types into the entry box: one that types text, but for the numpad's + and -, which
// change the quantity of the selected line.
bool typesIntoEntry(const QKeyEvent* ke)
{
    // The numpad's + and - return false here, so they stay with the sale list, where FormShortCut
    // changes the selected line's quantity.
    if ((ke->modifiers() & Qt::KeypadModifier) && (ke->key() == Qt::Key_Plus || ke->key() == Qt::Key_Minus))
        return false;
    return typesText(ke);
}

// Keys of the key map that a cashier holds down on purpose.
bool repeatsOnPurpose(const QKeyEvent* ke)
{
    switch (ke->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: return true;
    case Qt::Key_Plus:
    // The main keyboard's + and - return false, so their auto-repeats never reach FormShortCut.
    case Qt::Key_Minus: return (ke->modifiers() & Qt::KeypadModifier) != 0;
    default: return false;
    }
}

// "+", "-" and "=" never reach the entry box.
bool swallowedByEntry(const QString& t)
{
    // Compared against the key's text, so it holds whichever physical key produced the character.
    return t == QLatin1String("+") || t == QLatin1String("-") || t == QLatin1String("=");
}

// The object name lets style rules address the panel; applyTillLook gives it the till's look.
QWidget* blackPanel(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    applyTillLook(w);
    return w;
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    // Assigned before FormCreate runs further down, so code reached from the constructor already
    // finds the global set.
    frmMain = this;
    setObjectName("frmMain");
    setWindowTitle(QStringLiteral("Korvana - 收银端"));
    setFont(songFont());
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        setPalette(p);
    }

    auto* central = new QWidget(this);
    auto* root = new QVBoxLayout(central);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Top bar: shop, serial number, operator, member.
    panTop = blackPanel(central, "panTop");
    panTop->setFixedHeight(49);
    {
        auto* outer = new QVBoxLayout(panTop);
        outer->setContentsMargins(10, 4, 10, 0);
        outer->setSpacing(2);
        auto* row = new QHBoxLayout;
        lblShopName = makeTillText(QStringLiteral("Korvana"), panTop, "lblShopName", false, 21, true);
        row->addWidget(lblShopName);
        row->addStretch();
        row->addWidget(makeTillText(QStringLiteral("流水号："), panTop));
        lblLsdh = makeTillText(QStringLiteral("10000001"), panTop, "lblLsdh", true);
        row->addWidget(lblLsdh);
        row->addSpacing(24);
        row->addWidget(makeTillText(QStringLiteral("操作员："), panTop));
        lblCzy = makeTillText(QString(), panTop, "lblCzy", true);
        row->addWidget(lblCzy);
        row->addSpacing(24);
        row->addWidget(makeTillText(QStringLiteral("当前会员："), panTop));
        lblMberID = makeTillText(QStringLiteral("无"), panTop, "lblMberID", true);
        row->addWidget(lblMberID);
        outer->addLayout(row);
        outer->addWidget(makeTillRule(panTop, "shpLineTop"));
    }
    root->addWidget(panTop);

    // Entry bar.
    Panel4 = blackPanel(central, "Panel4");
    {
        auto* row = new QHBoxLayout(Panel4);
        row->setContentsMargins(10, 6, 10, 6);
        row->addWidget(makeTillText(QStringLiteral("商品编号(条码)/名称(F3)："), Panel4));
        editID = makeTillEdit(Panel4, "editID");
        editID->setToolTip(QStringLiteral("输入条码按回车键或直接用条码枪扫描商品条码。"));
        editID->setFont(songFont(18));
        editID->setMinimumWidth(320);
        row->addWidget(editID);
        row->addStretch();
        btnGuadan = makeTillButton(QStringLiteral("挂单(F9)"), Panel4, "btnGuadan");
        btnQudan = makeTillButton(QStringLiteral("取单(F10)"), Panel4, "btnQudan");
        btnCls = makeTillButton(QStringLiteral("清屏(F11)"), Panel4, "btnCls");
        row->addWidget(btnGuadan);
        row->addWidget(btnQudan);
        row->addWidget(btnCls);
    }
    root->addWidget(Panel4);

    // The sale list with the shortcut panel at its right.
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    sale = new SaleListModel(this);
    lvwSp = new QTreeView(central);
    lvwSp->setObjectName("lvwSp");
    lvwSp->setModel(sale);
    lvwSp->setRootIsDecorated(false);
    lvwSp->setItemsExpandable(false);
    lvwSp->setUniformRowHeights(true);
    lvwSp->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwSp->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwSp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwSp->header()->setSectionsClickable(false);
    lvwSp->header()->setStretchLastSection(false);
    lvwSp->header()->setSectionsMovable(false);
    lvwSp->setFont(songFont(16));
    const int widths[] = {180, 300, 110, 80, 90, 110, 110};
    // The widths array has seven entries, so SaleListModel::ColumnCount must not exceed seven.
    for (int c = 0; c < SaleListModel::ColumnCount; ++c) lvwSp->header()->resizeSection(c, widths[c]);
    keepColumnsFitted(lvwSp);
    middle->addWidget(lvwSp, 1);

    panKjj = blackPanel(central, "panKjj");
    panKjj->setFixedWidth(201);
    {
        auto* col = new QVBoxLayout(panKjj);
        col->setContentsMargins(10, 8, 6, 8);
        col->setSpacing(4);
        const char* const lines[] = {"快捷键一览", "---------------------------", "显示/隐藏快捷键一览：F1",
                                     "打印上一单小票：Page Up", "结账：F5", "修改数量：F6", "删除所选：Delete",
                                     "修改折扣：F2", "退货：End", "会员卡：F4", "商品浏览：F7", "日统计报表：F8",
                                     "挂单：F9", "取单：F10", "清屏：F11", "打开钱箱：Home",
                                     "增加/减少商品数量：+/-", "输入框获得焦点：F3"};
        for (const char* l : lines) col->addWidget(makeTillText(QString::fromUtf8(l), panKjj));
        col->addStretch();
    }
    middle->addWidget(panKjj);
    root->addLayout(middle, 1);

    // Bottom bar: total and buttons.
    Panel1 = blackPanel(central, "Panel1");
    Panel1->setFixedHeight(79);
    {
        auto* row = new QHBoxLayout(Panel1);
        row->setContentsMargins(10, 4, 10, 4);
        row->addWidget(makeTillText(QStringLiteral("总金额："), Panel1, nullptr, false, 20));
        lblZje = makeTillText(QStringLiteral("0元"), Panel1, "lblZje", true, 35, true);
        lblZje->setMinimumWidth(260);
        row->addWidget(lblZje);
        row->addStretch();
        auto* grid = new QGridLayout;
        grid->setSpacing(4);
        btnJiezhang = makeTillButton(QStringLiteral("结账(F5)"), Panel1, "btnJiezhang", true);
        btnXgsl = makeTillButton(QStringLiteral("修改数量(F6)"), Panel1, "btnXgsl");
        btnXgzk = makeTillButton(QStringLiteral("修改折扣(F2)"), Panel1, "btnXgzk");
        btnDel = makeTillButton(QStringLiteral("删除所选(Del)"), Panel1, "btnDel");
        btnConf = makeTillButton(QStringLiteral("系统设置(F12)"), Panel1, "btnConf");
        btnTuihuo = makeTillButton(QStringLiteral("退货(END)"), Panel1, "btnTuihuo");
        btnMber = makeTillButton(QStringLiteral("会员卡(F4)"), Panel1, "btnMber");
        btnSpll = makeTillButton(QStringLiteral("商品浏览(F7)"), Panel1, "btnSpll");
        btnRtj = makeTillButton(QStringLiteral("日统计表(F8)"), Panel1, "btnRtj");
        btnExit = makeTillButton(QStringLiteral("退出系统(ESC)"), Panel1, "btnExit");
        QPushButton* top[] = {btnJiezhang, btnXgsl, btnXgzk, btnDel, btnConf};
        QPushButton* bottom[] = {btnTuihuo, btnMber, btnSpll, btnRtj, btnExit};
        // Lays the buttons out as two rows of five: checkout through settings on top, returns
        // through exit below.
        for (int i = 0; i < 5; ++i) {
            grid->addWidget(top[i], 0, i);
            grid->addWidget(bottom[i], 1, i);
        }
        row->addLayout(grid);
    }
    root->addWidget(Panel1);
    setCentralWidget(central);

    // Status bar: welcome, operator, clock.
    auto* bar = statusBar();
    bar->setObjectName("stBar");
    bar->setSizeGripEnabled(false);
    const int panelWidths[] = {150, 180, 150};
    // Panel 0 holds the welcome text, panel 1 the operator, and panel 2 the clock that
    // timerShowTimer rewrites.
    for (int i = 0; i < 3; ++i) {
        stBarPanels[i] = makeTillText(QString(), bar, nullptr, false, 13);
        stBarPanels[i]->setObjectName(QStringLiteral("stBarPanel%1").arg(i));
        stBarPanels[i]->setFixedWidth(panelWidths[i]);
        bar->addWidget(stBarPanels[i]);
    }

    timerShow = new QTimer(this);
    timerShow->setObjectName("timerShow");
    // Ticks once a second so the clock panel advances by the second.
    timerShow->setInterval(1000);
    connect(timerShow, &QTimer::timeout, this, &TfrmMain::timerShowTimer);

    connect(btnGuadan, &QPushButton::clicked, this, &TfrmMain::btnGuadanClick);
    connect(btnQudan, &QPushButton::clicked, this, &TfrmMain::btnQudanClick);
    connect(btnCls, &QPushButton::clicked, this, &TfrmMain::btnClsClick);
    connect(btnJiezhang, &QPushButton::clicked, this, &TfrmMain::btnJiezhangClick);
    connect(btnXgsl, &QPushButton::clicked, this, &TfrmMain::btnXgslClick);
    connect(btnXgzk, &QPushButton::clicked, this, &TfrmMain::btnXgzkClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmMain::btnDelClick);
    connect(btnConf, &QPushButton::clicked, this, &TfrmMain::btnConfClick);
    connect(btnTuihuo, &QPushButton::clicked, this, &TfrmMain::btnTuihuoClick);
    connect(btnMber, &QPushButton::clicked, this, &TfrmMain::btnMberClick);
    connect(btnSpll, &QPushButton::clicked, this, &TfrmMain::btnSpllClick);
    connect(btnRtj, &QPushButton::clicked, this, &TfrmMain::btnRtjClick);
    connect(btnExit, &QPushButton::clicked, this, &TfrmMain::btnExitClick);

    installHeldKeyRule();
    // Installed on the application, so presses aimed at any child control pass the key map too;
    // the destructor removes it.
    qApp->installEventFilter(this);
    // FormCreate runs before the timer starts; it calls timerShowTimer itself, so the clock shows
    // at once.
    FormCreate();
    timerShow->start();
}

TfrmMain::~TfrmMain()
{
    // Removed here because the application would otherwise keep calling the filter on a destroyed
    // window.
    qApp->removeEventFilter(this);
    if (frmMain == this) frmMain = nullptr;
}

// Resets the member and the last settled serial number, then reads local and store settings in
// order. A SettingError or DbError stops at the first bad value: the screen is cleared, the serial
// number shows "无", and no number is drawn. CurLsdh then stays empty, so requireLsdh draws one
// before anything is written.
void TfrmMain::FormCreate()
{
    MberID.clear();
    MberName.clear();
    LastLsdh.clear();
    Ysje = 0;
    lvwSpResize();
    lblCzy->setText(CzyName);
    stBarPanels[0]->setText(QStringLiteral("欢迎使用Korvana"));
    stBarPanels[1]->setText(QStringLiteral("操作员：") + CzyName);
    timerShowTimer();
    try {
        // A failure to open the customer display only warns; it throws nothing, so the settings
        // below are still read.
        OpenGxdk();
        UseYl = GetLocalSysinfo("yl") == QLatin1String("yes");
        UsePrint = GetLocalSysinfo("print") == QLatin1String("yes");
        PrinterName = GetLocalSysinfo("printer");
        Dyfs = intSetting("dyfs", GetLocalSysinfo("dyfs"));
        Xbj = intSetting("xbj", GetLocalSysinfo("xbj"));
        JfYuan = numSetting("yuan", GetSysinfo("yuan"));
        const QString shop = GetSysinfo("shopname");
        Dzc = intSetting("dzc", GetSysinfo("dzc"));
        DzcBsm = GetSysinfo("dzc_bsm");
        DzcSpbm1 = intSetting("dzc_spbm1", GetSysinfo("dzc_spbm1"));
        DzcSpbm2 = intSetting("dzc_spbm2", GetSysinfo("dzc_spbm2"));
        DzcZsm1 = intSetting("dzc_zsm1", GetSysinfo("dzc_zsm1"));
        DzcZsm2 = intSetting("dzc_zsm2", GetSysinfo("dzc_zsm2"));
        DzcXsm1 = intSetting("dzc_xsm1", GetSysinfo("dzc_xsm1"));
        DzcXsm2 = intSetting("dzc_xsm2", GetSysinfo("dzc_xsm2"));
        // An empty shop name keeps the default title and label.
        if (!shop.isEmpty()) {
            setWindowTitle(QStringLiteral("Korvana - 收银端 [") + shop + "]");
            lblShopName->setText(shop);
        }
    } catch (const SettingError& e) {
        MsgWarn(e.text, this, QStringLiteral("设置错误"));
        btnClsClick();
        lblLsdh->setText(QStringLiteral("无"));
        return;
    } catch (const DbError& e) {
        showDbError(e, this);
        btnClsClick();
        lblLsdh->setText(QStringLiteral("无"));
        return;
    }
    // Reached only when every setting has been read.
    GetNextLs();
}

void TfrmMain::GetNextLs()
{
    m_lsdhDroppedByClear.clear(); // one number drawn here, not a second by the clear
    btnClsClick();
    drawLsdh();
}

// An existing number is kept as it is; an empty one triggers a draw. The result is false only when
// that draw fails.
bool TfrmMain::requireLsdh() { return !CurLsdh.isEmpty() || drawLsdh(); }

// Marking the current number makes the comparison in btnClsClick match, so the next clear replaces
// it.
void TfrmMain::lsdhFoundSettled() { m_lsdhDroppedByClear = CurLsdh; }

bool TfrmMain::drawLsdh()
{
    // Only SerialError and DbError are caught here; any other exception leaves this method and
    // keeps the old CurLsdh.
    try {
        CurLsdh = drawNextLsdh(storeDb());
        lblLsdh->setText(CurLsdh);
        return true;
    } catch (const SerialError& e) {
        MsgWarn(e.text(), this, QStringLiteral("提示"));
    } catch (const DbError& e) {
        showDbError(e, this);
    }
    // An empty CurLsdh is the "no number" state that requireLsdh and btnClsClick test.
    CurLsdh.clear();
    lblLsdh->setText(QStringLiteral("无"));
    return false;
}

void TfrmMain::btnClsClick()
{
    MberID.clear();
    MberName.clear();
    lblMberID->setText(QStringLiteral("无"));
    sale->clear();
    JisuanZje();
    editID->clear();
    mscGx.write(gxReset());
    // The clear keeps the serial number of a new order. A recalled held order's stays with that order,
    // which stays held as it is stored, and one found settled elsewhere can take nothing more: what
    // comes next on the screen gets a number of its own.
    if (!CurLsdh.isEmpty() && CurLsdh == m_lsdhDroppedByClear) {
        m_lsdhDroppedByClear.clear();
        drawLsdh();
    }
    // While the constructor runs FormCreate the window is not shown yet, so the focus is set only
    // once it is visible.
    if (isVisible()) editID->setFocus();
}

// Opens the display only when the local "gx" setting is "yes" and a port is set. A port that is
// not an integer warns the same way as a failed open, with no parent window. The till then runs
// without the display, since ShowGx checks isOpen.
void TfrmMain::OpenGxdk()
{
    if (GetLocalSysinfo("gx") != QLatin1String("yes")) return;
    const QString port = GetLocalSysinfo("gxdk");
    if (port.isEmpty()) return;
    const auto n = toInt(port);
    if (!n || !mscGx.open(gxDevicePath(*n))) MsgWarn(QStringLiteral("连接顾客显示器失败！"), nullptr, QStringLiteral("提示"));
}

// Writes clear, then the number, then the mode; nothing at all is written when the port is closed.
void TfrmMain::ShowGx(char mode, double amount)
{
    if (!mscGx.isOpen()) return;
    mscGx.write(gxClear());
    mscGx.write(gxNumber(amount));
    mscGx.write(gxMode(mode));
}

int TfrmMain::selectedRow() const
{
    const QModelIndexList rows = lvwSp->selectionModel()->selectedRows();
    // The list allows single selection only, so the first selected row is the only one.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TfrmMain::selectRow(int row)
{
    // Example: selectRow(sale->count() - 1) on an empty list passes -1, which only clears the
    // selection.
    if (row < 0 || row >= sale->count()) {
        lvwSp->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex idx = sale->index(row, 0);
    // Makes the row current and selects all of its columns, then scrolls it into view.
    lvwSp->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lvwSp->scrollTo(idx);
}

void TfrmMain::numpadPlus()
{
    const int row = selectedRow();
    // With no selected line the key does nothing.
    if (row < 0) return;
    try {
        repriceLine(row, sale->line(row).sl + 1);
    } catch (const DbError& e) {
        showDbError(e, this);
        // On a database error the total is not recomputed, so the display keeps its last total.
        return;
    }
    JisuanZje();
}

void TfrmMain::numpadMinus()
{
    const int row = selectedRow();
    if (row < 0) return;
    // Example: quantity 3 becomes 2 and is repriced; quantity 1 (or a weighed 0.5) removes the
    // line instead.
    if (sale->line(row).sl > 1) {
        try {
            repriceLine(row, sale->line(row).sl - 1);
        } catch (const DbError& e) {
            showDbError(e, this);
            return;
        }
    } else {
        sale->removeAt(row);
        lvwSp->selectionModel()->clearSelection();
    }
    JisuanZje();
}

void TfrmMain::reprintLast()
{
    // FormCreate clears LastLsdh, so before the first settlement since start this always warns.
    if (LastLsdh.isEmpty()) {
        MsgWarn(QStringLiteral("上一单小票不存在！"), this, QStringLiteral("打印上一单小票"));
        return;
    }
    PrintXp(LastLsdh);
}

void TfrmMain::timerShowTimer()
{
    stBarPanels[2]->setText(nowText());
}

void TfrmMain::btnExitClick() { close(); }

// Esc, the exit button and the window's own close all arrive here, so each one asks first. On "no"
// the window stays open; on "yes" the display is blanked and its port closed.
void TfrmMain::closeEvent(QCloseEvent* e)
{
    if (!MsgYesNo(QStringLiteral("您确实要退出系统吗？"), this, QStringLiteral("退出确认"))) {
        e->ignore();
        return;
    }
    mscGx.write(gxClear());
    mscGx.close();
    e->accept();
}

void TfrmMain::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    lvwSpResize();
}

// Gives the name column whatever viewport width the other columns leave, but at least 120.
// Example: a 900-pixel viewport with the other columns summing to 680 gives 220; a 700-pixel one
// gives 20, so 120 is used.
void TfrmMain::lvwSpResize()
{
    int others = 0;
    for (int c = 0; c < SaleListModel::ColumnCount; ++c)
        if (c != SaleListModel::ColName) others += lvwSp->header()->sectionSize(c);
    const int w = lvwSp->viewport()->width() - others;
    lvwSp->header()->resizeSection(SaleListModel::ColName, std::max(w, 120));
}

bool TfrmMain::eventFilter(QObject* obj, QEvent* e)
{
    // Installed on the application only: every delivery of an event passes here once.
    if (e->type() == QEvent::Resize && (obj == lvwSp || obj == lvwSp->viewport())) {
        lvwSpResize();
        return false;
    }
    // A held key's repeats that go nowhere do not reach the key map either.
    if (heldKeyDropped(obj, e)) return true;
    if (e->type() == QEvent::KeyRelease) {
        // Keys released in a dialog opened by a key of this window leave that key's record alone.
        auto* rw = qobject_cast<QWidget*>(obj);
        // Only a release inside this window ends the record, so the next press of the same key
        // acts again.
        if (rw && rw->window() == this) m_lastKey.clear();
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* ke = static_cast<QKeyEvent*>(e);

    // The key map acts once per key, on its first delivery to a control of this window (an
    // unhandled key travels on to the parents, which must not act again), and never swallows it.
    auto* w = qobject_cast<QWidget*>(obj);
    // The key map acts only for controls of this window, and only while no modal dialog is open
    // and the window is enabled.
    if (w && w->window() == this && !QApplication::activeModalWidget() && isEnabled()) {
        // (A press may also be handed to the same control twice.)
        const bool again = m_lastKey.is(ke) && m_lastKeyTarget && (m_lastKeyTarget == w || w->isAncestorOf(m_lastKeyTarget));
        if (!again) {
            m_lastKey.note(ke);
            m_lastKeyTarget = w;
            // A held key starts nothing again (a checkout, a hold, a question, a removal); held on purpose,
            // Up and Down go on moving in the list and the numpad's + and - go on counting.
            if (isFirstPress(ke) || repeatsOnPurpose(ke)) FormShortCut(ke->key(), ke->modifiers());
        }
    }

    // A key that types text, pressed while the sale list has the focus, belongs to the entry box, and the
    // focus goes there with it: a scan that follows F6 or a move in the list lands in the entry box instead
    // of vanishing into the list. The list keeps its own keys (Up, Down, Enter, Delete, numpad + and -).
    if (obj == lvwSp && typesIntoEntry(ke)) {
        editID->setFocus();
        if (!swallowedByEntry(ke->text())) editID->insert(ke->text());
        return true;
    }

    // The entry box: "+", "-" and "=" never reach it; Enter adds the entry.
    if (obj == editID) {
        // Swallowed only here; FormShortCut has already seen the key, so numpad + and - still
        // change the quantity.
        if (swallowedByEntry(ke->text())) return true;
        // Return and the keypad's Enter both add the entry.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            editIDKeyPress();
            return true;
        }
    }
    // Enter in the sale list goes back to the entry box.
    if (obj == lvwSp && (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)) {
        lvwSpKeyPress();
        return true;
    }
    return false;
}

void TfrmMain::lvwSpKeyPress()
{
    editID->clear();
    editID->setFocus();
}

// Returns true for every key with a case, including the main keyboard's + and -, which do nothing.
// eventFilter ignores the result and never swallows the key.
bool TfrmMain::FormShortCut(int key, Qt::KeyboardModifiers mods)
{
    switch (key) {
    case Qt::Key_Escape: btnExitClick(); break;
    case Qt::Key_PageUp: reprintLast(); break;
    case Qt::Key_End: btnTuihuoClick(); break;
    case Qt::Key_Up:
    case Qt::Key_Down: lvwSp->setFocus(); break;
    case Qt::Key_Delete: btnDelClick(); break;
    case Qt::Key_Plus:
        if (mods & Qt::KeypadModifier) numpadPlus();
        break;
    case Qt::Key_Minus:
        if (mods & Qt::KeypadModifier) numpadMinus();
        break;
    // Hiding the panel widens the list, and its resize event refits the name column through
    // eventFilter.
    case Qt::Key_F1: panKjj->setVisible(!panKjj->isVisible()); break;
    case Qt::Key_F2: btnXgzkClick(); break;
    case Qt::Key_F3:
        editID->clear();
        editID->setFocus();
        break;
    case Qt::Key_F4: btnMberClick(); break;
    case Qt::Key_F5: btnJiezhangClick(); break;
    case Qt::Key_F6: btnXgslClick(); break;
    case Qt::Key_F7: btnSpllClick(); break;
    case Qt::Key_F8: btnRtjClick(); break;
    case Qt::Key_F9: btnGuadanClick(); break;
    case Qt::Key_F10: btnQudanClick(); break;
    case Qt::Key_F11: btnClsClick(); break;
    case Qt::Key_F12: btnConfClick(); break;
    default: return false;
    }
    return true;
}

} // namespace korva
