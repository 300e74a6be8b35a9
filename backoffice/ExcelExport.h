#pragma once
// The export of any back-office list to an Excel workbook (.xlsx).
#include <QString>

class QWidget;

namespace korva {
class ListModel;
}

namespace korva::desk {

// Asks for a file name and writes the list with its title; reports the outcome in a message box.
void ListViewToExcel(const ListModel* model, const QString& title, QWidget* owner);

} // namespace korva::desk
