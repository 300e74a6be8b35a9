#pragma once
// Tabs 1 to 3 of the goods window: purchase and return records, stock-taking, stock changes.
#include "ListModel.h"
#include "backoffice/stock/StockLogic.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace korva::desk {

class TfrmSpgl;

// Tab 1, purchase and return records.
class JthPage : public QWidget {
    Q_OBJECT
public:
    explicit JthPage(TfrmSpgl* spgl, QWidget* parent = nullptr);
    // The tab was activated (after its right was granted): the operator and supplier filters are
    // filled anew and set to "不限"; the records stay as they are.
    void activate();

    // Lists the records that the statement selects and remembers it.
    void ShowJthjl(const ListSql& sql);
    ListSql JthjlSql;

    QDateEdit* dtStart;
    QDateEdit* dtEnd;
    QLineEdit* editSp2;
    QLineEdit* editPcbh;
    QComboBox* comTp;
    QComboBox* comGhs;
    QComboBox* comCzy;
    QLineEdit* editHuohao;
    QPushButton* btnFindJth;
    QPushButton* btnDelSelJth;
    QPushButton* btnDelAllJth;
    QPushButton* btnJthExcel;
    PagedListModel* jthModel;
    QTreeView* lvwJth;

public Q_SLOTS:
    void btnFindJthClick();
    void btnDelSelJthClick();
    void btnDelAllJthClick();
    void btnJthExcelClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    TfrmSpgl* m_spgl;
};

// Tab 2, stock-taking.
class PdPage : public QWidget {
    Q_OBJECT
public:
    explicit PdPage(TfrmSpgl* spgl, QWidget* parent = nullptr);
    // The tab was activated: the saved count is loaded, unless the list holds changes not saved
    // yet, which stay on screen with their stock read anew.
    void activate();

    // The count on screen, in list order.
    const QVector<PdRow>& rows() const { return m_rows; }
    // True while the list holds changes that are not saved.
    bool unsaved() const { return m_unsaved; }

    QLineEdit* editPdid;
    QLabel* lblPdSpmc;
    QLabel* Label11;
    RowListModel* pdModel;
    QTreeView* lvwPd;
    QPushButton* btnPdDel;
    QPushButton* btnPdSave;
    QCheckBox* chkPdDel;
    QPushButton* btnPdOK;

public Q_SLOTS:
    void editPdidKeyPress();
    void lvwPdDblClick();
    void btnPdDelClick();
    void btnPdSaveClick();
    void btnPdOKClick();
    void Label11Click();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void showRows();
    void showRow(int row);

    TfrmSpgl* m_spgl;
    QVector<PdRow> m_rows;
    QHash<QString, int> m_rowOfCode; // goodsKey of the code -> its first row
    bool m_unsaved = false;
};

// Tab 3, stock changes.
class YdPage : public QWidget {
    Q_OBJECT
public:
    explicit YdPage(TfrmSpgl* spgl, QWidget* parent = nullptr);
    void activate();
    void ShowKcydList();

    PagedListModel* ydModel;
    QTreeView* lvwYd;
    QPushButton* btnYdAdd;
    QPushButton* btnYdDel;
    QPushButton* btnYdExcel;

public Q_SLOTS:
    void btnYdAddClick();
    void btnYdDelClick();
    void btnYdExcelClick();

private:
    TfrmSpgl* m_spgl;
};

// The purchase/return button and menu entry of the goods list: right 4, the selected goods, the
// dialog, then the goods list listed again.
void btnJthClick(TfrmSpgl* spgl);

} // namespace korva::desk
