#pragma once
// The checkout dialog: the payment split into cash, bank card and stored value, the change shown
// while typing, and the settlement of the order on the sale screen.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korva {

class TfrmJiezhang : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJiezhang(QWidget* owner = nullptr);

    QLabel* Label7;
    QLabel* lblZje;
    QLabel* Label1;
    QLineEdit* editXj;
    QLabel* Label2;
    QLabel* lblYl;
    QLineEdit* editYl;
    QLabel* lblYlyuan;
    QLabel* lblCz;
    QLineEdit* editCz;
    QLabel* lblCzyuan;
    QLabel* Label8;
    QLabel* lblZl;
    QPushButton* btnJiezhang;
    QPushButton* btnCC;

    void FormCreate();
    // The dialog's keys: Esc, F2, F3, F4, F5. True when the key had an action.
    bool FormShortCut(int key);
    // The change, recomputed on every change of a payment box.
    void editXjChange();
    void editYlChange() { editXjChange(); }
    void editCzChange() { editXjChange(); }
    // Entering a box empties its "0"; leaving it puts "0" back into an empty box.
    void editXjEnter() { boxEnter(editXj); }
    void editYlEnter() { boxEnter(editYl); }
    void editCzEnter() { boxEnter(editCz); }
    void editXjExit() { boxExit(editXj); }
    void editYlExit() { boxExit(editYl); }
    void editCzExit() { boxExit(editCz); }
    // Enter in a box: on to the next shown box, or settle from the last one.
    void editXjKeyPress();
    void editYlKeyPress();
    void editCzKeyPress();

public Q_SLOTS:
    void btnJiezhangClick();
    void btnCCClick();

protected:
    static void boxEnter(QLineEdit* box);
    static void boxExit(QLineEdit* box);
    bool eventFilter(QObject* obj, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace korva
