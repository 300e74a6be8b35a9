#pragma once
// Returns at the till: whole lines of a settled order are taken back, optionally into stock and
// onto the member's card, and logged in thjl.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace korva {

struct ReturnHead {
    QString conid;
    QString mberid;
    double ssje = 0;
    bool settled = false;
};

struct ReturnLine {
    qint64 id = 0; // xiangxi.id
    QString spid, spmc;
    double dj = 0, sl = 0, zk = 100, hyj = 0, je = 0;
};

// The order head with that serial number; none when there is no such order. Throws DbError.
std::optional<ReturnHead> findReturnOrder(const QSqlDatabase& db, const QString& conid);
// The settled lines still on the order, in line order.
QVector<ReturnLine> returnableLines(const QSqlDatabase& db, const QString& conid);

// What a return of lines summing to `ticked` refunds when `ssje` is still charged for the order:
// their sum in whole cents, never more than what remains charged, so ssje never goes below 0.
double refundFor(double ticked, double ssje);

struct ReturnRequest {
    QString conid;
    QString mberid;      // the order's member; empty: none
    QVector<ReturnLine> lines; // the ticked lines
    bool toStock = true; // returned quantities go back into stock
    bool toCard = false; // the refund is credited to the member's card
    QString czy;
    QString createtime;
};

struct ReturnOutcome {
    enum Status {
        Done,      // written (possibly with no line left to return: returned is empty)
        NoOrder,   // the order head is gone; nothing written
        NoMember,  // the card refund's member is gone; nothing written
    } status = Done;
    double refund = 0;             // what was taken off ssje and credited to the card
    QVector<ReturnLine> returned;  // lines really returned (deleted from the order by this call)
    QStringList missingGoods;      // goods numbers whose stock step was skipped (no sp row)
};

// The whole return in one transaction. A line is returned (refunded, restocked, logged) only if
// this call deleted its order line, so one line is never refunded twice. Throws DbError.
ReturnOutcome returnLines(const QSqlDatabase& db, const ReturnRequest& req);

} // namespace korva
