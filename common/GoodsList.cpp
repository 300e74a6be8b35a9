/*
 * Builds the goods lists of both programs on top of PagedListModel. A listing statement yields
 * only row ids of `sp`. The page statement then fetches the goods columns for a batch of those
 * ids. One of two row makers turns each fetched record into shown cells and raw values, in the
 * back office's order or the till's. Captions and base widths come in the same two orders, and
 * fitColumns widens them to the view's fonts. wholeText and the category helpers are shared by
 * both windows.
 */
#include "GoodsList.h"
#include "Numbers.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QTreeView>

#include <cmath>
#include <limits>

namespace korva {

namespace {

// Texts shown for the discount and points flags, and the unit the till appends to its prices.
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
const QString kYuan = QStringLiteral("元");

// Column order of the page statement: rowid first, then the goods' own columns.
enum Col { Rowid, Id, Spmc, Huohao, Splb, Jj, Sj, Hyj, Kc, Guige, Booldz, Booljf, Sc, Createtime, Lastjh, Ps };

// The paged model fills %1 with one ? per row id of a page. The select order must match the Col
// enum, because the row makers read fields by those positions and the model matches each record to
// its key by field 0, the rowid.
const char* const kPageSql = "select rowid, id, spmc, huohao, splb, jj, sj, hyj, kc, guige, booldz, booljf, sc,"
                             " createtime, lastjh, ps from sp where rowid in (%1)";

// Back office row: cells in the desk captions' order, values the same fields unformatted. The
// category moves after the spec here, though the select reads it fourth. Prices go through
// numText, while stock and sold counts go through wholeText. Dates are formatted in the cells but
// kept as stored text in the values. Any nonzero booldz or booljf counts as yes, so a stored 2
// shows as yes.
ListRow deskRow(const QSqlRecord& r)
{
    const auto t = [&](int c) { return r.value(c).isNull() ? QString() : r.value(c).toString(); };
    const auto d = [&](int c) { return r.value(c).toDouble(); };
    const bool dz = r.value(Booldz).toInt() != 0, jf = r.value(Booljf).toInt() != 0;
    ListRow row;
    row.cells = {t(Id),          t(Spmc),         t(Huohao),     numText(d(Jj)), numText(d(Sj)),
                 numText(d(Hyj)), wholeText(d(Kc)), t(Guige),     t(Splb),        dz ? kYes : kNo,
                 jf ? kYes : kNo, wholeText(d(Sc)), storedTimeText(t(Createtime)), storedTimeText(t(Lastjh)),
                 t(Ps)};
    row.values = {t(Id),  t(Spmc), t(Huohao), d(Jj),          d(Sj),          d(Hyj),     d(Kc), t(Guige),
                  t(Splb), dz,     jf,        d(Sc), t(Createtime), t(Lastjh), t(Ps)};
    return row;
}

// Till row: eleven cells with the category fourth, as in the select. The yuan unit is added to the
// sale and member price cells only, and stock is shown through numText rather than wholeText. The
// values keep plain numbers and booleans.
ListRow tillRow(const QSqlRecord& r)
{
    const auto t = [&](int c) { return r.value(c).isNull() ? QString() : r.value(c).toString(); };
    const auto d = [&](int c) { return r.value(c).toDouble(); };
    const bool dz = r.value(Booldz).toInt() != 0, jf = r.value(Booljf).toInt() != 0;
    ListRow row;
    row.cells = {t(Id),           t(Spmc),      t(Huohao),       t(Splb),
                 numText(d(Sj)) + kYuan, numText(d(Hyj)) + kYuan, numText(d(Kc)), t(Guige),
                 dz ? kYes : kNo, jf ? kYes : kNo, t(Ps)};
    row.values = {t(Id), t(Spmc), t(Huohao), t(Splb), d(Sj), d(Hyj), d(Kc), t(Guige), dz, jf, t(Ps)};
    return row;
}

} // namespace

// The caption count here matches the cell count each row maker builds: 11 for the till, 15 for the
// desk. The paged model sizes its blank rows from the captions.
QStringList GoodsList::plainCaptions(GoodsColumns columns)
{
    if (columns == GoodsColumns::Till)
        return {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("商品货号"),
                QStringLiteral("商品类别"), QStringLiteral("售价"),     QStringLiteral("会员价"),
                QStringLiteral("库存"),     QStringLiteral("规格"),     QStringLiteral("是否打折"),
                QStringLiteral("是否积分"), QStringLiteral("备注信息")};
    return {QStringLiteral("商品编号"),     QStringLiteral("商品名称"),   QStringLiteral("商品货号"),
            QStringLiteral("进价（元）"),   QStringLiteral("售价（元）"), QStringLiteral("会员价（元）"),
            QStringLiteral("库存量"),       QStringLiteral("规格"),       QStringLiteral("类别"),
            QStringLiteral("是否打折"),     QStringLiteral("是否积分"),   QStringLiteral("售出量"),
            QStringLiteral("添加时间"),     QStringLiteral("最后进货时间"), QStringLiteral("备注信息")};
}

// Base widths in pixels, one per caption and in the same order; fitColumns only ever widens past
// them.
QList<int> GoodsList::widths(GoodsColumns columns)
{
    if (columns == GoodsColumns::Till) return {100, 100, 80, 80, 80, 80, 70, 70, 80, 80, 120};
    return {100, 100, 100, 110, 110, 110, 80, 80, 80, 80, 80, 80, 120, 120, 100};
}

void GoodsList::fitColumns(QTreeView* view, GoodsColumns columns)
{
    const QList<int> base = widths(columns);
    const QStringList captions = plainCaptions(columns);
    const QFontMetrics header(view->header()->font()), cells(view->font());
    // Each width is the larger of the base width and the caption with a sort arrow plus 16 px. A
    // caption needing 60 px against a base of 80 keeps 80.
    for (int c = 0; c < base.size(); ++c) {
        // Room for a sort mark after the caption.
        int w = std::max(base[c], header.horizontalAdvance(captions[c] + QStringLiteral(" ↑")) + 16);
        // Column 0 must also show a 13-digit goods number in the cell font. With a base of 100 and
        // a number needing 95 px, the width is max(100, 95 + 16) = 111.
        if (c == 0) w = std::max(w, cells.horizontalAdvance(QStringLiteral("6901234500158")) + 16);
        view->header()->resizeSection(c, w);
    }
}

// Kind picks the captions and the row maker, so a till list's pages come out as 11 cells and a
// desk list's as 15; the page statement is the same for both.
GoodsList::GoodsList(GoodsColumns columns, QObject* parent)
    : PagedListModel(plainCaptions(columns), QString::fromLatin1(kPageSql),
                     columns == GoodsColumns::Till ? RowMaker(tillRow) : RowMaker(deskRow), parent),
      m_kind(columns)
{
}

// In stored order: left to itself the engine would read the row ids from the smallest index.
ListSql goodsAllListing() { return {QStringLiteral("select rowid from sp not indexed"), {}}; }

// The category is bound as a value rather than spliced into the text, so any name is compared
// exactly.
ListSql goodsOfCategoryListing(const QString& category)
{
    return {QStringLiteral("select rowid from sp where splb = :lb"), {{QStringLiteral(":lb"), category}}};
}

// Matches an exact goods number or a name containing t. The LIKE pattern wraps the escaped t in %,
// with backslash declared as the escape, so t is matched literally anywhere in the name.
ListSql goodsTillSearchListing(const QString& t)
{
    return {QStringLiteral("select rowid from sp where id = :t or spmc like :p escape '\\'"),
            {{QStringLiteral(":t"), t}, {QStringLiteral(":p"), QLatin1Char('%') + likeEscaped(t) + QLatin1Char('%')}}};
}

// Names come from splb in rowid order.
QStringList goodsCategories(const QSqlDatabase& db)
{
    return sqlColumn(db, QStringLiteral("select lbmc from splb order by rowid"));
}

// A click runs chosen even on the entry already selected, which changes no selection. Key moves
// reach chosen through itemSelectionChanged. A mouse press also changes the selection, but with a
// button down that signal is skipped, and the click of the release runs chosen once.
void onCategoryChosen(QListWidget* list, QObject* context, const std::function<void()>& chosen)
{
    QObject::connect(list, &QListWidget::itemClicked, context, chosen);
    // A selection made with the mouse is taken by the click that ends it.
    QObject::connect(list, &QListWidget::itemSelectionChanged, context, [chosen] {
        if (QGuiApplication::mouseButtons() == Qt::NoButton) chosen();
    });
}

QString wholeText(double v)
{
    // NaN and infinities show as 0.
    if (!std::isfinite(v)) return QStringLiteral("0");
    double r = std::nearbyint(v); // the default rounding: a half to the even neighbour
    // A negative value rounding to zero, such as -0.4, gives -0.0; it is caught here so no minus
    // sign shows.
    if (r == 0) return QStringLiteral("0");
    constexpr double kMax = 9.2e18;
    // Magnitudes of 9.2e18 and up are close to the 64-bit integer limit, so they go to numText
    // instead of the cast.
    if (std::fabs(r) >= kMax) return numText(r);
    return QString::number(static_cast<qlonglong>(r));
}


} // namespace korva
