// Opens the cloud window over the main window and runs it until it closes.
#pragma once

#include "platform/win/types.h"

namespace cloud {

// Modal; returns once the window is closed and gone (its workers stopped).
void OpenCloudWnd(win::HWND owner, int dpi);

}  // namespace cloud
