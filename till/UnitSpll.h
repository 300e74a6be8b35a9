#pragma once
// The goods browser: categories, live search, and a double-click that enters the goods into the
// sale through the sale screen's own entry routine.
#include "Db.h"
#include "ListModel.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

namespace korva {

class GoodsList;

inline const QString kAllCategories = QStringLiteral("所有类别");

class TfrmSpll : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSpll(QWidget* parent = nullptr);

    QLabel* Label1;
    QListWidget* listLb;
    QLabel* Label2;
    QLineEdit* editSp;
    QTreeView* lvwTb;
    GoodsList* spModel; // the goods found, read page by page as the list scrolls
    QLabel* Label3;
    QPushButton* btnClose;

    // The goods number chosen by a double-click; empty when the browser closed without one.
    QString chosenId() const { return m_chosen; }

    void FormCreate();
    void ShowList(const ListSql& listing);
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
