#include "Receipt.h"

namespace korva {

void PrintXp(const QString&) {}

} // namespace korva
