// The file dialog when no desktop dialog is installed: a small window of this library with a
// path field, the filter text, and OK / Cancel. An open dialog accepts only an existing file;
// a save dialog accepts a file in an existing folder.
#pragma once

#include "platform/dui/display.h"

namespace dui::x11 {

// Window class of the dialog (tests answer it by this name).
inline constexpr const char16_t* kFileDialogClass = u"VelmoFileDialog";

// Runs the dialog modally; false when cancelled.
bool ShowLibraryFileDialog(const FileDialogRequest& request, CDuiString* path);

}  // namespace dui::x11
