/*
 * Stands in for every box, question, dialog and file chooser during tests, recording what was
 * shown in `shown` and answering from queues the test fills beforehand, and builds a scratch
 * store. Constructing a ScriptedPrompter installs it with setPrompter and destroying it uninstalls
 * it.
 */
#include "TestSupport.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QTest>

namespace korva::test {

ScriptedPrompter::ScriptedPrompter() { setPrompter(this); }
ScriptedPrompter::~ScriptedPrompter() { setPrompter(nullptr); }

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Shown& s : shown) out << s.text;
    return out;
}

void ScriptedPrompter::message(MsgIcon icon, const QString& text, const QString& caption, QWidget*)
{
    shown.append({icon, text, caption});
}

bool ScriptedPrompter::question(const QString& text, const QString& caption, QWidget*)
{
    shown.append({MsgIcon::Question, text, caption});
    // An empty answer queue answers No.
    return answers.isEmpty() ? false : answers.takeFirst();
}

bool ScriptedPrompter::questionNoFirst(const QString& text, const QString& caption, QWidget* owner)
{
    const bool yes = question(text, caption, owner);
    // question has just appended this entry, so last() is it.
    shown.last().noFirst = true;
    return yes;
}

int ScriptedPrompter::execDialog(QDialog* dlg)
{
    dialogTitles << dlg->windowTitle();
    if (dialogs.isEmpty()) {
        // With no scripted action, the dialog is recorded as an error box and rejected without
        // being shown.
        shown.append({MsgIcon::Error, QStringLiteral("unexpected dialog: ") + dlg->windowTitle(), QString()});
        return QDialog::Rejected;
    }
    auto act = dialogs.takeFirst();
    // If the action neither accepts nor rejects, the result stays Rejected.
    dlg->setResult(QDialog::Rejected);
    dlg->show();
    QCoreApplication::processEvents();
    act(dlg);
    // Lets events queued by the action settle before the result is read.
    QCoreApplication::processEvents();
    const int r = dlg->result();
    dlg->hide();
    return r;
}

QString ScriptedPrompter::openFileName(QWidget*, const QString&, const QString&, const QString&)
{
    return files.isEmpty() ? QString() : files.takeFirst();
}

QString ScriptedPrompter::saveFileName(QWidget*, const QString&, const QString&, const QString&)
{
    return files.isEmpty() ? QString() : files.takeFirst();
}

Store::Store(bool demo)
{
    // The folder is set first, so the files are created inside it.
    setAppDir(m_dir.path());
    createStoreFile(m_dir.filePath(kStoreFile), demo);
    createConfFile(m_dir.filePath(kConfFile));
}

// Runs before m_dir is destroyed, so connections close before the folder goes.
Store::~Store() { closeAllDbs(); }

} // namespace korva::test
