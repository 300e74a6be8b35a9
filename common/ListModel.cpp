/*
 * Holds three pieces for lists. ListModel keeps captions and ticked keys, and answers the view
 * through its subclasses' text, value, keyAt and rowAt. RowListModel holds all rows in memory.
 * PagedListModel holds only a listing's row ids, reads a page's rows on demand with one statement
 * per page, and keeps at most 64 pages. Ticks are stored by key text, so they follow a row when
 * rows are reloaded or move. ColumnFitter, attached by keepColumnsFitted, widens a view's columns
 * to what its captions and measured cells need, in one queued fit after each batch of changes.
 */
#include "ListModel.h"
#include "Style.h"

#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QSqlField>
#include <QSqlQuery>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace korva {

// ---------------------------------------------------------------- ListModel

ListModel::ListModel(const QStringList& captions, QObject* parent) : QAbstractTableModel(parent), m_captions(captions) {}

// Flat table: a valid parent has no columns, so the view never treats a row as a tree node.
int ListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_captions.size()); }

// The tooltip repeats the display text, so a cut-off cell can be read whole. UserRole gives the
// unformatted value. Only column 0 of a checkable list carries a check state.
QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return text(index.row(), index.column());
    case Qt::UserRole:
        return value(index.row(), index.column());
    case Qt::CheckStateRole:
        if (m_checkable && index.column() == 0) return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

// Only a tick in column 0 of a checkable list is accepted. The value is compared with Qt::Checked,
// so PartiallyChecked counts as unticked.
bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !m_checkable || index.column() != 0) return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

// No editable flag: cells stay read-only, and only the tick of column 0 can change.
Qt::ItemFlags ListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_checkable && index.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // value() gives an empty caption for a section past the list; vertical headers fall to the
    // base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return m_captions.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    // Caption edits arrive as EditRole and land in the same list headerData answers for
    // DisplayRole.
    if (orientation != Qt::Horizontal || role != Qt::EditRole || section < 0 || section >= m_captions.size()) return false;
    setCaption(section, value.toString());
    return true;
}

void ListModel::setCaption(int column, const QString& text)
{
    // An unchanged caption emits nothing, sparing the fitter a recount of caption widths.
    if (column < 0 || column >= m_captions.size() || m_captions[column] == text) return;
    m_captions[column] = text;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

bool ListModel::isChecked(int row) const
{
    // A row without a key, such as one out of range, is never ticked. Keys compare as text, so 12
    // stored as a number and as "12" are one tick.
    const QVariant k = keyAt(row);
    return k.isValid() && m_checked.contains(k.toString());
}

void ListModel::setChecked(int row, bool on)
{
    // Out-of-range rows are ignored; ticking a key already ticked only emits the change again.
    const QVariant k = keyAt(row);
    if (!k.isValid()) return;
    if (on) m_checked.insert(k.toString());
    else m_checked.remove(k.toString());
    const QModelIndex i = index(row, 0);
    Q_EMIT dataChanged(i, i, {Qt::CheckStateRole});
}

QVariantList ListModel::checkedKeys() const
{
    // In list order, so a deletion of ticked rows runs the way the list shows them.
    QVariantList out;
    // With nothing ticked the walk over every key is skipped, which for a paged list can be long.
    if (m_checked.isEmpty()) return out;
    // Ticked keys no longer listed stay in the set but are left out here.
    for (int r = 0, n = rowCount(); r < n; ++r) {
        const QVariant k = keyAt(r);
        if (m_checked.contains(k.toString())) out << k;
    }
    return out;
}

// Stops at the first false from f and returns false. This version goes through rowAt row by row;
// PagedListModel overrides it to read page by page.
bool ListModel::forEachRow(const std::function<bool(const ListRow&)>& f) const
{
    for (int r = 0, n = rowCount(); r < n; ++r)
        if (!f(rowAt(r))) return false;
    return true;
}

void ListModel::clearChecks()
{
    if (m_checked.isEmpty()) return;
    m_checked.clear();
    // Only column 0 of every row is signalled, where the ticks show.
    if (rowCount() > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

// ---------------------------------------------------------------- RowListModel

RowListModel::RowListModel(const QStringList& captions, QObject* parent) : ListModel(captions, parent) {}

int RowListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

// Out-of-range rows give an empty ListRow.
ListRow RowListModel::rowAt(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row] : ListRow{}; }

QVariant RowListModel::keyAt(int row) const { return row >= 0 && row < m_keys.size() ? m_keys[row] : QVariant(); }

// Linear search by key text; -1 when no row has it.
int RowListModel::rowOfKey(const QVariant& key) const
{
    const QString k = key.toString();
    for (int r = 0; r < m_keys.size(); ++r)
        if (m_keys[r].toString() == k) return r;
    return -1;
}

// When keys is not one per row, including when it is empty, each row's key becomes its first
// value. Three rows with one key thus get values[0] of each row as keys. The reset keeps
// m_checked, so ticks on keys that come back still show.
void RowListModel::setRows(QVector<ListRow> rows, QVariantList keys)
{
    beginResetModel();
    m_rows = std::move(rows);
    if (keys.size() != m_rows.size()) {
        keys.clear();
        for (const ListRow& r : m_rows) keys << r.values.value(0);
    }
    m_keys = std::move(keys);
    endResetModel();
}

void RowListModel::appendRow(const ListRow& row, const QVariant& key)
{
    const int n = int(m_rows.size());
    beginInsertRows({}, n, n);
    m_rows.append(row);
    // An invalid key falls back to the row's first value, as in setRows.
    m_keys.append(key.isValid() ? key : row.values.value(0));
    endInsertRows();
}

// Replaces the whole row and signals every column; the row's key stays as it was.
void RowListModel::updateRow(int row, const ListRow& r)
{
    if (row < 0 || row >= m_rows.size()) return;
    m_rows[row] = r;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void RowListModel::removeRowAt(int row)
{
    if (row < 0 || row >= m_rows.size()) return;
    beginRemoveRows({}, row, row);
    // The row's tick goes with it, so a row listed later with the same key comes in unticked.
    m_checked.remove(m_keys[row].toString());
    m_rows.removeAt(row);
    m_keys.removeAt(row);
    endRemoveRows();
}

// Ticks are not cleared here; clearChecks does that.
void RowListModel::clear() { setRows({}); }

// ---------------------------------------------------------------- PagedListModel

namespace {
constexpr int kPagesKept = 64; // 8,192 rows at most in memory, whatever the listing's length
}

PagedListModel::PagedListModel(const QStringList& captions, QString rowsSql, RowMaker make, QObject* parent)
    : ListModel(captions, parent), m_rowsSql(std::move(rowsSql)), m_make(std::move(make))
{
}

// The row count is the listing's key count, whether or not any page is loaded.
int PagedListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_keys.size()); }

QVariant PagedListModel::keyAt(int row) const { return row >= 0 && row < m_keys.size() ? m_keys[row] : QVariant(); }

// 64 kept pages hold 8,192 rows, so a page is 128 rows: row 300 is page 2, offset 44. A missing
// page is read now. If it is still not stored, as for a page past the end, the row comes back
// empty.
ListRow PagedListModel::rowAt(int row) const
{
    if (row < 0 || row >= m_keys.size()) return {};
    const int page = row / kPageSize;
    auto it = m_pages.constFind(page);
    if (it == m_pages.constEnd()) {
        fetchPage(page);
        it = m_pages.constFind(page);
        if (it == m_pages.constEnd()) return {};
    }
    return it->value(row % kPageSize);
}

// On first use after the keys change, a key-text to row hash is built and then reused. Duplicate
// keys map to their last row, since insert overwrites. Unknown keys give -1.
int PagedListModel::rowOfKey(const QVariant& key) const
{
    if (!m_rowOfKeyValid) {
        m_rowOfKey.clear();
        m_rowOfKey.reserve(m_keys.size());
        for (int r = 0; r < m_keys.size(); ++r) m_rowOfKey.insert(m_keys[r].toString(), r);
        m_rowOfKeyValid = true;
    }
    return m_rowOfKey.value(key.toString(), -1);
}

// One ? per row id: a count of 3 turns "rowid in (%1)" into "rowid in (?,?,?)". A statement made
// this way fits only that many ids.
std::unique_ptr<RowStream> PagedListModel::pageReader(sqlite3* db, int count) const
{
    QStringList marks;
    for (int i = 0; i < count; ++i) marks << QStringLiteral("?");
    return std::make_unique<RowStream>(db, m_rowsSql.arg(marks.join(',')));
}

// Full pages have kPageSize rows, the last page the remainder, and any page past the end 0. 300
// keys give 128, 128 and 44.
int PagedListModel::pageRows(int page) const
{
    return std::max(0, std::min<int>(kPageSize, int(m_keys.size()) - page * kPageSize));
}

// The statement may return rows in any order, so they are gathered by key text and then placed in
// listing order. A key whose goods row is gone gets blank cells, one per caption.
QVector<ListRow> PagedListModel::readPage(int page, RowStream& reader) const
{
    const int first = page * kPageSize;
    const int count = pageRows(page);
    reader.restart(QVariantList(m_keys.cbegin() + first, m_keys.cbegin() + first + count));
    QHash<QString, ListRow> byKey;
    byKey.reserve(count);
    // One record for the page, its values replaced row by row (a record per row costs more than
    // the row's cells).
    QSqlRecord rec;
    const int fields = reader.columns();
    for (int f = 0; f < fields; ++f) rec.append(QSqlField(reader.name(f)));
    while (reader.next()) {
        for (int f = 0; f < fields; ++f) rec.setValue(f, reader.value(f));
        // Field 0 of each record is compared, as text, with the listing's keys.
        byKey.insert(rec.value(0).toString(), m_make(rec));
    }
    QVector<ListRow> rows(count);
    const int columns = int(m_captions.size());
    for (int i = 0; i < count; ++i) {
        auto it = byKey.constFind(m_keys[first + i].toString());
        if (it != byKey.constEnd()) rows[i] = *it;
        else rows[i].cells = QStringList(QList<QString>(columns)); // gone since the listing was read
    }
    return rows;
}

// A page is read through a fresh statement on the store's handle. On a DbError the error is shown
// and blank rows are stored, so that page is not read again until pages are dropped. Pages leave
// in the order they were read, not the order they were last used, once more than 64 are kept.
void PagedListModel::fetchPage(int page) const
{
    const int count = pageRows(page);
    // A page past the end reads and stores nothing.
    if (count == 0) return;
    QVector<ListRow> rows;
    try {
        rows = readPage(page, *pageReader(rawHandle(storeDb()), count));
    } catch (const DbError& e) {
        // A page that cannot be read shows empty rows; the list stays usable.
        showDbError(e);
        rows = QVector<ListRow>(count, ListRow{QStringList(QList<QString>(int(m_captions.size()))), {}});
    }
    m_pages.insert(page, std::move(rows));
    m_pageOrder.append(page);
    while (m_pageOrder.size() > kPagesKept) m_pages.remove(m_pageOrder.takeFirst());
}

// Walks the whole listing inside one ReadTransaction held for the whole walk. It reuses one
// statement for full pages and one for the short last page. Rows read here never enter the page
// cache.
bool PagedListModel::forEachRow(const std::function<bool(const ListRow&)>& f) const
{
    const int total = int(m_keys.size());
    if (total == 0) return true;
    ReadTransaction read(storeDb());
    sqlite3* db = rawHandle(storeDb());
    // One statement for every full page, and one for the shorter last page.
    std::unique_ptr<RowStream> full, last;
    for (int page = 0, pages = (total + kPageSize - 1) / kPageSize; page < pages; ++page) {
        const int count = pageRows(page);
        // Only the last page can be shorter, so two statements cover every page.
        std::unique_ptr<RowStream>& reader = count == kPageSize ? full : last;
        if (!reader) reader = pageReader(db, count);
        for (const ListRow& row : readPage(page, *reader))
            if (!f(row)) return false;
    }
    return true;
}

// The keys are read before beginResetModel, so views keep the old rows until the new keys are
// complete. The listing is kept for refresh, and dropPages(true) makes rowOfKey rebuild its hash.
void PagedListModel::setListing(const ListSql& keys)
{
    QVector<QVariant> fresh;
    QSqlQuery q = sqlExec(storeDb(), keys.sql, keys.binds);
    q.setForwardOnly(true);
    while (q.next()) fresh.append(q.value(0));
    q.finish();
    beginResetModel();
    m_listing = keys;
    m_keys = std::move(fresh);
    dropPages(true);
    endResetModel();
}

void PagedListModel::refresh()
{
    // Without a listing, never set or cleared, only the cached pages are dropped and read again.
    // Otherwise the listing statement runs again, so added or deleted goods show.
    if (m_listing.isEmpty()) invalidate();
    else setListing(m_listing);
}

void PagedListModel::clear()
{
    // The listing is forgotten too, so a later refresh brings no rows back; ticks are kept.
    beginResetModel();
    m_listing = {};
    m_keys.clear();
    dropPages(true);
    endResetModel();
}

void PagedListModel::removeRowAt(int row)
{
    if (row < 0 || row >= m_keys.size()) return;
    beginRemoveRows({}, row, row);
    m_checked.remove(m_keys[row].toString());
    m_keys.removeAt(row);
    // Removing a key shifts every later row to another page and offset, so all pages are dropped
    // and read again as needed.
    dropPages(true);
    endRemoveRows();
}

void PagedListModel::dropPages(bool keysChanged) const
{
    m_pages.clear();
    m_pageOrder.clear();
    // keysChanged false keeps the key-to-row hash, for when only cell contents may have changed.
    if (keysChanged) m_rowOfKeyValid = false;
}

void PagedListModel::invalidate()
{
    // Rows are read again lazily. dataChanged over every cell makes views ask again and the fitter
    // unmark every row.
    dropPages(false);
    if (!m_keys.isEmpty()) Q_EMIT dataChanged(index(0, 0), index(int(m_keys.size()) - 1, columnCount() - 1));
}

// ---------------------------------------------------------------- view

namespace {

// The first rows of a listing that the column widths are fitted to, beside the rows in view.
constexpr int kFitRows = 128;

// Widens the columns of one view to its rows; lives as the view's child.
//
// Each row is measured once: the first rows of a listing, then the rows that come into view. What a
// column's caption and measured cells need is kept, so a fitting after a scroll measures only the rows
// new in view. A column the user has resized by hand (dragging its header's edge, or a double click on
// it) keeps the width the user gave it.
class ColumnFitter : public QObject {
public:
    // Lives as the view's child. It hears the view's font, style and show events, presses on the
    // header's viewport, scroll bar moves that bring rows into view, and the model's changes.
    explicit ColumnFitter(QTreeView* view) : QObject(view), m_view(view)
    {
        setObjectName(QLatin1String(kColumnFitterName));
        view->installEventFilter(this);
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &ColumnFitter::schedule);
        QHeaderView* h = view->header();
        h->viewport()->installEventFilter(this);
        connect(h, &QHeaderView::sectionResized, this, &ColumnFitter::sectionResized);
        // A double click on a section's edge lets the header size that section itself; the column
        // is then left to the user.
        connect(h, &QHeaderView::sectionHandleDoubleClicked, this, [this](int c) { m_byHand.insert(c); });
        watch(view->model());
        schedule();
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Header viewport events only track whether a press is under way, and are always passed
        // on.
        if (m_view && o == m_view->header()->viewport()) {
            // A drag of a section's edge resizes that section first, before any other.
            if (e->type() == QEvent::MouseButtonPress) {
                m_pressed = true;
                // A new press forgets which section the last drag resized.
                m_dragged = -1;
            } else if (e->type() == QEvent::MouseButtonRelease) {
                m_pressed = false;
            }
            return false;
        }
        switch (e->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
            m_remeasure = true;
            schedule();
            break;
        case QEvent::Show:
            schedule();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Changes to the whole listing or its columns remeasure everything. Row inserts and removals
    // shift the per-row measured flags, and data changes unmark just those rows.
    void watch(QAbstractItemModel* m)
    {
        if (!m) return;
        const auto listing = [this] {
            m_remeasure = true;
            schedule();
        };
        connect(m, &QAbstractItemModel::modelReset, this, listing);
        connect(m, &QAbstractItemModel::layoutChanged, this, listing);
        connect(m, &QAbstractItemModel::columnsInserted, this, listing);
        connect(m, &QAbstractItemModel::columnsRemoved, this, listing);
        connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
            // Inserting rows 5 to 7 before 5 known rows adds three unmeasured flags at index 5. An
            // insertion past the known flags is left for fit, which resizes them when the count
            // differs.
            if (parent.isValid() || first > int(m_measured.size())) return;
            m_measured.insert(m_measured.begin() + first, size_t(last - first + 1), false);
            schedule();
        });
        connect(m, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& parent, int first, int last) {
            // A removal reaching past the known flags is ignored here; fit reallocates the flags
            // when the row count differs.
            if (parent.isValid() || last >= int(m_measured.size())) return;
            m_measured.erase(m_measured.begin() + first, m_measured.begin() + last + 1);
            schedule();
        });
        connect(m, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
            if (from.parent().isValid()) return;
            // The range is clipped to the known flags, so a change signalled before fit has sized
            // them unmarks nothing.
            const int last = std::min(to.row(), int(m_measured.size()) - 1);
            for (int r = std::max(from.row(), 0); r <= last; ++r) m_measured[size_t(r)] = false;
            schedule();
        });
        connect(m, &QAbstractItemModel::headerDataChanged, this, [this] {
            m_captionsChanged = true;
            schedule();
        });
    }

    void sectionResized(int column)
    {
        // Only resizes during a mouse press on the header, and not made by the fitter, count as
        // the user's.
        if (m_fitting || !m_pressed) return;
        // The first section resized during a press is the one dragged. Others resized in the same
        // press, such as the stretched last section, are not marked.
        if (m_dragged < 0) m_dragged = column;
        if (column == m_dragged) m_byHand.insert(column);
    }

    // Rows come one by one into some lists: one fitting once they are in.
    void schedule()
    {
        // Any number of signals before the event loop turns again give one fit.
        if (m_pending) return;
        m_pending = true;
        QMetaObject::invokeMethod(this, &ColumnFitter::fit, Qt::QueuedConnection);
    }

    // Remeasures from scratch when asked or when the column count changed. A changed row count
    // alone resets only the row flags, keeping the widest widths already found, so columns never
    // shrink.
    void fit()
    {
        m_pending = false;
        QTreeView* v = m_view;
        QAbstractItemModel* m = v ? v->model() : nullptr;
        if (!m) return;
        // Polishing first lets the style sheet and fonts apply before anything is measured.
        v->ensurePolished();
        QHeaderView* h = v->header();
        const QModelIndex root = v->rootIndex();
        const int rows = m->rowCount(root), columns = m->columnCount(root);
        if (m_remeasure || int(m_need.size()) != columns) {
            m_remeasure = false;
            m_captionsChanged = true;
            m_need.assign(size_t(columns), 0);
            m_widthOfText.assign(size_t(columns), {});
            m_measured.assign(size_t(rows), false);
        } else if (int(m_measured.size()) != rows) {
            m_measured.assign(size_t(rows), false);
        }
        // Hidden columns and those the user resized are neither measured nor resized.
        const auto fitted = [&](int c) { return !h->isSectionHidden(c) && !m_byHand.contains(c); };
        if (m_captionsChanged) {
            m_captionsChanged = false;
            for (int c = 0; c < columns; ++c)
                if (fitted(c)) m_need[size_t(c)] = std::max(m_need[size_t(c)], h->sectionSizeHint(c));
        }
        const auto measure = [&](int r) {
            if (m_measured[size_t(r)]) return;
            m_measured[size_t(r)] = true;
            for (int c = 0; c < columns; ++c)
                if (fitted(c))
                    m_need[size_t(c)] = std::max(m_need[size_t(c)], cellWidth(m->index(r, c, root)));
        };
        // The first 128 rows are measured even when not in view, then the rows from the view's top
        // edge to its bottom edge. When no row reaches the bottom edge, every row to the end is in
        // view.
        for (int r = 0; r < std::min(rows, kFitRows); ++r) measure(r);
        const QModelIndex top = v->indexAt(QPoint(0, 0));
        if (top.isValid()) {
            const QModelIndex bottom = v->indexAt(QPoint(0, v->viewport()->height() - 1));
            const int last = bottom.isValid() ? bottom.row() : rows - 1;
            for (int r = top.row(); r <= last; ++r) measure(r);
        }
        // m_fitting marks these resizes as the fitter's own, so sectionResized does not record
        // them as the user's.
        m_fitting = true;
        for (int c = 0; c < columns; ++c) {
            // A need above kFittedWidthMax is cut to it, and a section already wider is left as it
            // is.
            const int w = std::min(m_need[size_t(c)], kFittedWidthMax);
            if (fitted(c) && w > h->sectionSize(c)) h->resizeSection(c, w);
        }
        m_fitting = false;
    }

    // The width the view asks for the cell. Cells of a column that differ only in their text are as
    // wide as any other cell of the column with that text: prices, categories, yes and no, units and
    // dates come again and again, and are measured once.
    int cellWidth(const QModelIndex& i)
    {
        // A cell with its own font, icon, check box or size hint is measured by the view each
        // time; only plain text cells use the per-text cache.
        for (int role : {Qt::FontRole, Qt::DecorationRole, Qt::CheckStateRole, Qt::SizeHintRole})
            if (i.data(role).isValid()) return m_view->sizeHintForIndex(i).width();
        QHash<QString, int>& known = m_widthOfText[size_t(i.column())];
        const QString text = i.data(Qt::DisplayRole).toString();
        const auto found = known.constFind(text);
        if (found != known.cend()) return *found;
        // Once a column holds 4096 texts, its cache starts over, which bounds its memory.
        if (known.size() >= kKnownTexts) known.clear(); // a column of texts that hardly repeat
        const int w = m_view->sizeHintForIndex(i).width();
        known.insert(text, w);
        return w;
    }
    static constexpr int kKnownTexts = 4096;

    QPointer<QTreeView> m_view;
    // A fit is queued and has not run yet.
    bool m_pending = false;
    bool m_remeasure = true;       // a new listing, font or style: every row is measured anew
    // Caption widths need measuring again: set at first and on every header change.
    bool m_captionsChanged = true;
    std::vector<int> m_need;        // by column: the widest caption or cell measured
    std::vector<QHash<QString, int>> m_widthOfText; // by column: the width of a plain cell of that text
    std::vector<bool> m_measured;   // by row
    QSet<int> m_byHand;             // columns the user has resized
    bool m_fitting = false;         // the sections resized now are the fitter's own
    bool m_pressed = false;         // a mouse button is down on the header
    int m_dragged = -1;             // the section the press resizes
};

} // namespace

void keepColumnsFitted(QTreeView* view)
{
    static constexpr char kFitted[] = "korvaColumnsFitted";
    // A property on the view marks it, so a second call adds no second fitter.
    if (view->property(kFitted).toBool()) return;
    view->setProperty(kFitted, true);
    new ColumnFitter(view);
}

// Makes a read-only list with single row selection and no sorting. The given widths are set first,
// and the fitter only widens past them.
QTreeView* makeListView(QWidget* parent, const char* name, ListModel* model, const QList<int>& widths)
{
    auto* v = new QTreeView(parent);
    v->setObjectName(name);
    v->setModel(model);
    v->setRootIsDecorated(false);
    v->setItemsExpandable(false);
    v->setUniformRowHeights(true); // the view asks only for the rows it shows
    v->setAllColumnsShowFocus(true);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSortingEnabled(false);
    v->header()->setSectionsMovable(false);
    // The last column takes whatever width is left.
    v->header()->setStretchLastSection(true);
    for (int c = 0; c < widths.size(); ++c) v->setColumnWidth(c, widths[c]);
    // The back office's report lists rule their cells, as a shop's ledger does.
    if (appKind() == AppKind::Desk)
        v->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d8d8d8;"
                                        " border-bottom: 1px solid #d8d8d8; padding: 1px 3px; }"
                                        "QTreeView::item:selected { background: #2f65b8; color: white; }"));
    keepColumnsFitted(v);
    return v;
}

// The first selected row, or -1 when the view has no selection model or nothing is selected.
int selectedRow(const QTreeView* view)
{
    if (!view->selectionModel()) return -1;
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

} // namespace korva
