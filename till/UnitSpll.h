#pragma once
// The goods browser: categories, live search, and a double-click that enters the goods into the
// sale through the sale screen's own entry routine.
#include "Db.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace korva {

// One goods row as the browser shows it.
struct SpllRow {
    QString id, spmc, huohao, splb;
    double sj = 0, hyj = 0, kc = 0;
    QString guige;
    bool booldz = false, booljf = false;
    QString ps;
    // The eleven cells of the goods list.
    QStringList cells() const;
};

// Category names, in stored order.
QStringList spllCategories(const QSqlDatabase& db);
// Goods of one category; the category "所有类别" lists every goods.
QList<SpllRow> spllByCategory(const QSqlDatabase& db, const QString& category);
// Goods whose number equals t or whose name contains t (t taken literally).
QList<SpllRow> spllSearch(const QSqlDatabase& db, const QString& t);

inline const QString kAllCategories = QStringLiteral("所有类别");

class TfrmSpll : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSpll(QWidget* parent = nullptr);

    QLabel* Label1;
    QListWidget* listLb;
    QLabel* Label2;
    QLineEdit* editSp;
    QTreeWidget* lvwTb;
    QLabel* Label3;
    QPushButton* btnClose;

    // The goods number chosen by a double-click; empty when the browser closed without one.
    QString chosenId() const { return m_chosen; }

    void FormCreate();
    void ShowList(const QList<SpllRow>& rows);
    bool FormShortCut(int key, Qt::KeyboardModifiers mods);

public Q_SLOTS:
    void listLbClick();
    void editSpChange();
    void lvwTbDblClick();
    void btnCloseClick();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QString m_chosen;
};

} // namespace korva
