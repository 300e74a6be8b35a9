#pragma once
// The till's globals and its start-with-the-system entry.
#include <QString>

namespace korva {

// Terminal settings read when the sale screen opens.
extern bool UseYl;          // bank-card payment allowed
extern bool UsePrint;       // receipts printed at checkout
extern QString PrinterName; // receipt printer
extern int Dyfs;            // receipts per checkout
extern int Xbj;             // lines of "-" after a receipt
// Store-wide settings read when the sale screen opens.
extern double JfYuan;       // money per member point; 0: no points
extern int Dzc;             // scale codes: 1 weight, 2 amount, other none
extern QString DzcBsm;      // flag code of a scale code
extern int DzcSpbm1, DzcSpbm2, DzcZsm1, DzcZsm2, DzcXsm1, DzcXsm2;

// Discount percent of a member card; 100 (no discount) when the card is not in mber.
double GetMberZk(const QString& mberId);

// The autostart file: $XDG_CONFIG_HOME/autostart/<title>.desktop.
QString autostartPath();
// true: writes the entry pointing at this executable (overwriting one of the same name);
// false: removes it. Throws std::runtime_error when the entry cannot be written.
void SetAStart(bool on);
bool IsAStart();

} // namespace korva
