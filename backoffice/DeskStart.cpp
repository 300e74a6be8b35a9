#include "backoffice/DeskStart.h"
#include "Prompt.h"
#include "UnitLogin.h"
#include "backoffice/UnitMain.h"

#include <QKeyEvent>

namespace korva::desk {

namespace {

// The back office's login leaves only through its exit button or the title bar: Esc is not bound.
class NoEscape : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
    }
};

} // namespace

std::unique_ptr<TfrmMain> startBackOffice()
{
    {
        TfrmLogin login;
        if (!login.guardPassed()) return nullptr;
        NoEscape noEsc;
        login.installEventFilter(&noEsc);
        if (execModal(&login) != QDialog::Accepted) return nullptr;
    }
    auto frame = std::make_unique<TfrmMain>();
    frame->start();
    return frame;
}

} // namespace korva::desk
