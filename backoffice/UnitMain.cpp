#include "backoffice/UnitMain.h"
#include "backoffice/UnitConf.h"
#include "backoffice/goods/UnitSpgl.h"
#include "backoffice/members/UnitMber.h"
#include "backoffice/operators/UnitUsers.h"
#include "backoffice/stats/UnitTongji.h"
#include "Style.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace korva::desk {

namespace {
TfrmMain* g_main = nullptr;
}

TfrmMain* frmMain() { return g_main; }

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    g_main = this;
    setObjectName("frmMain");
    setWindowTitle(appTitle());
    mdi = new QMdiArea(this);
    mdi->setObjectName("mdi");
    setCentralWidget(mdi);
}

QMdiSubWindow* TfrmMain::addChild(QWidget* w)
{
    QMdiSubWindow* sub = mdi->addSubWindow(w);
    sub->setWindowTitle(w->windowTitle());
    return sub;
}

QMdiSubWindow* TfrmMain::subWindowOf(QWidget* w) const
{
    for (QMdiSubWindow* s : mdi->subWindowList())
        if (s->widget() == w) return s;
    return nullptr;
}

void TfrmMain::start()
{
    // The working windows, each created once, in the order of start-up.
    frmMber = new TfrmMber;
    addChild(frmMber);
    frmSpgl = new TfrmSpgl;
    addChild(frmSpgl)->showMaximized();
    frmUsers = new TfrmUsers;
    addChild(frmUsers);
    frmConf = new TfrmConf;
    addChild(frmConf);
    frmTongji = new TfrmTongji;
    addChild(frmTongji);

    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    showMaximized();
}

} // namespace korva::desk
