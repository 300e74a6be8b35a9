#pragma once
#include <QString>

namespace korva {

// Prints the receipt of order lsdh once on the terminal's printer.
void PrintXp(const QString& lsdh);

} // namespace korva
