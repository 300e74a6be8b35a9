#include "UnitMain.h"

namespace korva {

void TfrmMain::btnXgzkClick() {}

} // namespace korva
