#pragma once
// The top-up dialog: adds an amount to a member's stored-value balance, with its log row.
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korva::desk {

class TfrmChongzhi : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChongzhi(QWidget* parent = nullptr);

    // Sets the member to top up; false when there is no such member; throws DbError.
    bool open(const QString& id);

    QString CzMberID;
    QGroupBox* GroupBox1;
    QLabel* lblID;
    QLabel* lblName;
    QLineEdit* editJe;
    QLineEdit* editPs;
    QPushButton* btnOK;
    QPushButton* btnCC;

    void btnOKClick();
    void FormShortCut(int key);
};

} // namespace korva::desk
