#pragma once
// The store settings window of the back office: the store-wide settings the tills read, a sample
// of the receipt layout, backup and restore of the store database.
#include "ListModel.h"
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace korva::desk {

struct ConfForm;

class TfrmConf : public QWidget {
    Q_OBJECT
public:
    explicit TfrmConf(QWidget* parent = nullptr);

    QGroupBox* grpJbsz;
    QLineEdit* editShopName;
    QLineEdit* editYuan;
    QLineEdit* editLsh;
    QLineEdit* editLsqz;
    QComboBox* comLsws;
    QGroupBox* GroupBox1;
    QCheckBox* chkKcbz;
    QCheckBox* chkKctx;
    QLineEdit* editKctx;
    QGroupBox* grpPrint;
    QPlainTextEdit* memDingbu;
    QPlainTextEdit* memDibu;
    QPushButton* btnPView;
    QGroupBox* GroupBox2;
    QComboBox* comDzc;
    QLineEdit* editBsm;
    QSpinBox* editSpbm1;
    QSpinBox* editSpbm2;
    QSpinBox* editZsm1;
    QSpinBox* editZsm2;
    QSpinBox* editXsm1;
    QSpinBox* editXsm2;
    QLabel* Image1;
    QGroupBox* grpBk;
    QPushButton* btnBk;
    QPushButton* btnHf;
    QPushButton* btnSave;

    // Loads every store-wide key into the controls.
    void LoadConf();

public Q_SLOTS:
    void btnSaveClick();
    void btnPViewClick();
    void btnBkClick();
    void btnHfClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormCreate();
    ConfForm form() const;
    // The scale code's position boxes, in the order of ConfForm::positions.
    std::array<QSpinBox*, 6> positionBoxes() const;

    QString m_loadedLsh; // the counter as loaded: a save writes it only when the box was changed
    bool m_focused = false;
};

} // namespace korva::desk
