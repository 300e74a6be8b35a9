/*
 * Declares the advanced search dialog. Its public widgets are built in the constructor, and its
 * four slots react to the three criterion checkboxes and the search button. m_spgl is the goods
 * window that receives the listing and may be null.
 */
#pragma once
// The advanced goods search: flags, specification, category and stock range at once.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korva::desk {

class TfrmSpgl;

class TfrmAdvSch : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAdvSch(TfrmSpgl* spgl, QWidget* parent = nullptr);

    QCheckBox* chkGuige;
    QLineEdit* editGuige;
    QCheckBox* chkLb;
    QComboBox* comLb;
    QCheckBox* chkKc;
    QLineEdit* editKc1;
    QLabel* Label3;
    QLineEdit* editKc2;
    QCheckBox* chkDz;
    QCheckBox* chkJf;
    QPushButton* btnFind;
    QPushButton* btnCC;

public Q_SLOTS:
    void chkGuigeClick();
    void chkLbClick();
    void chkKcClick();
    void btnFindClick();

private:
    TfrmSpgl* m_spgl;
};

} // namespace korva::desk
