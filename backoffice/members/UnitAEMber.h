#pragma once
// The member dialog: adds a member or saves the edit of one.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korva::desk {

class TfrmMber;

class TfrmAEMber : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAEMber(QWidget* parent = nullptr);

    // Add mode: caption "添加会员".
    void setAddMode();
    // Edit mode for the card: caption "修改会员信息", boxes filled from the member's row.
    // False when there is no such member (the dialog is then not to be shown); throws DbError.
    bool setEditMode(const QString& id);
    bool isAddMode() const { return m_add; }

    QLabel* lblShow;
    QLineEdit* editID;
    QLineEdit* editName;
    QLineEdit* editTel;
    QLineEdit* editEmail;
    QLineEdit* editAddr;
    QComboBox* comSrYue;
    QComboBox* comSrRi;
    QCheckBox* chkNuli;
    QLineEdit* editXfcs;
    QLineEdit* editYe;
    QLineEdit* editJf;
    QLineEdit* editYdhjf;
    QLineEdit* editPs;
    QCheckBox* chkGuoqi;
    QDateTimeEdit* dtGuoqi;
    QLineEdit* editZk;
    QCheckBox* chkClose;
    QPushButton* btnOK;
    QPushButton* btnCC;

    void btnOKClick();
    void FormShortCut(int key);
    void chkGuoqiClick();

private:
    TfrmMber* owner() const;
    void refreshOwner();
    bool m_add = true;
    // What the edit was opened with: balance and points are written only over these.
    double m_loadedYe = 0;
    QString m_loadedYeText; // the balance box's text as loaded (or as last written)
    int m_loadedJf = 0, m_loadedYdhjf = 0;
};

} // namespace korva::desk
