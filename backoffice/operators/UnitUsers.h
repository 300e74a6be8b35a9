#pragma once
// The operators window: operators, their eleven rights, adding, deleting, password changes.
#include "ListModel.h"
#include <QWidget>

class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace korva::desk {

class TfrmUsers : public QWidget {
    Q_OBJECT
public:
    explicit TfrmUsers(QWidget* parent = nullptr);
    // Refills the operator list.
    void LoadCzy();

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QListWidget* listCzy;
    QLabel* Label2;
    QListWidget* listPer;
    QLabel* lblInfo;
    QPushButton* btnAdd;
    QPushButton* btnDel;
    QPushButton* btnChPwd;

    void listCzyClick();
    void listPerClickCheck();
    void btnAddClick();
    void btnDelClick();
    void btnChPwdClick();

private:
    QString selectedName() const;
    void fillRights(const QString& per);
    bool m_filling = false;
};

} // namespace korva::desk
