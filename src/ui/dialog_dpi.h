// The DPI rule of the program's dialogs: which values a caller may hand them.
#pragma once

namespace ui {

// Answers the DPI a dialog takes for `requested`: one of 48, 72, 96, 120, 144, 168 and 192 as
// given; 0 (a caller without a DPI of its own) keeps `current`; any other value writes
// `traceText` and gives 96.
[[nodiscard]] int ValidateDialogDpi(int requested, int current, const char* traceText);
// True for the DPI steps the interface is drawn at: 48, 72, 96, 120, 144, 168 and 192.
[[nodiscard]] bool IsAcceptedDpi(int dpi);

}  // namespace ui
