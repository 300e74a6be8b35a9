#pragma once
// The points-exchange dialog: finds a member and takes points for goods handed over.
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korva::desk {

class TfrmJfdh : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJfdh(QWidget* parent = nullptr);

    QString DhMberID;
    QString DhMberName;

    QLineEdit* editMber;
    QPushButton* btnFind;
    QGroupBox* GroupBox1;
    QLabel* lblID;
    QLabel* lblName;
    QLineEdit* editJf;
    QLineEdit* editSp;
    QPlainTextEdit* memPs;
    QPushButton* btnOK;
    QPushButton* btnCC;

    void btnFindClick();
    void btnOKClick();

private:
    void showMember();
};

} // namespace korva::desk
