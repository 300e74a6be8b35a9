#pragma once
// The cashier's sale screen: the order on screen, its total, and every function of the till on a key.
#include "CustomerDisplay.h"
#include "DialogKeys.h"
#include "SaleList.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeView;
class QWidget;

namespace korva {

class Pricer;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // --- state of the order on the screen ---
    QString CurLsdh;   // serial number of the order on the screen
    QString LastLsdh;  // last order settled at this till since start
    double Zje = 0;    // total to charge
    double Ysje = 0;   // sum of the line amounts before a whole-order discount
    QString MberID;    // current member's card number; empty: none
    QString MberName;
    SaleListModel* sale; // the sale list's lines

    // --- controls ---
    QWidget* panTop;
    QLabel* lblShopName;
    QLabel* lblLsdh;
    QLabel* lblCzy;
    QLabel* lblMberID;
    QWidget* Panel4;
    QLineEdit* editID;
    QPushButton* btnGuadan;
    QPushButton* btnQudan;
    QPushButton* btnCls;
    QTreeView* lvwSp;
    QWidget* panKjj;
    QWidget* Panel1;
    QLabel* lblZje;
    QPushButton* btnJiezhang;
    QPushButton* btnXgsl;
    QPushButton* btnXgzk;
    QPushButton* btnDel;
    QPushButton* btnConf;
    QPushButton* btnTuihuo;
    QPushButton* btnMber;
    QPushButton* btnSpll;
    QPushButton* btnRtj;
    QPushButton* btnExit;
    QLabel* stBarPanels[3];
    QTimer* timerShow;
    CustomerDisplay mscGx;

    // Selected row of the sale list, or -1.
    int selectedRow() const;
    void selectRow(int row);

    // --- the screen itself ---
    void FormCreate();
    void GetNextLs();
    // A serial number for the order on the screen: draws one when the last draw failed. False
    // (after telling the cashier why) when none can be drawn; nothing may be written then.
    bool requireLsdh();
    // Checkout or hold found the order on the screen already settled (another till settled its
    // serial number): the next clear of the screen draws a fresh one, so the till can sell on.
    void lsdhFoundSettled();
    void OpenGxdk();
    void ShowGx(char mode, double amount);
    void reprintLast();
    void numpadPlus();
    void numpadMinus();

    // --- entry and pricing ---
    void editIDKeyPress();     // Enter in the entry box
    void addEntry(const QString& t);
    double GetNowSpsl(const QString& id) const;
    double GetMaxSl(const QString& id) const;
    double GetMaxDj(const QString& id) const;
    void JisuanZje();
    // Sets a line's quantity and its amount: quantity x (for a member the member price, or the
    // unit price times the member's discount when the line has no member price; else the unit price).
    void repriceLine(int row, double quantity);
    // The pricing lookups on the store, prepared once.
    Pricer& pricer();

public Q_SLOTS:
    void btnClsClick();
    void btnExitClick();
    void btnMberClick();
    void btnXgslClick();
    void btnDelClick();
    void btnJiezhangClick();
    void btnGuadanClick();
    void btnQudanClick();
    void btnXgzkClick();
    void btnTuihuoClick();
    void btnSpllClick();
    void btnRtjClick();
    void btnConfClick();
    void timerShowTimer();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool FormShortCut(int key, Qt::KeyboardModifiers mods);
    // Draws the next serial number into CurLsdh; on failure tells why and leaves it empty.
    bool drawLsdh();
    // A serial number that the next clear of the screen gives up for a freshly drawn one: that of a
    // recalled held order (the clear leaves the order held as it is stored, and nothing sold after it
    // may settle or rewrite it), or one refused as settled while it was on the screen.
    QString m_lsdhDroppedByClear;
    void lvwSpResize();
    void lvwSpKeyPress(); // Enter in the sale list
    // The key press the key map last acted on, until its release.
    KeyEventMark m_lastKey;
    QPointer<QWidget> m_lastKeyTarget;
    std::unique_ptr<Pricer> m_pricer;
    void entryDone(bool recompute);
};

// The one sale screen of the process.
extern TfrmMain* frmMain;

} // namespace korva
