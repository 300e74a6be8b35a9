#pragma once
// The purchase/return dialog of one goods.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korva::desk {

class TfrmJth : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJth(QWidget* parent = nullptr);

    // Shows the goods; an empty number (goods not found) leaves the bare labels.
    void setGoods(const QString& spid);

    QString SpID;
    QLabel* lblID;
    QLabel* lblName;
    QLabel* lblSj;
    QLabel* lblPs;
    QLineEdit* editPcbh;
    QRadioButton* rdoJh;
    QRadioButton* rdoTh;
    QComboBox* comGhs;
    QLineEdit* editSl;
    QLineEdit* editJj;
    QPushButton* btnPjJj;
    QLineEdit* editPs;
    QPushButton* btnOK;
    QPushButton* btnCC;

public Q_SLOTS:
    void FormCreate();
    void rdoJhClick();
    void rdoThClick();
    void editJjChange();
    void btnPjJjClick();
    void btnOKClick();

private:
    void refuse(QLineEdit* box, const QString& text);
};

} // namespace korva::desk
