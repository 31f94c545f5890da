// Clipboard routing: the current display's, or the process's own.
#include "platform/dui/x11/clipboard.h"

#include <mutex>
#include <optional>

#include "platform/dui/display.h"

namespace dui {

namespace {

// Passes clipboard text to the current display when that also implements ClipboardProvider, and
// otherwise keeps it in two process-wide slots under one mutex. The choice is made on each call,
// so text held in the slots is not handed to a display installed later.
struct ProcessClipboard {
    std::mutex mutex;
    std::optional<CDuiString> text[2];  // by ClipboardKind
};

ProcessClipboard& Local() {
    static ProcessClipboard clipboard;
    return clipboard;
}

// The caller must hold Local().mutex for as long as it uses the reference.
std::optional<CDuiString>& Slot(ClipboardKind kind) {
    return Local().text[kind == ClipboardKind::Primary ? 1 : 0];
}

}  // namespace

bool SetClipboardText(const CDuiString& text, ClipboardKind kind) {
    if (auto* provider = dynamic_cast<ClipboardProvider*>(&CurrentDisplay()))
        return provider->SetClipboardText(text, kind);
    std::lock_guard lock(Local().mutex);
    Slot(kind) = text;
    return true;
}

bool GetClipboardText(CDuiString* text, ClipboardKind kind) {
    if (auto* provider = dynamic_cast<ClipboardProvider*>(&CurrentDisplay()))
        return provider->GetClipboardText(text, kind);
    std::lock_guard lock(Local().mutex);
    const std::optional<CDuiString>& held = Slot(kind);
    // Only a slot never set answers false; a stored empty string counts as text.
    if (!held)
        return false;
    if (text != nullptr)
        *text = *held;
    return true;
}

}  // namespace dui
