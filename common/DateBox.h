#pragma once
// Date boxes of both programs: a date (or a date and time) typed whole over the box's text is taken
// as typed, year first, with or without the separators ("2026-03-31", "2026-3-5", "20260331").
class QDateTimeEdit;

namespace korva {

// Makes box take typed dates: the key pass of the box, added once where the box is made.
void takeTypedDates(QDateTimeEdit* box);

} // namespace korva
