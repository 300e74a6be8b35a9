#include "UnitMain.h"

namespace korva {

void TfrmMain::btnTuihuoClick() {}

} // namespace korva
