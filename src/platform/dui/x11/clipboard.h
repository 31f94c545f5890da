// Text on the clipboard for edits: the display's clipboard when it has one (X11: the CLIPBOARD
// selection), otherwise kept inside the process.
#pragma once

#include "platform/dui/dui_string.h"

namespace dui {

// A display that reaches a system clipboard.
class ClipboardProvider {
  public:
    virtual ~ClipboardProvider() = default;
    virtual bool SetClipboardText(const CDuiString& text) = 0;
    // False when the clipboard holds no text (or nobody answered in time).
    virtual bool GetClipboardText(CDuiString* text) = 0;
};

bool SetClipboardText(const CDuiString& text);
bool GetClipboardText(CDuiString* text);

}  // namespace dui
