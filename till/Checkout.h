#pragma once
// Settling an order: payment checks, stock, stored value, the order rows and the member's points,
// all in one transaction. No widget here; the checkout dialog gathers the input and shows the result.
#include "SaleList.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

namespace korva {

// One payment box: blanks trimmed, empty means 0. Not a number: nullopt. A negative amount is a
// number here; the payment rule (paymentRefusal) refuses it.
std::optional<double> paymentAmount(const QString& text);

// Money is judged in whole cents (toCents, common/Numbers), the amount due as it is charged and
// shown ("5.23元" for 5.225, "3.30元" for 1.1 + 2.2) and the payment as its sum: paying exactly the
// figure shown is enough.
bool paymentCovers(double cash, double card, double stored, double zje);
// Change for the payment, in whole cents: what is paid less what is due, each taken in cents.
double changeOf(double paid, double zje);

struct CheckoutOrder {
    QString lsdh;              // serial number of the order on the screen
    QVector<SaleLine> lines;   // the sale list, in order
    QString mberId, mberName;  // current member; empty: none
    double zje = 0;            // total to charge; charged and stored in whole cents
    double ysje = 0;           // sum of the line amounts
    double cash = 0, card = 0, stored = 0; // payment split
    QString czy;               // operator
    QString kcbz;              // store setting: "yes" sells despite short stock
    double jfYuan = 0;         // money per member point; 0: no points
};

enum class CheckoutStatus {
    Settled,
    NotANumber,       // "输入的金额必须是数值！" (an amount that is no number at all)
    NegativeAmount,   // "付款金额不能为负数！"
    NotWholeCents,    // an amount with a part below a cent, or too large to tell (wholeCentsRefusal)
    NonCashOverDue,   // bank card and stored value together above the amount due
    AlreadySettled,   // "此单已结账！"
    NoMember,         // "会员不存在！"
    MemberDisabled,   // "会员卡号[..]当前状态为无效！"
    BalanceShort,     // "会员余额不足！"
    StockShort,       // the stock report, caption "库存提示"
};

struct CheckoutResult {
    CheckoutStatus status = CheckoutStatus::Settled;
    QString message;          // the refusal's text; empty when settled
    QString caption;          // the refusal's caption
    QString stockReport;      // goods missing or short (also when sold despite it)
    bool recalled = false;    // a held order was settled
    int points = 0;           // points added to the member
    bool ok() const { return status == CheckoutStatus::Settled; }
};

// The payment split's own rule, before anything is read or written: no amount below 0, each amount
// a whole number of cents (isWholeCents: more decimals or digits are refused, not rounded), and bank
// card and stored value together never above the amount due, since change is given only in cash
// (cash above it is change). Judged in cents: a floating residue of the sum is not "above". None
// when the split may be settled; otherwise the refusal, with its message and caption. Whether the
// payment covers the total is the caller's test (paymentCovers).
std::optional<CheckoutResult> paymentRefusal(double cash, double card, double stored, double zje);

// Stock test and change of the order's goods inside the caller's transaction. Quantities of one
// goods are added up over all its lines. Returns the report: one line per goods that is missing
// or short, in order of first appearance, each ended by CR LF. Stock is lowered and the sold
// count raised (kc = kc - q, sc = sc + q) when the report is empty, or, with sellShort, for every
// goods that exists (stock may go below 0); otherwise nothing changes.
QString KcBiandong(const QSqlDatabase& db, const QVector<SaleLine>& lines, bool sellShort);

// Settles the order: the amount due in whole cents (roundCents), stored as ssje; the payment rule
// first (paymentRefusal), each amount then stored as its whole cents, and the stored value taken
// from the balance in whole cents (spendBalance); nothing is written unless every step passes,
// and a failing statement (DbError) rolls the whole settlement back. A held order is settled only
// while still held.
CheckoutResult settleOrder(const QSqlDatabase& db, const CheckoutOrder& order);

} // namespace korva
