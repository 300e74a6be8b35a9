#include "backoffice/ExcelExport.h"

namespace korva::desk {

void ListViewToExcel(const ListModel*, const QString&, QWidget*) {}

} // namespace korva::desk
