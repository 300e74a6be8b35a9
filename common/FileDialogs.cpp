#include "FileDialogs.h"
#include "Db.h"
#include "Prompt.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>
#include <QStyle>
#include <memory>

namespace korva {

namespace {

bool g_quiet = true;

// Icons and type names from what a directory listing already knows (name, file or folder),
// without opening anything. The icons are made once on the window thread: the listing asks for
// them from a thread of its own.
class QuietIconProvider final : public QAbstractFileIconProvider {
public:
    QuietIconProvider()
        : m_folder(qApp->style()->standardIcon(QStyle::SP_DirIcon)),
          m_file(qApp->style()->standardIcon(QStyle::SP_FileIcon)),
          m_drive(qApp->style()->standardIcon(QStyle::SP_DriveHDIcon))
    {
    }
    QIcon icon(IconType type) const override
    {
        switch (type) {
        case Folder: return m_folder;
        case Drive:
        case Computer:
        case Network: return m_drive;
        default: return m_file;
        }
    }
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot()) return m_drive;
        return info.isDir() ? m_folder : m_file;
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot()) return QStringLiteral("磁盘");
        if (info.isDir()) return QStringLiteral("文件夹");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
    }

private:
    QIcon m_folder, m_file, m_drive;
};

} // namespace

void setQuietFileIcons(bool on) { g_quiet = on; }

QFileDialog* makeFileDialog(QWidget* owner, const QString& caption, const QString& dir, const QString& filter,
                            FileDialogMode mode)
{
    auto* dlg = new QFileDialog(owner, caption, dir, filter);
    dlg->setOption(QFileDialog::DontUseNativeDialog, true);
    dlg->setOption(QFileDialog::DontUseCustomDirectoryIcons, true);
    if (g_quiet) {
        // One for the whole run: the listing thread of a closed dialog may still be asking it.
        static QuietIconProvider* provider = new QuietIconProvider;
        dlg->setIconProvider(provider);
    }
    // The size, type and date columns as wide as what they show ("168.00 KiB", "2026/12/14 18:12").
    if (auto* details = dlg->findChild<QTreeView*>(QStringLiteral("treeView")))
        for (int c = 1; c < details->header()->count(); ++c) details->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    if (mode == FileDialogMode::Save) {
        dlg->setAcceptMode(QFileDialog::AcceptSave);
        dlg->setFileMode(QFileDialog::AnyFile);
    } else {
        dlg->setAcceptMode(QFileDialog::AcceptOpen);
        dlg->setFileMode(QFileDialog::ExistingFile);
    }
    return dlg;
}

QString chooseFile(QWidget* owner, const QString& caption, const QString& dir, const QString& filter, FileDialogMode mode)
{
    std::unique_ptr<QFileDialog> dlg(makeFileDialog(owner, caption, dir, filter, mode));
    if (dlg->exec() != QDialog::Accepted) return {};
    const QStringList chosen = dlg->selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

QString chooseFileToWrite(QWidget* owner, const QString& caption, const QString& filter,
                          const std::function<QString(const QString&)>& written)
{
    QString start;
    for (;;) {
        const QString chosen = prompter().saveFileName(owner, caption, start, filter);
        if (chosen.isEmpty()) return {};
        const QString file = written(chosen);
        const QFileInfo target(file);
        if (file == chosen || isStoreFile(file) || target.isDir() || !(target.exists() || target.isSymLink())) return file;
        if (MsgYesNoNoFirst(QStringLiteral("%1 已存在。\n您想要替换它吗？").arg(target.fileName()), owner, caption)) return file;
        start = file;
    }
}

} // namespace korva
