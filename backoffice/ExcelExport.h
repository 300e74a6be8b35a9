#pragma once
// The export of any back-office list to an Excel workbook (.xlsx).
//
// One sheet: the title merged over every column in row 1 (bold, 14), the time it was made in row 2,
// the subtitle in row 3, row 4 empty, the column captions in row 5 and every row of the list below,
// each cell written as text so codes and numbers keep the form the list shows.
#include <QDateTime>
#include <QString>

class QWidget;

namespace korva {
class ListModel;
}

namespace korva::desk {

// Asks for a file name and writes the list with its title; reports the outcome in a message box.
// True when the workbook was saved. When ".xlsx" is added to the name chosen, a file of the name
// written is replaced only when the user says so; a name that leads to one of the store's own
// files is refused.
bool ListViewToExcel(const ListModel* model, const QString& title, QWidget* owner, const QString& subtitle = {});
// The export buttons of the back office's lists: an empty list gets "没有任何数据！" and no file dialog.
void exportListOrWarn(const ListModel* model, const QString& title, QWidget* owner);

// The name the workbook is saved under: ".xlsx" is added unless the name ends in exactly ".xlsx".
QString excelFileName(const QString& chosen);

enum class ExcelResult {
    Saved,      // the file is written
    CellFailed, // a cell of the list could not be written: no file
    ReadFailed, // a row of the list could not be read from the store: no file
    SaveFailed, // the workbook could not be saved: no file
};

// Writes the workbook to `file` (no dialog, no message). A file of that name is replaced only when
// the new workbook is whole; a failure leaves no file of its own behind.
ExcelResult writeListWorkbook(const ListModel& model, const QString& title, const QString& subtitle,
                              const QString& file, const QDateTime& now = QDateTime::currentDateTime());

} // namespace korva::desk
