#pragma once
// The dialog that changes an operator's password; the current password is always asked for.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace korva::desk {

class TfrmChPwd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChPwd(QWidget* parent = nullptr);

    QLineEdit* editName;
    QLineEdit* editOldPwd;
    QLineEdit* editNewPwd1;
    QLineEdit* editNewPwd2;
    QPushButton* btnOK;
    QPushButton* btnCC;

    void btnOKClick();
    void FormShortCut(int key);
};

} // namespace korva::desk
