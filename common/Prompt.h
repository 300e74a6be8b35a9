#pragma once
// The one seam for everything modal: message boxes, yes/no questions, file choosers and the
// dialogs a window opens modally. The programs install the Qt prompter; tests install a scripted one.
#include <QString>

class QDialog;
class QWidget;

namespace korva {

enum class MsgIcon { None, Info, Warn, Question, Error };

class Prompter {
public:
    virtual ~Prompter() = default;
    // A box with an OK button.
    virtual void message(MsgIcon icon, const QString& text, const QString& caption, QWidget* owner) = 0;
    // Yes/No with the question icon; true for Yes.
    virtual bool question(const QString& text, const QString& caption, QWidget* owner) = 0;
    // Yes/No where No is the default button, so that Enter answers No.
    virtual bool questionNoFirst(const QString& text, const QString& caption, QWidget* owner)
    {
        return question(text, caption, owner);
    }
    // Runs a dialog modally and returns its result (QDialog::Accepted / Rejected).
    virtual int execDialog(QDialog* dlg) = 0;
    virtual QString openFileName(QWidget* owner, const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(QWidget* owner, const QString& caption, const QString& dir, const QString& filter) = 0;
};

// The prompter in force; the Qt one unless another was installed.
Prompter& prompter();
// The Qt prompter itself, whichever is in force: real boxes and dialogs.
Prompter& qtPrompter();
// Installs p (not owned); nullptr restores the Qt prompter.
void setPrompter(Prompter* p);

void MsgInfo(const QString& text, QWidget* owner = nullptr, const QString& caption = QStringLiteral("提示"));
void MsgWarn(const QString& text, QWidget* owner = nullptr, const QString& caption = QStringLiteral("提示"));
// A plain box without an icon.
void MsgPlain(const QString& text, QWidget* owner, const QString& caption);
bool MsgYesNo(const QString& text, QWidget* owner, const QString& caption);
// The same with No as the default button, for questions before a destruction that cannot be undone.
bool MsgYesNoNoFirst(const QString& text, QWidget* owner, const QString& caption);
int execModal(QDialog* dlg);

} // namespace korva
