#include "UnitMain.h"

namespace korva {

void TfrmMain::btnGuadanClick() {}
void TfrmMain::btnQudanClick() {}

} // namespace korva
