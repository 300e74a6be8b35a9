#pragma once
// Date boxes of both programs. A date typed into a box is taken exactly as typed, or refused with a
// warning while the box keeps its previous date; it is never turned into another date.
//
// What is typed into a box is collected as a text and read when the typing ends (Enter, Tab, an
// arrow key, an F-key, a click anywhere else in the window, the wheel, or a handler asking): typed
// over the whole text, or after a click anywhere in the box, a whole date is read by readTypedDate;
// typed into one section (a click on the day, then "15"), digits that fit that section replace it.
// What is typed into the calendar popup is typed into the box, over its whole text. The arrow keys,
// a day picked in the calendar and the mouse wheel work as in a plain date box.
#include <QDateTime>
#include <QString>
#include <initializer_list>
#include <optional>

class QDateTimeEdit;

namespace korva {

// What a box shows: a date, a month (year and month), or a date with its time to the second.
enum class DateForm { Date, Month, DateTime };

// A typed text read strictly as a date of the form, or nothing when it is no such date.
// Accepted: year, month and day with "-", "/" or "." between them ("2026-03-31", "2026-3-5",
// "2026/3/5"), or eight digits ("20260331"); a two-digit year is 20yy ("26-3-5" is 2026-03-05).
// A month is "2026-03", "2026-3" or "202603"; a date and time adds a blank and "9:05:07".
// Full-width digits and signs read as their plain forms; blanks around the text are passed over.
// Everything else is refused: a day or month that does not exist, a part left out, more digits
// than a part holds, anything after the date. The parts the form does not show come from base
// (the time of a date, the day of a month, kept within the month typed).
std::optional<QDateTime> readTypedDate(const QString& text, DateForm form, const QDateTime& base);

// The warning for a typed text that is no date of the form.
QString typedDateWarning(const QString& typed, DateForm form);

// Makes box take typed dates as above; added once where the box is made.
void takeTypedDates(QDateTimeEdit* box);

// True when box holds what was typed into it. A typing not yet ended ends now: a date is taken;
// a text that is no date is refused (the warning shown, the previous date shown again, the focus in
// the box) and false returned, as it is for an action that follows a refusal before the user
// presses anything anew (a held key, a button clicked by its shortcut) or the box's date changes.
// Every handler that reads a date box, or follows its changes, asks this first and stops on false.
bool typedDateTaken(QDateTimeEdit* box);
// The same for the boxes of a range, in order; false at the first that is refused.
bool typedDatesTaken(std::initializer_list<QDateTimeEdit*> boxes);

} // namespace korva
