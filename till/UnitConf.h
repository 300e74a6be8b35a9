#pragma once
// The till's own settings window: bank card, customer display and its port, start with the
// system, receipt printing, printer, copies and bottom margin.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korva {

inline const QString kConfSaved = QStringLiteral("系统设置保存成功！部分设置需要重启软件才能生效！");

class TfrmConf : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConf(QWidget* parent = nullptr);

    QGroupBox* grpJbsz;
    QCheckBox* chkYl;
    QCheckBox* chkGx;
    QLabel* Label4;
    QComboBox* comGx;
    QCheckBox* chkAStart;
    QGroupBox* grpDysz;
    QCheckBox* chkPrint;
    QLabel* Label1;
    QComboBox* comPrinter;
    QLabel* Label2;
    QLineEdit* editDyfs;
    QLabel* Label3;
    QComboBox* comXbj;
    QPushButton* btnOK;
    QPushButton* btnCC;

    void FormCreate();
    void LoadConf();
    bool FormShortCut(int key, Qt::KeyboardModifiers mods);

public Q_SLOTS:
    void chkGxClick();
    void chkPrintClick();
    void btnOKClick();
    void btnCCClick();
};

} // namespace korva
