#pragma once
// The back office's main frame: the working windows live in it as child windows, opened from the
// six picture buttons of the left bar.
#include <QMainWindow>

class QAbstractButton;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QStatusBar;
class QTimer;

namespace korva::desk {

class TfrmSpgl;
class TfrmMber;
class TfrmUsers;
class TfrmConf;
class TfrmTongji;

// The module of each button, by its Tag.
enum ModuleTag { TagSpgl = 0, TagCzygl = 1, TagHygl = 2, TagTjbb = 3, TagXtsz = 4, TagAbout = 5 };

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;
    // Creates the working windows, shows the frame maximized and runs its first showing (start-up
    // after the login).
    void start();

    QMdiArea* mdi = nullptr;
    TfrmSpgl* frmSpgl = nullptr;
    TfrmMber* frmMber = nullptr;
    TfrmUsers* frmUsers = nullptr;
    TfrmConf* frmConf = nullptr;
    TfrmTongji* frmTongji = nullptr;

    QLabel* panTop = nullptr;
    QWidget* panLeft = nullptr;
    QAbstractButton* btnSpgl = nullptr;
    QAbstractButton* btnTjbb = nullptr;
    QAbstractButton* btnHygl = nullptr;
    QAbstractButton* btnCzygl = nullptr;
    QAbstractButton* btnXtsz = nullptr;
    QAbstractButton* btnAbout = nullptr;
    QStatusBar* stBar = nullptr;
    QLabel* stPanel[3] = {nullptr, nullptr, nullptr};
    QTimer* Timer1 = nullptr;

    // The child window that holds a working window.
    QMdiSubWindow* subWindowOf(QWidget* w) const;
    // Shows a working window (it may have been hidden or minimized) and brings it to the front.
    void bringToFront(QWidget* w);

public Q_SLOTS:
    // The six module buttons, told apart by their Tag.
    void btnSpglClick();
    // The module of that Tag, with its right test.
    void openModule(int tag);
    void Timer1Timer();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void FormCreate();
    void FormShow();
    // Every working window is made here, once, in the order of start-up.
    void createWorkingWindows();
    QMdiSubWindow* addChild(QWidget* w);

    bool m_shown = false;
};

// The one frame of the running back office (null before start-up).
TfrmMain* frmMain();

} // namespace korva::desk
