#pragma once
// The goods window: categories and goods, purchase and stock tabs, suppliers.
#include "GoodsList.h"
#include "ListModel.h"

#include <QIcon>
#include <QList>
#include <QWidget>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeView;

namespace korva::desk {

class JthPage;
class PdPage;
class YdPage;

class TfrmSpgl : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSpgl(QWidget* parent = nullptr);

    // The remembered listing of the goods list (a statement with its bound values).
    ListSql SpListSql;
    // Fills the goods list from the statement; with remember true it becomes SpListSql.
    // An empty statement changes nothing.
    void ShowSpList(const ListSql& sql, bool remember);
    // Goods number of the selected row of the goods list, or empty.
    QString selectedSpid() const;
    // Goods name of the selected row, or empty.
    QString selectedSpmc() const;
    // The selected row of the goods list, or -1.
    int selectedRow() const;

    // Tabs, in order: goods, purchase and return records, stock-taking, stock changes, suppliers.
    QTabWidget* pageSp;
    QWidget* tabSpxx;
    QWidget* tabJthjl;
    QWidget* tabKcpd;
    QWidget* tabKcyd;
    QWidget* tabGhsgl;
    QList<QIcon> imgPageSp;
    JthPage* jthPage;
    PdPage* pdPage;
    YdPage* ydPage;

    // Tab 0.
    QGroupBox* grpLb;
    QListWidget* listLb;
    QPushButton* btnAddLb;
    QPushButton* btnDelLb;
    QGroupBox* grpSp;
    QLabel* Label1;
    QLineEdit* editSp;
    QPushButton* btnFind;
    QPushButton* btnAdvFind;
    QPushButton* btnSpExcel;
    QTreeView* lvwSp;
    GoodsList* spModel;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDel;
    QPushButton* btnJth;
    QMenu* popLeft;
    QAction* mnuJth;
    QAction* mnuSetZk;

    // Tab 4.
    QTreeView* lvwGhs;
    RowListModel* ghsModel;
    QPushButton* btnAddGhs;
    QPushButton* btnEditGhs;
    QPushButton* btnDelGhs;
    QPushButton* btnGhsExcel;

    // The category list again: the entry for every goods first, then the categories.
    void ReLb();
    // The supplier list from the store.
    void ShowGhsList();
    // Both menu entries are enabled exactly when a goods row is selected.
    void popLeftPopup();

public Q_SLOTS:
    void pageSpChange(int index);
    void listLbClick();
    void btnFindClick();
    void btnAdvFindClick();
    void btnSpExcelClick();
    void lvwSpColumnClick(int column);
    void btnAddLbClick();
    void btnDelLbClick();
    void btnAddClick();
    void btnEditClick();
    void lvwSpDblClick();
    void btnDelClick();
    void btnJthClick();
    void mnuSetZkClick();
    void btnAddGhsClick();
    void btnEditGhsClick();
    void lvwGhsDblClick();
    void btnDelGhsClick();
    void btnGhsExcelClick();

private:
    int selectedGhsRow() const;
    void clearSortMarks();
};

} // namespace korva::desk
