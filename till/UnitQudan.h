#pragma once
// The recall dialog: the held orders, oldest first; recall one or delete one.
#include "HoldOrders.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace korva {

class TfrmQudan : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQudan(QWidget* parent = nullptr);

    QLabel* lblShow;
    QLineEdit* editInput;
    QTreeWidget* lvwTb;
    QLabel* Label1;
    QPushButton* btnOK;
    QPushButton* btnCC;
    QPushButton* bntDel;

    // Fills the list with the held orders.
    void fill(const QVector<HeldHead>& orders);

    void FormShow();
    void lvwTbSelectItem(QTreeWidgetItem* item);
    void lvwTbDblClick();
    void btnOKClick();
    void btnCCClick();
    void bntDelClick();

protected:
    // The dialog's keys; true when a key is used up.
    bool keyPress(QObject* obj, QKeyEvent* e);
    void showEvent(QShowEvent* e) override;

private:
    void FormShortCut(QObject* obj, int key);
};

} // namespace korva
