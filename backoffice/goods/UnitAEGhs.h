#pragma once
// The supplier dialog: adds a supplier or edits one; the caption tells which.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korva::desk {

class TfrmSpgl;

inline const QString kAddGhsCaption = QStringLiteral("添加供货商");
inline const QString kEditGhsCaption = QStringLiteral("修改供货商信息");

class TfrmAEGhs : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAEGhs(TfrmSpgl* spgl, QWidget* parent = nullptr);

    QLineEdit* editName;
    QLabel* lblShow;
    QLineEdit* editLxr;
    QLineEdit* editTel;
    QLineEdit* editEmail;
    QLineEdit* editWebsite;
    QLineEdit* editAddr;
    QPlainTextEdit* memZhanghu;
    QLineEdit* editPs;
    QPushButton* btnOK;
    QPushButton* btnCC;

    // Edit mode on the stored supplier of this name.
    void loadSupplier(const QString& name);

public Q_SLOTS:
    void btnOKClick();

private:
    TfrmSpgl* m_spgl;
};

} // namespace korva::desk
