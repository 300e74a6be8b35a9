#pragma once
// The goods dialog: adds a goods or edits one; the caption tells which.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korva::desk {

class TfrmSpgl;

inline const QString kAddSpCaption = QStringLiteral("添加新商品");
inline const QString kEditSpCaption = QStringLiteral("修改商品信息");

class TfrmAESp : public QDialog {
    Q_OBJECT
public:
    // spgl: the goods window whose list is listed again after a save (may be null).
    explicit TfrmAESp(TfrmSpgl* spgl, QWidget* parent = nullptr);

    QLabel* lblShow;
    QLineEdit* editID;
    QLineEdit* editName;
    QLineEdit* editHuohao;
    QLineEdit* editGuige;
    QComboBox* comLb;
    QLineEdit* editSj;
    QLineEdit* editJj;
    QLineEdit* editHyj;
    QLineEdit* editKc;
    QLineEdit* editSc;
    QLineEdit* editPs;
    QCheckBox* chkDz;
    QCheckBox* chkJf;
    QCheckBox* chkClose;
    QPushButton* btnOK;
    QPushButton* btnCC;

    // Fills the boxes from the stored goods for an edit; false when it is not in the store.
    bool loadGoods(const QString& id);

public Q_SLOTS:
    void btnOKClick();

private:
    void FormCreate();
    TfrmSpgl* m_spgl;
    // Stock and sold count as they were shown: an edit writes them only when they were changed.
    QString m_kcShown, m_scShown;
};

} // namespace korva::desk
