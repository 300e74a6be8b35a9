#pragma once
// Held orders: an order parked at the till with its head in con and its lines in xiangxi, both
// with st 0, until a checkout settles it or the recall dialog deletes it.
#include "SaleList.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>
#include <stdexcept>

namespace korva {

// A line of the order whose cell is not a number; nothing was written.
class HoldError : public std::runtime_error {
public:
    explicit HoldError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }
private:
    QString m_text;
};

struct HoldInput {
    QString conid;     // serial number of the order on the screen
    double ysje = 0;   // sum of the line amounts
    double ssje = 0;   // total to charge, after a whole-order discount; stored in whole cents
    QString mberid, mbername;
    QString czy;
    QString createtime;
    QVector<SaleLine> lines;
};

enum class HoldResult {
    Held,    // written: a new held order, or a held order held again
    Settled, // the serial number is already settled; nothing written
};

// Writes the order as held, in one transaction: a new head and its lines, or for an order held
// before a rewritten head and its lines replaced. Line values are the cells' texts converted to
// numbers; a cell that is not a number throws HoldError and nothing is written. Throws DbError.
HoldResult holdOrder(const QSqlDatabase& db, const HoldInput& in);

struct HeldHead {
    QString conid;
    double ysje = 0;
    double ssje = 0;
    QString mberid, mbername, czy, createtime;
};

struct HeldOrder {
    HeldHead head;
    QVector<SaleLine> lines; // in the order they were written
};

// Held orders, oldest first.
QVector<HeldHead> listHeldOrders(const QSqlDatabase& db);
// The held order with that serial number; none when there is no such order or it is settled.
std::optional<HeldOrder> loadHeldOrder(const QSqlDatabase& db, const QString& conid);
// Deletes a held order's head and lines in one transaction; false (nothing deleted) when no
// held order has that serial number.
bool deleteHeldOrder(const QSqlDatabase& db, const QString& conid);

} // namespace korva
