#pragma once
// The back office's main frame: the working windows live in it as child windows.
#include <QMainWindow>

class QMdiArea;
class QMdiSubWindow;

namespace korva::desk {

class TfrmSpgl;
class TfrmMber;
class TfrmUsers;
class TfrmConf;
class TfrmTongji;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    // Creates the working windows and shows the frame maximized (start-up after the login).
    void start();

    QMdiArea* mdi = nullptr;
    TfrmSpgl* frmSpgl = nullptr;
    TfrmMber* frmMber = nullptr;
    TfrmUsers* frmUsers = nullptr;
    TfrmConf* frmConf = nullptr;
    TfrmTongji* frmTongji = nullptr;

    // The child window that holds a working window.
    QMdiSubWindow* subWindowOf(QWidget* w) const;

private:
    QMdiSubWindow* addChild(QWidget* w);
};

// The one frame of the running back office (null before start-up).
TfrmMain* frmMain();

} // namespace korva::desk
