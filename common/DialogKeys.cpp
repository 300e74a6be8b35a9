#include "DialogKeys.h"

#include <QHash>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace korva {

namespace {

// Shift, Ctrl, Alt and the like: never repeated on purpose, never a key of their own here.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock: return true;
    default: return false;
    }
}

// A multi-line box that takes typing: Enter types a line break there.
bool typesLineBreaks(QObject* receiver)
{
    if (auto* e = qobject_cast<QPlainTextEdit*>(receiver)) return !e->isReadOnly();
    if (auto* e = qobject_cast<QTextEdit*>(receiver)) return !e->isReadOnly();
    return false;
}

// Keys that only ever act (press, confirm, cancel, open): their repeat is never wanted.
bool actsOnly(const QKeyEvent* k, QObject* receiver)
{
    if (k->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) return true; // mnemonics and menus
    const int key = k->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return !typesLineBreaks(receiver);
    return key == Qt::Key_Escape || (key >= Qt::Key_F1 && key <= Qt::Key_F35);
}

class HeldKeyRule final : public QObject {
public:
    // The window that took each key's first press, while the key is down.
    QHash<int, QPointer<QWidget>> firstWindow;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override { return heldKeyDropped(obj, e); }
};

HeldKeyRule& rule()
{
    static HeldKeyRule* r = new HeldKeyRule; // lives as long as the program
    return *r;
}

} // namespace

void installHeldKeyRule()
{
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    qApp->installEventFilter(&rule());
}

bool heldKeyDropped(QObject* receiver, QEvent* e)
{
    const QEvent::Type type = e->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease) return false;
    // The platform's window hands the key on to a widget; the rule is applied there.
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (isModifierKey(k->key())) return false;
    QHash<int, QPointer<QWidget>>& first = rule().firstWindow;
    QWidget* window = w->window();
    if (type == QEvent::KeyRelease) {
        if (!k->isAutoRepeat()) first.remove(k->key());
        return false;
    }
    if (isFirstPress(k)) {
        first.insert(k->key(), window);
        return false;
    }
    // A popup (a list dropped down, a completion) takes keys on behalf of the window that opened it.
    const QWidget* firstWin = first.value(k->key());
    const bool sameWindow = firstWin && (firstWin == window || window->windowType() == Qt::Popup);
    if (sameWindow && !actsOnly(k, receiver)) return false;
    e->accept();
    return true;
}

} // namespace korva
