/*
 * Declares the daily report dialog, whose public widget pointers its constructor creates and lays
 * out, and the operator list's first entry.
 */
#pragma once
// The daily report window of the till.
#include <QDialog>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace korva {

// The first operator entry, meaning no operator filter; dtDayChange compares the combo text with
// it and passes an empty name instead.
inline const QString kAllCzy = QStringLiteral("不限");

class TfrmRtj : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRtj(QWidget* parent = nullptr);

    QLabel* Label1;
    QDateEdit* dtDay;
    QLabel* Label2;
    QComboBox* comCzy;
    QLabel* Label4;
    QTabWidget* pageTj;
    QWidget* tbLsd;
    QTreeWidget* lvwLsd;
    QWidget* tabSp;
    QTreeWidget* lvwSp;
    QFrame* Shape1;
    QLabel* Label3;
    QLabel* lblXse;
    QLabel* lblXscsdes;
    QLabel* lblXscs;
    QLabel* Label13;
    QLabel* lblXsspsl;
    QLabel* Label6;
    QLabel* lblXjsk;
    QLabel* Label9;
    QLabel* lblYlzf;
    QLabel* Label11;
    QLabel* lblHykzf;
    QPushButton* btnClose;

    void FormCreate();
    bool FormShortCut(int key, Qt::KeyboardModifiers mods);

public Q_SLOTS:
    void dtDayChange();
    void comCzyChange();
    void btnCloseClick();
};

} // namespace korva
