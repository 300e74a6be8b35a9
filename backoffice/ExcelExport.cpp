#include "backoffice/ExcelExport.h"
#include "backoffice/ScratchFile.h"
#include "FileDialogs.h"
#include "ListModel.h"
#include "Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVector>
#include <algorithm>
#include <cstdio>
#include <xlsxwriter.h>

namespace korva::desk {

namespace {

// A character that takes two columns: CJK, Hangul, full-width forms, and everything beyond the BMP.
bool isWide(char16_t u)
{
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
           || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
           || (u >= 0xFFE0 && u <= 0xFFE6) || (u >= 0xD800 && u <= 0xDBFF);
}

// Width of a text in Excel's column units (its longest line).
int textUnits(const QString& text)
{
    int best = 0, line = 0;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == '\n') {
            best = std::max(best, line);
            line = 0;
        } else if (u < 0xDC00 || u > 0xDFFF) { // the low half of a pair was counted with the high one
            line += isWide(u) ? 2 : 1;
        }
    }
    return std::max(best, line);
}

// Column width that shows a text of that many units in the 10-point font of the list.
double columnWidth(int units)
{
    return std::clamp(units * 0.95 + 2.0, 4.0, 255.0);
}

// Frees the workbook on every way out; the file it would write is only written by save().
class Workbook {
public:
    explicit Workbook(const QByteArray& path)
    {
        lxw_workbook_options opt{};
        opt.constant_memory = LXW_TRUE; // rows go to disk as they are written: any length of list
        m_wb = workbook_new_opt(path.constData(), &opt);
    }
    ~Workbook()
    {
        if (m_wb) lxw_workbook_free(m_wb);
    }
    lxw_workbook* get() const { return m_wb; }
    lxw_error save()
    {
        lxw_workbook* wb = m_wb;
        m_wb = nullptr;
        return workbook_close(wb); // also frees it
    }

private:
    lxw_workbook* m_wb = nullptr;
};

} // namespace

QString excelFileName(const QString& chosen)
{
    if (chosen.endsWith(QLatin1String(".xlsx"), Qt::CaseSensitive)) return chosen;
    return chosen + QLatin1String(".xlsx");
}

ExcelResult writeListWorkbook(const ListModel& model, const QString& title, const QString& subtitle,
                              const QString& file, const QDateTime& now)
{
    // The workbook is written beside its final name and takes that name only when it is whole.
    const QFileInfo target(file);
    const QString tmpPath = scratchBeside(target.absoluteFilePath());
    if (tmpPath.isEmpty()) return ExcelResult::SaveFailed;
    auto fail = [&](ExcelResult r) {
        QFile::remove(tmpPath);
        return r;
    };

    Workbook book(QFile::encodeName(tmpPath));
    lxw_workbook* wb = book.get();
    if (!wb) return fail(ExcelResult::SaveFailed);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    if (!ws) return fail(ExcelResult::SaveFailed);

    lxw_format* fTitle = workbook_add_format(wb);
    format_set_font_size(fTitle, 14);
    format_set_bold(fTitle);
    format_set_align(fTitle, LXW_ALIGN_CENTER);
    format_set_align(fTitle, LXW_ALIGN_VERTICAL_CENTER);
    lxw_format* fHead14 = workbook_add_format(wb);
    format_set_font_size(fHead14, 14);
    lxw_format* fCaption = workbook_add_format(wb);
    format_set_font_size(fCaption, 10);
    lxw_format* fText = workbook_add_format(wb);
    format_set_font_size(fText, 10);
    format_set_num_format(fText, "@");

    const int n = model.columnCount();
    const lxw_col_t lastCol = lxw_col_t(std::max(n, 1) - 1);

    // Rows are streamed in order, so the title block goes first; the widths below are computed
    // from the captions and the data alone, so the title and the time never widen a column.
    const QByteArray titleText = title.toUtf8();
    lxw_error err = lastCol > 0 ? worksheet_merge_range(ws, 0, 0, 0, lastCol, titleText.constData(), fTitle)
                                : worksheet_write_string(ws, 0, 0, titleText.constData(), fTitle);
    if (err == LXW_NO_ERROR) {
        const QString stamp = QStringLiteral("生成时间:") + now.toString(QStringLiteral("yyyy年MM月dd日  hh:mm:ss"));
        err = worksheet_write_string(ws, 1, 0, stamp.toUtf8().constData(), fHead14);
    }
    if (err == LXW_NO_ERROR) err = worksheet_write_string(ws, 2, 0, subtitle.toUtf8().constData(), fHead14);
    if (err != LXW_NO_ERROR) return fail(ExcelResult::SaveFailed);
    worksheet_set_selection(ws, 0, 0, 0, lastCol);

    QVector<int> units(n, 0);
    for (int c = 0; c < n; ++c) {
        const QString cap = model.caption(c);
        units[c] = textUnits(cap);
        if (worksheet_write_string(ws, 4, lxw_col_t(c), cap.toUtf8().constData(), fCaption) != LXW_NO_ERROR)
            return fail(ExcelResult::CellFailed);
    }

    // The rows, read as one listing: a list read from the store gives the rows of one moment, and a
    // read that fails ends the export.
    bool cellsWritten = true;
    lxw_row_t sheetRow = 5;
    try {
        model.forEachRow([&](const ListRow& row) {
            if (row.cells.size() < n) return cellsWritten = false;
            for (int c = 0; c < n; ++c) {
                const QString& cell = row.cells.at(c);
                units[c] = std::max(units[c], textUnits(cell));
                if (worksheet_write_string(ws, sheetRow, lxw_col_t(c), cell.toUtf8().constData(), fText) != LXW_NO_ERROR)
                    return cellsWritten = false;
            }
            ++sheetRow;
            return true;
        });
    } catch (const DbError&) {
        return fail(ExcelResult::ReadFailed);
    }
    if (!cellsWritten) return fail(ExcelResult::CellFailed);

    for (int c = 0; c < n; ++c) worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), columnWidth(units[c]), nullptr);

    if (book.save() != LXW_NO_ERROR) return fail(ExcelResult::SaveFailed);
    if (!replaceFile(tmpPath, target.absoluteFilePath())) return fail(ExcelResult::SaveFailed);
    return ExcelResult::Saved;
}

bool ListViewToExcel(const ListModel* model, const QString& title, QWidget* owner, const QString& subtitle)
{
    if (!model) return false;
    // When ".xlsx" is added, a file of the name written is replaced only when the user says so.
    const QString file = chooseFileToWrite(owner, QStringLiteral("导出为Excel文档"), QStringLiteral("EXCEL电子表格(*.xlsx)"), excelFileName);
    if (file.isEmpty()) return false;
    // A workbook never takes the place of one of the store's files, whatever link leads there.
    if (isStoreFile(file)) {
        MsgInfo(QStringLiteral("数据导出失败：") + QDir::toNativeSeparators(file), owner);
        return false;
    }
    switch (writeListWorkbook(*model, title, subtitle, file)) {
    case ExcelResult::Saved:
        MsgInfo(QStringLiteral("数据已成功导出至：") + QDir::toNativeSeparators(file), owner);
        return true;
    case ExcelResult::CellFailed:
        MsgInfo(QStringLiteral("数据为能全部导出"), owner);
        return false;
    case ExcelResult::ReadFailed:
    case ExcelResult::SaveFailed:
        MsgInfo(QStringLiteral("数据导出失败：") + QDir::toNativeSeparators(file), owner);
        return false;
    }
    return false;
}

void exportListOrWarn(const ListModel* model, const QString& title, QWidget* owner)
{
    if (model->rowCount() == 0) {
        MsgWarn(QStringLiteral("没有任何数据！"), owner);
        return;
    }
    ListViewToExcel(model, title, owner);
}

} // namespace korva::desk
