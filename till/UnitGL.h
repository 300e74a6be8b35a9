#pragma once
// The till's start-with-the-system entry: an XDG autostart file named by the application title.
#include <QString>

namespace korva {

// The autostart file: $XDG_CONFIG_HOME/autostart/<title>.desktop.
QString autostartPath();
// true: writes the entry pointing at this executable (overwriting one of the same name);
// false: removes it. Throws std::runtime_error when the entry cannot be written.
void SetAStart(bool on);
bool IsAStart();

} // namespace korva
