#pragma once
// The returns dialog: find a settled order, tick lines, take them back.
#include "Returns.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace korva {

class TfrmTuihuo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTuihuo(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* editLs;
    QPushButton* btnFind;
    QTreeWidget* lvwTb;
    QLabel* Label2;
    QLabel* lblTuikuan;
    QCheckBox* chkKc;
    QCheckBox* chkCz;
    QPushButton* btnTuihuo;
    QPushButton* btnClose;

    QString ThLsdh;   // the order found last; empty until a find succeeds
    QString ThMberID; // its member; empty: none
    double Tkje = 0;  // refund of the ticked lines, as last computed

    void FormCreate();
    void btnFindClick();
    void lvwTbClick();
    void lvwTbKeyPress();
    void btnTuihuoClick();
    void btnCloseClick();

protected:
    // The dialog's keys; true when a key is used up.
    bool keyPress(QObject* obj, QKeyEvent* e);

private:
    bool FormShortCut(QObject* obj, int key);
    // Lists the lines of ThLsdh still on the order, all unticked.
    void loadLines();
    QVector<ReturnLine> m_lines; // the listed lines, in list order
    double m_ssje = 0;           // still charged for the order found
};

} // namespace korva
