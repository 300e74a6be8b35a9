#pragma once
// The lists of both programs: a model under a view, never one widget item per cell.
//
// A row holds the cell texts that the list shows beside the real values behind them. A long list
// (goods, orders, members, records) is a PagedListModel: the ordered keys of the listing are read
// in one short statement, and the cells of the rows the view asks for are fetched page by page,
// each page its own short statement. No statement stays open between user events: in WAL mode an
// open reader would stop every checkpoint while the tills sell. The export reads every page of a
// listing in one read transaction that ends with it. A short list that is computed as a
// whole (statistics, tiers, a count list being scanned) is a RowListModel.
#include "Db.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class QTreeView;
class QWidget;

namespace korva {

// A statement with its bound values: what a window remembers to list again.
struct ListSql {
    QString sql;
    Binds binds;
    bool isEmpty() const { return sql.isEmpty(); }
};

// One row of a list: the texts of its cells, and the values behind them (numbers as numbers).
struct ListRow {
    QStringList cells;
    QVariantList values;
};

// What every list model offers its view, the export and the windows.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListModel(const QStringList& captions, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

    QStringList captions() const { return m_captions; }
    QString caption(int column) const { return m_captions.value(column); }
    void setCaption(int column, const QString& text);

    // The row as shown; an empty row when it is out of range.
    virtual ListRow rowAt(int row) const = 0;
    // The key that identifies the row (a row id, a goods number ...).
    virtual QVariant keyAt(int row) const = 0;
    QString text(int row, int column) const { return rowAt(row).cells.value(column); }
    QVariant value(int row, int column) const { return rowAt(row).values.value(column); }
    // Row of the key, or -1.
    virtual int rowOfKey(const QVariant& key) const = 0;
    // Hands every row to f in list order while f returns true; false when f stopped early. A paged
    // list reads all its pages anew in one read transaction, so the rows are one listing of one
    // moment; it throws DbError when a page cannot be read.
    virtual bool forEachRow(const std::function<bool(const ListRow&)>& f) const;

    // Tick boxes in the first column; the ticks belong to the keys and survive a refill.
    void setCheckable(bool on) { m_checkable = on; }
    bool isCheckable() const { return m_checkable; }
    bool isChecked(int row) const;
    void setChecked(int row, bool on);
    QVariantList checkedKeys() const;
    void clearChecks();

protected:
    QStringList m_captions;
    bool m_checkable = false;
    QSet<QString> m_checked; // keys as text
};

// A list computed as a whole.
class RowListModel : public ListModel {
    Q_OBJECT
public:
    explicit RowListModel(const QStringList& captions, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    ListRow rowAt(int row) const override;
    QVariant keyAt(int row) const override;
    int rowOfKey(const QVariant& key) const override;

    // Replaces every row; a row's key is its first value unless keys are given.
    void setRows(QVector<ListRow> rows, QVariantList keys = {});
    void appendRow(const ListRow& row, const QVariant& key = {});
    void updateRow(int row, const ListRow& r);
    void removeRowAt(int row);
    void clear();

private:
    QVector<ListRow> m_rows;
    QVariantList m_keys;
};

// A listing read by its keys and shown page by page.
class PagedListModel : public ListModel {
    Q_OBJECT
public:
    using RowMaker = std::function<ListRow(const QSqlRecord&)>;
    // rowsSql fetches a page: its text holds one "%1" where the page's keys go as bound values,
    // and its first column is the key, e.g. "select rowid, id, spmc from sp where rowid in (%1)".
    // make turns one fetched record into a row.
    PagedListModel(const QStringList& captions, QString rowsSql, RowMaker make, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    ListRow rowAt(int row) const override;
    QVariant keyAt(int row) const override;
    int rowOfKey(const QVariant& key) const override;
    bool forEachRow(const std::function<bool(const ListRow&)>& f) const override;

    // Lists the keys that `keys` selects (one column, in the listing's order); throws DbError.
    void setListing(const ListSql& keys);
    // Lists the same keys again (the rows are fetched anew).
    void refresh();
    // Empties the list.
    void clear();
    // Takes the row out of the list without touching the store.
    void removeRowAt(int row);
    // Forgets the fetched pages, so the rows shown are read again.
    void invalidate();
    const ListSql& listing() const { return m_listing; }

    static constexpr int kPageSize = 256;

private:
    void fetchPage(int page) const;
    // The statement that reads a page of `count` rows on that connection; throws DbError.
    std::unique_ptr<RowStream> pageReader(sqlite3* db, int count) const;
    // The rows of a page, read through a page reader of its size; throws DbError.
    QVector<ListRow> readPage(int page, RowStream& reader) const;
    // How many keys the page holds (kPageSize but for the last page).
    int pageRows(int page) const;

    QString m_rowsSql;
    RowMaker m_make;
    ListSql m_listing;
    QVector<QVariant> m_keys;
    mutable QHash<int, QVector<ListRow>> m_pages;
    mutable QList<int> m_pageOrder; // oldest first
    mutable QHash<QString, int> m_rowOfKey;
    mutable bool m_rowOfKeyValid = false;
    // Forgets the pages read (and, when the keys changed, the key table).
    void dropPages(bool keysChanged) const;
};

// A report-style view of a list: whole rows selected, uniform rows, no editing, no root decoration.
// `widths` are the columns' least widths; the columns are kept fitted (keepColumnsFitted).
QTreeView* makeListView(QWidget* parent, const char* name, ListModel* model, const QList<int>& widths = {});
// Keeps each column of `view` wide enough to show whole, in the view's own font, its caption and the
// cells of the rows it lists: the first rows of a listing and the rows scrolled into view, each row
// measured once (again when its cells change). A column only ever widens (what it was given stays its
// least width), and fitting stops at kFittedWidthMax: a free text longer than that (a long remark)
// stays cut. A column the user resizes by hand keeps the user's width from then on.
// The widths follow the rows once the event loop runs, after a change of rows, font or style.
// The fitting is the view's child named kColumnFitterName; without it the view keeps its widths.
void keepColumnsFitted(QTreeView* view);
constexpr int kFittedWidthMax = 480;
constexpr char kColumnFitterName[] = "korvaColumnFitter";
// The first selected row of a list, or -1 when none is selected.
int selectedRow(const QTreeView* view);

} // namespace korva
