#pragma once
// The discount dialog: a new unit price for the selected line, or a new total for the order.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korva {

class TfrmZk : public QDialog {
    Q_OBJECT
public:
    explicit TfrmZk(QWidget* parent = nullptr);

    QRadioButton* rdoSp;
    QLabel* Label3;
    QLineEdit* editSpJe;
    QLabel* Label4;
    QLabel* lblSp;
    QRadioButton* rdoCon;
    QLabel* Label8;
    QLineEdit* editConJe;
    QLabel* Label9;
    QPushButton* btnOK;
    QPushButton* btnCC;

    // Row of the sale list that the line discount applies to; -1: none.
    int row = -1;

    void FormShow();
    void rdoSpClick();
    void rdoConClick();
    void btnOKClick();
    void btnCCClick();

protected:
    // The dialog's keys; true when a key is used up.
    bool keyPress(QObject* obj, QKeyEvent* e);
    void showEvent(QShowEvent* e) override;

private:
    void FormShortCut(int key);
};

} // namespace korva
