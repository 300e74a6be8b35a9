#include "UnitMain.h"

namespace korva {

void TfrmMain::btnSpllClick() {}

} // namespace korva
