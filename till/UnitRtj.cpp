#include "UnitMain.h"

namespace korva {

void TfrmMain::btnRtjClick() {}

} // namespace korva
