#pragma once
// The receipt of a settled order: its text, built line by line from the stored order, and its
// printing on the terminal's printer.
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace korva {

// The receipt text of settled order lsdh, lines ended by CR LF; nullopt when the serial has no
// settled head. top and bottom are the store's texts, xbj the number of "-" lines at the end.
std::optional<QString> receiptText(const QSqlDatabase& db, const QString& lsdh, const QString& top,
                                   const QString& bottom, int xbj);

// Prints the receipt of order lsdh on the terminal's printer, copies times, each copy its own
// document. Without a printer set it says so once; a serial without a settled head prints
// nothing; a printer that fails is reported. True when every copy was printed.
bool PrintXp(const QString& lsdh, int copies = 1);

// Sends printed receipts to PDF files in dir (receipt-1.pdf, receipt-2.pdf, ... in the order
// printed) instead of the printer; an empty dir prints on the printer again. For tests and for
// trying a till without a printer.
void setReceiptPdfDir(const QString& dir);
// The files written since the last setReceiptPdfDir.
QStringList receiptPdfFiles();

} // namespace korva
