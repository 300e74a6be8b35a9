#pragma once
// The statistics window: orders of a date range with the sales per day, sales per month, per year
// and per goods (each as a list and a chart, each exportable), the purging of old sales and the
// deletion of one order. The figures come from backoffice/stats/Tongji.h.
#include "ListModel.h"
#include "backoffice/stats/Tongji.h"

#include <QDate>
#include <QWidget>
#include <functional>

class QAction;
class QChartView;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeView;

namespace korva::desk {

class PieChart;

class TfrmTongji : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTongji(QWidget* parent = nullptr);

    // Today's date; the purge of the years before this one asks it (tests set their own).
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    QTabWidget* pageTj = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr,
            *TabSheet5 = nullptr;

    // Day range
    QDateEdit *dtDayStart = nullptr, *dtDayEnd = nullptr;
    QComboBox* comDayCzy = nullptr;
    QPushButton *btnDayFind = nullptr, *btnDayExcel = nullptr;
    QTabWidget* PageControl5 = nullptr;
    QChartView* chtDay = nullptr;
    QTreeView* lvwDay = nullptr;
    PagedListModel* mdlDay = nullptr;
    QLabel* lblDayShow = nullptr;
    QMenu* mnuXfLeft = nullptr;
    QAction* mnuDayDel = nullptr;

    // Months
    QDateEdit *dtMonStart = nullptr, *dtMonEnd = nullptr;
    QComboBox* comMonCzy = nullptr;
    QPushButton *btnMonFind = nullptr, *btMonExcel = nullptr;
    QTabWidget* PageControl3 = nullptr;
    QChartView* chtMon = nullptr;
    QTreeView* lvwMon = nullptr;
    RowListModel* mdlMon = nullptr;
    QLabel* lblMonShow = nullptr;

    // Years
    QComboBox *comYearStart = nullptr, *comYearEnd = nullptr, *comYearCzy = nullptr;
    QPushButton *btnYearFind = nullptr, *btnYearExcel = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QChartView* chtYear = nullptr;
    QTreeView* lvwYear = nullptr;
    RowListModel* mdlYear = nullptr;
    QLabel* lblYearShow = nullptr;

    // Goods
    QDateEdit *dtSpStart = nullptr, *dtSpEnd = nullptr;
    QComboBox *comSpCzy = nullptr, *comLb = nullptr;
    QPushButton *btnSpFind = nullptr, *btnSpExcel = nullptr;
    QTabWidget* PageControl4 = nullptr;
    PieChart* chtSp = nullptr;
    QTreeView* lvwSp = nullptr;
    RowListModel* mdlSp = nullptr;
    QLabel *lblSpShow = nullptr, *lblLr1 = nullptr, *lblLr2 = nullptr;

    // Purging
    QPushButton* btnClYear = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QDateTimeEdit *dtClStart = nullptr, *dtClEnd = nullptr;
    QPushButton* btnCl = nullptr;

    void FormCreate();
    void pageTjChange(int index);
    void btnDayFindClick();
    void btnMonFindClick();
    void btnYearFindClick();
    void btnSpFindClick();
    void btnDayExcelClick();
    void btMonExcelClick();
    void btnYearExcelClick();
    void btnSpExcelClick();
    void btnClYearClick();
    void btnClClick();
    void mnuXfLeftPopup();
    void mnuDayDelClick();

private:
    QWidget* buildDayTab();
    QWidget* buildMonTab();
    QWidget* buildYearTab();
    QWidget* buildSpTab();
    QWidget* buildPurgeTab();
    void runPurge(const std::function<PurgeResult(const PurgeOptions&)>& work);
};

} // namespace korva::desk
