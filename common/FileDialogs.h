#pragma once
// The file dialogs of both programs. A dialog that lists a folder must never open a file there:
// the store's files lie in the program's folder, and SQLite's locks on them are the process's,
// dropped as soon as anything else in the process closes a descriptor of them. Qt's own dialog is
// used everywhere (a desktop's dialog would be loaded into the process and read the files to guess
// their type), with an icon provider that tells a file's type from its name alone.
#include <QString>

class QFileDialog;
class QWidget;

namespace korva {

enum class FileDialogMode { Open, Save };

// The dialog, made and not shown: Qt's own widgets, the quiet icon provider, the caption, the
// folder and the filter ("数据文件(*.hdb)"). Owned by `owner` (deleted by the caller).
QFileDialog* makeFileDialog(QWidget* owner, const QString& caption, const QString& dir, const QString& filter,
                            FileDialogMode mode);
// Shows the dialog modally; the chosen file, or "" when cancelled.
QString chooseFile(QWidget* owner, const QString& caption, const QString& dir, const QString& filter, FileDialogMode mode);

// Tests: false gives the dialogs Qt's standard icon provider, which reads files to tell their type.
void setQuietFileIcons(bool on);

} // namespace korva
