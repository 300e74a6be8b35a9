#pragma once
// The file dialogs of both programs. A dialog that lists a folder must never open a file there:
// the store's files lie in the program's folder, and SQLite's locks on them are the process's,
// dropped as soon as anything else in the process closes a descriptor of them. Qt's own dialog is
// used everywhere (a desktop's dialog would be loaded into the process and read the files to guess
// their type), with an icon provider that tells a file's type from its name alone.
#include <QString>
#include <functional>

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

// The name of a file to write: chosen in the save dialog (through the prompter) and turned by
// `written` into the name that is written (a suffix added). The dialog asked itself before it took
// a name that exists; when the name written is another one and a file of that name exists, the user
// is asked once in the dialog's own words ("商品.xlsx 已存在。\n您想要替换它吗？", the dialog's
// caption, No the default), and No opens the dialog again at that name. A name that leads to one of
// the store's files comes back unasked, for the caller to refuse. "" when the dialog is cancelled.
QString chooseFileToWrite(QWidget* owner, const QString& caption, const QString& filter,
                          const std::function<QString(const QString&)>& written);

// Tests: false gives the dialogs Qt's standard icon provider, which reads files to tell their type.
void setQuietFileIcons(bool on);

} // namespace korva
