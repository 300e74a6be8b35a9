#pragma once
// Saving this till's own settings ("sydconf.hdb"): every value is checked before any is written,
// the keys are written in one transaction, and the start-with-the-system entry follows the tick.
#include <QSqlDatabase>
#include <QString>

namespace korva {

// The eight terminal settings as the settings window holds them.
struct TermConf {
    bool yl = false;
    bool gx = false;
    QString gxdk;      // "1".."12", or empty
    bool astart = false;
    bool print = false;
    QString printer;
    int dyfs = 0;      // receipts per checkout
    int xbj = 0;       // lines of "-" after a receipt
};

// The check of the two typed or chosen numbers, before anything is written.
struct ConfCheck {
    enum Field { None, Dyfs, Xbj };
    Field bad = None;
    QString message;   // the warning to show when bad != None
    int dyfs = 0;
    int xbj = 0;
};
// A number that is not an integer is refused while its control is enabled (printing on); with
// printing off it is stored as 0 without a message.
ConfCheck checkTermConf(const QString& dyfsText, bool dyfsEnabled, const QString& xbjText, bool xbjEnabled);

inline const QString kDyfsNotNumber = QStringLiteral("打印份数必须是为数值！");
inline const QString kXbjNotChosen = QStringLiteral("请选择下边距！");

struct ConfSaved {
    bool astartOk = true;
    QString astartError; // why the start-with-the-system entry could not be written
};

// Writes the keys in one transaction on db. The start-with-the-system entry is set inside it;
// when it cannot be written, "astart" keeps its stored value and every other key is saved.
// Throws DbError (nothing written) on a data error.
ConfSaved saveTermConf(const QSqlDatabase& db, const TermConf& c);

// The sale screen's globals that act at once: UseYl, UsePrint, PrinterName, Dyfs, Xbj.
void applyTermConf(const TermConf& c);

} // namespace korva
