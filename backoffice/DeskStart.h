#pragma once
// Start-up of the back office: the login window, then the frame with its working windows.
#include <memory>

namespace korva::desk {

class TfrmMain;

// Shows the login (no right is needed to log in; rights are tested where a module is used) and,
// after a good login, creates the frame and its working windows and shows it. Null when another
// back office is running or the login was left: the program then ends.
std::unique_ptr<TfrmMain> startBackOffice();

} // namespace korva::desk
