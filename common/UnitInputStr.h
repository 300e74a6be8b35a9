#pragma once
// The one-line input dialog.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korva {

class TfrmInputStr : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInputStr(QWidget* parent = nullptr);
    QLabel* lblShow;
    QLineEdit* editInput;
    QPushButton* btnOK;
    QPushButton* btnCC;
public Q_SLOTS:
    void btnOKClick();
    void btnCCClick();
protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// Shows the dialog modally; the text as typed after OK, "" after cancel. Empty arguments keep
// the dialog's own caption "输入", prompt "请输入：" and an empty box.
QString InputStr(const QString& prompt, const QString& caption, const QString& defaultText);

} // namespace korva
