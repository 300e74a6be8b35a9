#include "backoffice/UnitMain.h"
#include "Db.h"
#include "Prompt.h"
#include "Rights.h"
#include "Style.h"
#include "backoffice/DeskPictures.h"
#include "backoffice/UnitAbout.h"
#include "backoffice/UnitConf.h"
#include "backoffice/goods/UnitSpgl.h"
#include "backoffice/members/UnitMber.h"
#include "backoffice/operators/UnitUsers.h"
#include "backoffice/stats/UnitTongji.h"
#include "backoffice/stock/UnitKctx.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace korva::desk {

namespace {

TfrmMain* g_main = nullptr;

// A button that shows its picture only; the picture names the module.
class PictureButton : public QAbstractButton {
public:
    PictureButton(const QString& name, QWidget* parent) : QAbstractButton(parent), m_name(name)
    {
        setFixedSize(137, 33);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(name);
        setToolTip(name);
        setAttribute(Qt::WA_Hover);
    }
    QSize sizeHint() const override { return {137, 33}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, moduleButtonPicture(m_name, underMouse() || hasFocus(), isDown()));
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // Enter works like the space bar on a focused module button.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(e);
    }

private:
    QString m_name;
};

// The left bar: its picture over the whole area.
class LeftBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, leftBarBackground(width(), height()));
    }
};

// The top bar: the banner over its whole width.
class Banner : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        setPixmap(frameBanner(width()));
        QLabel::resizeEvent(e);
    }
};

} // namespace

TfrmMain* frmMain() { return g_main; }

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    g_main = this;
    setObjectName("frmMain");
    setWindowTitle(QStringLiteral("Korvana后台管理"));

    auto* central = new QWidget(this);
    auto* vbox = new QVBoxLayout(central);
    vbox->setContentsMargins(0, 0, 0, 0);
    vbox->setSpacing(0);

    panTop = new Banner(central);
    panTop->setObjectName("panTop");
    panTop->setFixedHeight(57);
    panTop->setPixmap(frameBanner(798));
    panTop->setAccessibleName(QStringLiteral("Korvana 超市后台管理系统"));
    vbox->addWidget(panTop);

    auto* hbox = new QHBoxLayout;
    hbox->setContentsMargins(0, 0, 0, 0);
    hbox->setSpacing(0);
    panLeft = new LeftBar(central);
    panLeft->setObjectName("panLeft");
    panLeft->setFixedWidth(169);
    hbox->addWidget(panLeft);

    mdi = new QMdiArea(central);
    mdi->setObjectName("mdi");
    hbox->addWidget(mdi, 1);
    vbox->addLayout(hbox, 1);
    setCentralWidget(central);

    // The six module buttons down the bar, in the order of their tab stops.
    struct Spec {
        QAbstractButton** member;
        const char* name;
        const char* caption;
        int tag;
        int top;
    };
    const Spec buttons[] = {
        {&btnSpgl, "btnSpgl", "商品管理", TagSpgl, 24},   {&btnTjbb, "btnTjbb", "统计报表", TagTjbb, 88},
        {&btnHygl, "btnHygl", "会员管理", TagHygl, 152},  {&btnCzygl, "btnCzygl", "用户管理", TagCzygl, 216},
        {&btnXtsz, "btnXtsz", "系统设置", TagXtsz, 280},  {&btnAbout, "btnAbout", "关于系统", TagAbout, 344},
    };
    QAbstractButton* prev = nullptr;
    for (const Spec& s : buttons) {
        auto* b = new PictureButton(QString::fromUtf8(s.caption), panLeft);
        b->setObjectName(s.name);
        b->setProperty("Tag", s.tag);
        b->move(16, s.top);
        connect(b, &QAbstractButton::clicked, this, &TfrmMain::btnSpglClick);
        *s.member = b;
        if (prev) setTabOrder(prev, b);
        prev = b;
    }

    stBar = new QStatusBar(this);
    stBar->setObjectName("stBar");
    stBar->setSizeGripEnabled(false);
    const QString panelTexts[3] = {QStringLiteral("欢迎使用Korvana"), QString(), QString()};
    for (int i = 0; i < 3; ++i) {
        stPanel[i] = new QLabel(panelTexts[i], stBar);
        stPanel[i]->setObjectName(QStringLiteral("stPanel%1").arg(i));
        // 150 pixels each, or what the clock's text needs in this font.
        stPanel[i]->setFixedWidth(std::max(150, stPanel[i]->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 12));
        stPanel[i]->setFrameShape(QFrame::Panel);
        stPanel[i]->setFrameShadow(QFrame::Sunken);
        stBar->addWidget(stPanel[i]);
    }
    setStatusBar(stBar);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
    Timer1->start();
    Timer1Timer();

    FormCreate();
}

TfrmMain::~TfrmMain()
{
    if (g_main == this) g_main = nullptr;
}

void TfrmMain::FormCreate()
{
    // Restored: 798 x 538 in the middle of the screen; it opens maximized.
    resize(798, 538);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    setWindowState(windowState() | Qt::WindowMaximized);
}

QMdiSubWindow* TfrmMain::addChild(QWidget* w)
{
    QMdiSubWindow* sub = mdi->addSubWindow(w);
    sub->setWindowTitle(w->windowTitle());
    sub->setObjectName(w->objectName() + "Sub");
    // Closing a working window only minimizes it: it lives as long as the program.
    sub->installEventFilter(this);
    return sub;
}

QMdiSubWindow* TfrmMain::subWindowOf(QWidget* w) const
{
    for (QMdiSubWindow* s : mdi->subWindowList())
        if (s->widget() == w) return s;
    return nullptr;
}

void TfrmMain::createWorkingWindows()
{
    // The goods window is open to every operator (its tabs test their own rights) and opens
    // maximized. The others need a right: they stay hidden until their button has granted it, so
    // that none can be reached past its button.
    frmMber = new TfrmMber;
    addChild(frmMber)->hide();
    frmSpgl = new TfrmSpgl;
    addChild(frmSpgl)->showMaximized();
    frmUsers = new TfrmUsers;
    addChild(frmUsers)->hide();
    frmConf = new TfrmConf;
    addChild(frmConf)->hide();
    frmTongji = new TfrmTongji;
    addChild(frmTongji)->hide();
}

void TfrmMain::bringToFront(QWidget* w)
{
    QMdiSubWindow* sub = subWindowOf(w);
    if (!sub) return;
    if (sub->isMinimized() || sub->isHidden()) {
        if (w == frmSpgl) sub->showMaximized();
        else sub->showNormal();
    }
    mdi->setActiveSubWindow(sub);
    sub->raise();
}

void TfrmMain::start()
{
    createWorkingWindows();
    // Maximized: also where no window manager acts on the request (a bare X server, a kiosk).
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    showMaximized();
    FormShow();
}

void TfrmMain::FormShow()
{
    if (m_shown) return;
    m_shown = true;
    // The goods below the reminder threshold, before any work starts.
    {
        TfrmKctx kctx(this);
        try {
            if (kctx.ShowKctc()) execModal(&kctx);
        } catch (const DbError& e) {
            showDbError(e, this);
        }
    }
    if (frmSpgl) bringToFront(frmSpgl);
    stPanel[1]->setText(QStringLiteral("当前操作员：") + CzyName);
}

void TfrmMain::btnSpglClick()
{
    auto* b = qobject_cast<QAbstractButton*>(sender());
    if (!b) return;
    openModule(b->property("Tag").toInt());
}

void TfrmMain::openModule(int tag)
{
    try {
        switch (tag) {
        case TagSpgl:
            bringToFront(frmSpgl);
            break;
        case TagCzygl:
            if (!CheckPerOrWarn(8, this)) return;
            bringToFront(frmUsers);
            frmUsers->LoadCzy();
            break;
        case TagHygl:
            if (!CheckPerOrWarn(11, this)) return;
            bringToFront(frmMber);
            break;
        case TagTjbb:
            if (!CheckPerOrWarn(9, this)) return;
            bringToFront(frmTongji);
            break;
        case TagXtsz:
            if (!CheckPerOrWarn(10, this)) return;
            // The statistics window comes behind the settings only for an operator who may use it.
            if (CheckPer(9)) bringToFront(frmTongji);
            bringToFront(frmConf);
            break;
        case TagAbout: {
            TfrmAbout about(this);
            execModal(&about);
            break;
        }
        default:
            break;
        }
    } catch (const DbError& e) {
        showDbError(e, this);
    }
}

void TfrmMain::Timer1Timer()
{
    // The same date form as every date the back office shows, whatever the machine's locale.
    stPanel[2]->setText(nowText());
}

void TfrmMain::closeEvent(QCloseEvent* e)
{
    // No question: closing the frame ends the back office.
    Timer1->stop();
    e->accept();
}

bool TfrmMain::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::Close) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(obj); sub && isVisible()) {
            e->ignore();
            sub->showMinimized();
            return true;
        }
    }
    return QMainWindow::eventFilter(obj, e);
}

} // namespace korva::desk
