/*
 * Sends every message box, yes/no question, modal dialog and file choice through one replaceable
 * Prompter. The Qt prompter shows real boxes with Chinese button texts. setPrompter installs
 * another one, and nullptr returns to the Qt one. The Msg helpers and execModal always ask
 * prompter(), so they follow whichever prompter is installed.
 */
#include "Prompt.h"
#include "FileDialogs.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>

namespace korva {

namespace {

// Each call blocks in the box's or dialog's own modal event loop until the user answers.
class QtPrompter final : public Prompter {
public:
    void message(MsgIcon icon, const QString& text, const QString& caption, QWidget* owner) override
    {
        QMessageBox box(owner);
        box.setWindowTitle(caption);
        box.setText(text);
        switch (icon) {
        case MsgIcon::Info: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Warn: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::None: break;
        }
        // The Ok button exists only after setStandardButtons, so its text is set afterwards;
        // before that, button() would return null.
        box.setStandardButtons(QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.exec();
    }
    bool question(const QString& text, const QString& caption, QWidget* owner) override
    {
        return ask(text, caption, owner, QMessageBox::Yes);
    }
    bool questionNoFirst(const QString& text, const QString& caption, QWidget* owner) override
    {
        return ask(text, caption, owner, QMessageBox::No);
    }
    // Both kinds of question show Yes and No. They differ only in the default button, the one
    // Enter presses. Any result other than Yes gives false.
    static bool ask(const QString& text, const QString& caption, QWidget* owner, QMessageBox::StandardButton first)
    {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, owner);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        box.setDefaultButton(first);
        return box.exec() == QMessageBox::Yes;
    }
    int execDialog(QDialog* dlg) override { return dlg->exec(); }
    QString openFileName(QWidget* owner, const QString& caption, const QString& dir, const QString& filter) override
    {
        return chooseFile(owner, caption, dir, filter, FileDialogMode::Open);
    }
    QString saveFileName(QWidget* owner, const QString& caption, const QString& dir, const QString& filter) override
    {
        return chooseFile(owner, caption, dir, filter, FileDialogMode::Save);
    }
};

// g_qt answers whenever g_current is null, which it is until setPrompter is called with a
// prompter.
QtPrompter g_qt;
Prompter* g_current = nullptr;

} // namespace

Prompter& prompter() { return g_current ? *g_current : g_qt; }
// Gives the Qt boxes even while another prompter is installed.
Prompter& qtPrompter() { return g_qt; }
// Only the pointer is stored and it is never deleted: the caller keeps ownership and must keep the
// prompter alive while it is installed.
void setPrompter(Prompter* p) { g_current = p; }

void MsgInfo(const QString& text, QWidget* owner, const QString& caption)
{
    prompter().message(MsgIcon::Info, text, caption, owner);
}
void MsgWarn(const QString& text, QWidget* owner, const QString& caption)
{
    prompter().message(MsgIcon::Warn, text, caption, owner);
}
void MsgPlain(const QString& text, QWidget* owner, const QString& caption)
{
    prompter().message(MsgIcon::None, text, caption, owner);
}
bool MsgYesNo(const QString& text, QWidget* owner, const QString& caption)
{
    return prompter().question(text, caption, owner);
}
bool MsgYesNoNoFirst(const QString& text, QWidget* owner, const QString& caption)
{
    return prompter().questionNoFirst(text, caption, owner);
}
int execModal(QDialog* dlg) { return prompter().execDialog(dlg); }

} // namespace korva
