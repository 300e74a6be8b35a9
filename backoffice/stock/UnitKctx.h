#pragma once
// The low-stock reminder shown when the back office starts.
#include "ListModel.h"
#include <QDialog>

class QLabel;
class QPushButton;
class QTreeView;

namespace korva::desk {

class TfrmKctx : public QDialog {
    Q_OBJECT
public:
    explicit TfrmKctx(QWidget* parent = nullptr);
    // Lists the goods below the reminder threshold; false when there is none to show.
    bool ShowKctc();

    QLabel* Label1;
    PagedListModel* tbModel;
    QTreeView* lvwTb;
    QPushButton* BitBtn1;
    QPushButton* btnExcel;

public Q_SLOTS:
    void btnExcelClick();
};

} // namespace korva::desk
