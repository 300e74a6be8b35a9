#pragma once
// The login window of both programs. Its creation takes the single-instance guard, builds the
// store connection and lists the operators.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korva {

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);
    // False when another instance of this program holds the guard: the caller ends at once.
    bool guardPassed() const { return m_guardPassed; }

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QComboBox* comName;
    QLineEdit* editPwd;
    QPushButton* btnLogin;
    QPushButton* btnClose;

public Q_SLOTS:
    void btnLoginClick();
    void btnCCClick();

private:
    void FormCreate();
    bool m_guardPassed = false;
};

} // namespace korva
