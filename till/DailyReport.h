#pragma once
// The till's daily report: the settled orders of one day, the goods sold that day totalled per
// goods, and the day's summary, for all operators or for one.
#include "Numbers.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace korva {

struct RtjOrder {
    QString conid;
    double ssje = 0;  // amount charged
    double ylfk = 0;  // bank card
    double czfk = 0;  // stored value
    QString mberid;
    QString czy;
    // The charged amount less card and stored value, in whole cents.
    double cash() const { return roundCents(ssje - ylfk - czfk); }
};

struct RtjGoods {
    QString spid;
    QString spmc;  // empty when the goods no longer exists
    QString splb;
    double sl = 0;
    double je = 0;
};

struct RtjSummary {
    int ct = 0;      // number of settled orders
    double xse = 0;  // sum of the charged amounts
    double yl = 0;   // bank card
    double cz = 0;   // stored value
    double cash() const { return roundCents(xse - yl - cz); }
};

struct RtjReport {
    QList<RtjOrder> orders;          // newest first
    QList<RtjGoods> goods;           // by goods number
    std::optional<RtjSummary> summary; // none on a day without settled orders
    std::optional<double> slzj;        // quantity sold; none on a day without settled lines
};

// The report of one day; czy empty: all operators. Money is read in whole cents (roundCents), as
// it was charged. The day is the half-open range
// [day 00:00:00, next day 00:00:00) on the stored "yyyy-MM-dd HH:mm:ss" text.
RtjReport buildDailyReport(const QSqlDatabase& db, const QDate& day, const QString& czy);

} // namespace korva
