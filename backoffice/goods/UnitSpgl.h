#pragma once
// Not built yet: the window is made in its own change.
#include "ListModel.h"
#include <QWidget>

namespace korva::desk {

class TfrmSpgl : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSpgl(QWidget* parent = nullptr);
    // The remembered listing of the goods list (a statement with its bound values).
    ListSql SpListSql;
    // Fills the goods list from the statement; with remember true it becomes SpListSql.
    void ShowSpList(const ListSql& sql, bool remember);
    // Goods number of the selected row of the goods list, or empty.
    QString selectedSpid() const;
};

} // namespace korva::desk
