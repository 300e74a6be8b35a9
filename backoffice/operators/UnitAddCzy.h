/*
 * Declares the add-operator dialog: its three labelled edits, OK and Cancel buttons, and the
 * handlers that send the input to addOperator.
 */
#pragma once
// The dialog that adds an operator.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korva::desk {

class TfrmAddCzy : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddCzy(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* editName;
    QLabel* Label2;
    QLineEdit* editPwd1;
    QLabel* Label3;
    QLineEdit* editPwd2;
    QPushButton* btnOK;
    QPushButton* btnCC;

    void btnOKClick();
    void FormShortCut(int key);
};

} // namespace korva::desk
