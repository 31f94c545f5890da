// Text on the clipboard for edits: the display's clipboard when it has one (X11: the CLIPBOARD
// and PRIMARY selections), otherwise kept inside the process.
#pragma once

#include "platform/dui/dui_string.h"

namespace dui {

// The clipboard of copy and paste, or the primary selection: the text last selected, which the
// middle mouse button pastes.
enum class ClipboardKind { Clipboard, Primary };

// A display that reaches a system clipboard.
class ClipboardProvider {
  public:
    virtual ~ClipboardProvider() = default;
    virtual bool SetClipboardText(const CDuiString& text, ClipboardKind kind) = 0;
    // False when the clipboard holds no text (or nobody answered in time).
    virtual bool GetClipboardText(CDuiString* text, ClipboardKind kind) = 0;
};

bool SetClipboardText(const CDuiString& text, ClipboardKind kind = ClipboardKind::Clipboard);
bool GetClipboardText(CDuiString* text, ClipboardKind kind = ClipboardKind::Clipboard);

}  // namespace dui
