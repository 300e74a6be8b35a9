/*
 * Declares the stock-change dialog, whose public widgets are filled by the constructor, checked on
 * focus-out of the code box, and read by btnOKClick.
 */
#pragma once
// The dialog that enters one stock change.
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korva::desk {

class TfrmAddYd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddYd(QWidget* parent = nullptr);

    QLineEdit* editID;
    QLineEdit* editSpmc;
    QLineEdit* editYdsl;
    QComboBox* comYdyy;
    QDateEdit* dtYd;
    QPlainTextEdit* memPs;
    QLabel* Label7;
    QPushButton* btnOK;
    QPushButton* btnCC;

public Q_SLOTS:
    void FormCreate();
    void editIDExit();
    void btnOKClick();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
};

} // namespace korva::desk
