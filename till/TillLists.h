#pragma once
// The row lists of the till's dialogs.
#include <QList>
#include <QStringList>

class QTreeWidget;
class QWidget;

namespace korva {

// A list to pick one row from: whole rows selected, nothing edited or sorted, headers not clickable,
// columns kept wide enough for their cells (keepColumnsFitted).
QTreeWidget* makePickList(QWidget* parent, const char* name, const QStringList& captions);
// A report list: a pick list with uniform rows, the given least column widths and a blue selection.
QTreeWidget* makeReportList(QWidget* parent, const char* name, const QStringList& captions, const QList<int>& widths);

} // namespace korva
