#pragma once
// Quantity price tiers: the selected goods, every tier of every goods, add and delete.
#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeView;

namespace korva {
class RowListModel;
}

namespace korva::desk {

class TfrmSpdz : public QDialog {
    Q_OBJECT
public:
    // The goods whose tiers are added: its number and name.
    TfrmSpdz(const QString& spid, const QString& spmc, QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QLabel* lblInfo;
    QLabel* Label1;
    QTreeView* lvwTb;
    RowListModel* tbModel;
    QPushButton* btnAdd;
    QPushButton* btnDel;
    QPushButton* btnClose;

    void FormShow();

public Q_SLOTS:
    void btnAddClick();
    void btnDelClick();
    void btnCloseClick();

private:
    QString m_spid, m_spmc;
};

} // namespace korva::desk
