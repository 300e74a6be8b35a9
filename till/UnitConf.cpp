#include "UnitMain.h"

namespace korva {

void TfrmMain::btnConfClick() {}

} // namespace korva
