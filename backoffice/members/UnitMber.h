#pragma once
// The members window: the member list with its actions, batch cards, and the points-exchange log.
#include "ListModel.h"
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeView;

namespace korva::desk {

class TfrmMber : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMber(QWidget* parent = nullptr);

    // Fills the member list from a listing and remembers it; an empty one only clears the list.
    void ShowMberList(const ListSql& sql);
    // The same for the points-exchange log.
    void ShowJfdhList(const ListSql& sql);
    ListSql MberListSql;
    ListSql JfdhListSql;

    QTabWidget* pageMber;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;

    // first page
    QLineEdit* editMber;
    QPushButton* btnFind;
    QPushButton* btnMberExcel;
    PagedListModel* mberList;
    QTreeView* lvwMber;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDel;
    QPushButton* btnChongzhi;
    QPushButton* btnQy;
    QPushButton* btnJy;

    // second page
    QGroupBox* grpPltj;
    QLineEdit* editQz;
    QLineEdit* editStart;
    QLineEdit* editEnd;
    QComboBox* comWei;
    QLineEdit* editJe;
    QLineEdit* editPs;
    QCheckBox* chkGuoqi;
    QDateTimeEdit* dtGuoqi;
    QPushButton* btnPltj;
    QGroupBox* GroupBox1;
    QLineEdit* editQz2;
    QLineEdit* editStart2;
    QLineEdit* editEnd2;
    QComboBox* comWei2;
    QPushButton* btnPlsc;

    // third page
    QLineEdit* editMber2;
    QPushButton* btnSearch2;
    QPushButton* btnJfdhExcel;
    PagedListModel* jfdhList;
    QTreeView* lvwJfdh;
    QPushButton* btnAdd2;
    QPushButton* btnDel2;

    // Card number of the selected member; empty when no row is selected.
    QString selectedMember() const;

    void FormCreate();
    void btnFindClick();
    void btnAddClick();
    void btnEditClick();
    void lvwMberDblClick();
    void btnDelClick();
    void btnChongzhiClick();
    void btnQyClick();
    void btnJyClick();
    void btnMberExcelClick();
    void btnPltjClick();
    void btnPlscClick();
    void chkGuoqiClick();
    void btnSearch2Click();
    void btnAdd2Click();
    void btnDel2Click();
    void btnJfdhExcelClick();

private:
    bool checkSelected();
    void setStatus(int st);
};

} // namespace korva::desk
