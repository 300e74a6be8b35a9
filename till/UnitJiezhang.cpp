#include "UnitMain.h"

namespace korva {

void TfrmMain::btnJiezhangClick() {}

} // namespace korva
