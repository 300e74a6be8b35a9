#pragma once
// The goods lists of both programs: the back office's goods window and the till's goods browser.
// Both are paged models over `sp`: a listing reads the row ids of the goods it shows in one short
// statement, and the cells of the rows on screen are read page by page.
#include "ListModel.h"

#include <QStringList>
#include <functional>

class QListWidget;
class QTreeView;

namespace korva {

// Which columns the list shows.
enum class GoodsColumns {
    Desk, // the back office: 15 columns, number to remarks
    Till, // the till's browser: 11 columns, prices with "元"
};

class GoodsList : public PagedListModel {
    Q_OBJECT
public:
    explicit GoodsList(GoodsColumns columns, QObject* parent = nullptr);
    GoodsColumns columnsKind() const { return m_kind; }
    // Goods number of a listed row ("" out of range).
    QString spid(int row) const { return text(row, 0); }
    // The plain captions of the columns, in order.
    static QStringList plainCaptions(GoodsColumns columns);
    static QList<int> widths(GoodsColumns columns);
    // Widens the columns of a view of this list where the font needs it: a caption and a
    // 13-digit goods number always show whole.
    static void fitColumns(QTreeView* view, GoodsColumns columns);

private:
    GoodsColumns m_kind;
};

// Listings (statements on the row ids of `sp`, with their bound values).
ListSql goodsAllListing();
ListSql goodsOfCategoryListing(const QString& category);
// The till's live search: the goods number equal to t, or the name containing t (taken literally).
ListSql goodsTillSearchListing(const QString& t);

// Category names in stored order.
QStringList goodsCategories(const QSqlDatabase& db);

// A category list runs `chosen` for the entry the user picks: by a click (also on the entry already
// selected) or by moving the selection with the keys. `chosen` lives as long as `context`.
void onCategoryChosen(QListWidget* list, QObject* context, const std::function<void()>& chosen);

// A stock or sold count as a whole number (a half to the even neighbour): 2.5 -> "2", 3.5 -> "4".
QString wholeText(double v);

} // namespace korva
