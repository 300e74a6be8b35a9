/*
 * Checks and saves this till's own settings. checkTermConf turns the two number texts into
 * integers first. saveTermConf then writes every key in one transaction and sets the
 * start-with-the-system entry inside it, undoing that entry when a data error ends the save.
 * applyTermConf copies the saved values into the sale screen's globals.
 */
#include "TermConf.h"
#include "Db.h"
#include "Numbers.h"
#include "Sysinfo.h"
#include "UnitGL.h"

#include <stdexcept>

namespace korva {

namespace {
QString yesNo(bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); }
} // namespace

ConfCheck checkTermConf(const QString& dyfsText, bool dyfsEnabled, const QString& xbjText, bool xbjEnabled)
{
    ConfCheck c;
    const auto n = toInt(dyfsText);
    // A dyfs failure returns at once, so xbj is not checked until dyfs is right.
    if (n) {
        c.dyfs = *n;
    } else if (dyfsEnabled) {
        c.bad = ConfCheck::Dyfs;
        c.message = kDyfsNotNumber;
        return c;
    }
    const auto x = toInt(xbjText);
    if (x) {
        c.xbj = *x;
    } else if (xbjEnabled) {
        c.bad = ConfCheck::Xbj;
        c.message = kXbjNotChosen;
    }
    return c;
}

ConfSaved saveTermConf(const QSqlDatabase& db, const TermConf& c)
{
    ConfSaved out;
    // Read before anything is written, so a failed save can put the entry back as it was.
    const bool wasOn = IsAStart();
    bool changed = false;
    try {
        Transaction t(db);
        writeSetting(db, "yl", yesNo(c.yl));
        writeSetting(db, "gx", yesNo(c.gx));
        writeSetting(db, "gxdk", c.gxdk);
        writeSetting(db, "print", yesNo(c.print));
        writeSetting(db, "printer", c.printer);
        writeSetting(db, "dyfs", QString::number(c.dyfs));
        writeSetting(db, "xbj", QString::number(c.xbj));
        try {
            SetAStart(c.astart);
            // Set only after SetAStart has succeeded, so the rollback never undoes a change that
            // was never made.
            changed = c.astart != wasOn;
        } catch (const DbError&) {
            // Data errors go on to the outer handler; any other failure of the entry only marks it
            // and lets the other keys be saved.
            throw;
        } catch (const std::exception& e) {
            out.astartOk = false;
            out.astartError = QString::fromStdString(e.what());
        }
        if (out.astartOk) writeSetting(db, "astart", yesNo(c.astart));
        t.commit();
    } catch (const DbError&) {
        // Nothing was saved: the entry goes back to what it was.
        if (changed) {
            try {
                SetAStart(wasOn);
            } catch (const std::exception&) {
            }
        }
        throw;
    }
    return out;
}

// gx, gxdk and astart have no global here and are not applied.
void applyTermConf(const TermConf& c)
{
    UseYl = c.yl;
    UsePrint = c.print;
    PrinterName = c.printer;
    Dyfs = c.dyfs;
    Xbj = c.xbj;
}

} // namespace korva
