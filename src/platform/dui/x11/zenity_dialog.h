// The file dialog through zenity when it is installed: the request's "Name|*.a;*.b" filter
// pairs become zenity's file filters. zenity runs without a shell, so no text of the request
// can change the command.
#pragma once

#include <string>
#include <vector>

#include "platform/dui/display.h"

namespace dui::x11 {

[[nodiscard]] bool ZenityAvailable();
// The argument list (program name first) for a request.
[[nodiscard]] std::vector<std::string> ZenityArguments(const FileDialogRequest& request);
// Runs the dialog and waits for it; false when the user cancelled or zenity failed.
bool RunZenity(const FileDialogRequest& request, CDuiString* path);

}  // namespace dui::x11
