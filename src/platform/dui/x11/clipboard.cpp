// Clipboard routing: the current display's, or the process's own.
#include "platform/dui/x11/clipboard.h"

#include <mutex>
#include <optional>

#include "platform/dui/display.h"

namespace dui {

namespace {

struct ProcessClipboard {
    std::mutex mutex;
    std::optional<CDuiString> text;
};

ProcessClipboard& Local() {
    static ProcessClipboard clipboard;
    return clipboard;
}

}  // namespace

bool SetClipboardText(const CDuiString& text) {
    if (auto* provider = dynamic_cast<ClipboardProvider*>(&CurrentDisplay()))
        return provider->SetClipboardText(text);
    std::lock_guard lock(Local().mutex);
    Local().text = text;
    return true;
}

bool GetClipboardText(CDuiString* text) {
    if (auto* provider = dynamic_cast<ClipboardProvider*>(&CurrentDisplay()))
        return provider->GetClipboardText(text);
    std::lock_guard lock(Local().mutex);
    if (!Local().text)
        return false;
    if (text != nullptr)
        *text = *Local().text;
    return true;
}

}  // namespace dui
