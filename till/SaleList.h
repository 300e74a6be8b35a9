#pragma once
// The order on the sale screen: one line per entry, never merged. Each line keeps its numbers
// for all arithmetic, and the text of a cell where it was entered in another form (a scale
// code's pieces as cut, such as "01.250").
#include <QAbstractTableModel>
#include <QString>
#include <QVector>

namespace korva {

struct SaleLine {
    QString spid;   // goods number, or the goods code cut from a scale code
    QString spmc;   // goods name
    double dj = 0;  // unit price
    double sl = 1;  // quantity (pieces, or a weight)
    double zk = 100; // line discount percent; 100 = none
    double hyj = 0; // member price
    double je = 0;  // amount
    // Cell texts that differ from the general number text of their value; empty: numText(value).
    QString djText, slText, zkText, hyjText, jeText;

    QString cell(int column) const;
};

class SaleListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColId, ColName, ColPrice, ColQty, ColDiscount, ColMemberPrice, ColAmount, ColumnCount };

    explicit SaleListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    int count() const { return int(m_lines.size()); }
    const SaleLine& line(int row) const { return m_lines.at(row); }
    const QVector<SaleLine>& lines() const { return m_lines; }
    void append(const SaleLine& line);
    void replace(int row, const SaleLine& line);
    void removeAt(int row);
    void clear();
    void setLines(const QVector<SaleLine>& lines);

    // Sum of the amounts, in list order.
    double total() const;
    // Sum of the quantities of the lines whose goods number equals id exactly (case and all).
    double quantityOf(const QString& id) const;

private:
    QVector<SaleLine> m_lines;
};

} // namespace korva
