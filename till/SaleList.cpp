/*
 * Holds the sale screen's lines as a flat Qt table model of seven columns, one row per SaleLine.
 * Each cell shows the text kept with a value when there is one, else the number formatted by
 * numText. Every change goes through the model's begin/end or dataChanged calls, so attached views
 * stay in step. total and quantityOf sum over all lines.
 */
#include "SaleList.h"
#include "Numbers.h"

namespace korva {

QString SaleLine::cell(int column) const
{
    // A kept text, such as a scale code's "01.250", wins over the number, so the cell shows the
    // digits as cut.
    auto num = [](const QString& text, double v) { return text.isEmpty() ? numText(v) : text; };
    switch (column) {
    case SaleListModel::ColId: return spid;
    case SaleListModel::ColName: return spmc;
    case SaleListModel::ColPrice: return num(djText, dj);
    case SaleListModel::ColQty: return num(slText, sl);
    case SaleListModel::ColDiscount: return num(zkText, zk);
    case SaleListModel::ColMemberPrice: return num(hyjText, hyj);
    case SaleListModel::ColAmount: return num(jeText, je);
    default: return {};
    }
}

SaleListModel::SaleListModel(QObject* parent) : QAbstractTableModel(parent) {}

// A valid parent would ask for child rows; the table is flat, so it has none.
int SaleListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }
int SaleListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant SaleListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count()) return {};
    if (role == Qt::DisplayRole) return m_lines.at(index.row()).cell(index.column());
    return {};
}

QVariant SaleListModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Captions are in column order from ColId, one for each of the ColumnCount columns.
    static const char* const captions[] = {"商品编号", "商品名称", "单价(元)", "数量", "折扣(%)", "会员价(元)", "金额(元)"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(captions[section]) : QVariant();
}

void SaleListModel::append(const SaleLine& line)
{
    beginInsertRows({}, count(), count());
    m_lines.append(line);
    endInsertRows();
}

void SaleListModel::replace(int row, const SaleLine& line)
{
    // row must be an existing row; every cell of that row is reported as changed.
    m_lines[row] = line;
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void SaleListModel::removeAt(int row)
{
    // row must be an existing row.
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    endRemoveRows();
}

void SaleListModel::clear()
{
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

void SaleListModel::setLines(const QVector<SaleLine>& lines)
{
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

double SaleListModel::total() const
{
    double sum = 0;
    // A plain sum of the line amounts, not rounded to cents.
    for (const SaleLine& l : m_lines) sum += l.je;
    return sum;
}

double SaleListModel::quantityOf(const QString& id) const
{
    double sum = 0;
    // Example: two lines of the same goods with quantities 1 and 2 give 3.
    for (const SaleLine& l : m_lines)
        if (l.spid == id) sum += l.sl;
    return sum;
}

} // namespace korva
