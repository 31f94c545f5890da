// The process-wide capture state and the hook procedures that turn captured events into the
// mode's messages. Everything runs on the interface thread that owns the target window.
#include "editor/device_hook.h"

#include <memory>

#include "editor/event_filter_capture.h"
#include "editor/hook_records.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace editor {
namespace {

// Holds the one capture the process shares and turns its callbacks into window messages.
// CDeviceHook's methods set the flags, target and mode here and start or stop the capture; the
// capture then calls the sink methods, which look up the message for the mode and send it to the
// target. Keys and mouse buttons share a single capture, so it may stop only when neither flag
// needs it.
class HookState final : public IInputSink {
  public:
    std::unique_ptr<IInputCapture> capture = std::make_unique<CEventFilterCapture>();
    bool keyboardHook = false;
    bool libraryHook = false;
    win::HWND target = nullptr;
    HookMode mode = HOOK_KEY_SINGLEKEY;

    // The hook library's half: mouse buttons of the recording modes.
    void InstallLibrary(win::HWND window) {
        // A key capture started just before already delivers the buttons too, so it is shared and
        // not started twice.
        if (!capture->IsActive())
            capture->Start(window, this);
        libraryHook = true;
    }
    void UninstallLibrary() {
        libraryHook = false;
        // The key capture may still need the shared capture, so it keeps running while
        // keyboardHook is set.
        if (!keyboardHook)
            capture->Stop();
    }

    bool OnCapturedKey(CapturedKey key) override {
        if (keyboardHook) {
            KBDLLHOOKSTRUCT record;
            record.vkCode = key.vk;
            record.scanCode = key.scan;
            // The flags follow the low-level hook's layout: the release of an extended key gives
            // 0x01 | 0x80 = 0x81.
            record.flags = (key.extended ? win::LLKHF_EXTENDED : 0) | (key.up ? win::LLKHF_UP : 0);
            const win::UINT message = HookKeyMessage(mode);
            // The record lives on this stack frame, which is why the message is sent and not
            // posted: the receiver must copy what it wants to keep.
            if (message != 0 && win::IsWindow(target))
                win::SendMessage(target, message, key.message,
                                 reinterpret_cast<win::LPARAM>(&record));
        }
        // True lets the key go on to the controls. The answer does not depend on keyboardHook, so
        // other keys are withheld also while just the buttons are reported.
        return key.vk == win::VK_CAPITAL || key.vk == win::VK_NUMLOCK || key.vk == win::VK_SCROLL;
    }

    void OnCapturedButton(CapturedButton button) override {
        if (!libraryHook)
            return;
        const win::UINT message = HookMouseMessage(mode);
        if (message == 0 || !win::IsWindow(target))
            return;
        MOUSEHOOKSTRUCTEX record;
        record.pt = button.screen;
        record.hwnd = target;
        // The X button number goes in the high word, as in the Windows record: button 2 gives
        // 0x00020000.
        record.mouseData = static_cast<win::DWORD>(button.xButton) << 16;
        win::SendMessage(target, message, button.message, reinterpret_cast<win::LPARAM>(&record));
    }

    void OnCaptureLost() override {
        keyboardHook = false;
        libraryHook = false;
        // The window learns of it, so a recording does not look as if it still ran.
        if (win::IsWindow(target))
            win::PostMessage(target, HookCaptureLostMessage(), 0, 0);
    }
};

HookState& State() {
    static HookState state;
    return state;
}

}  // namespace

// The state is shared, so destroying an instance also ends a capture that another instance
// started.
CDeviceHook::~CDeviceHook() {
    StopHook();
}

int CDeviceHook::StartHook(HookMode mode, win::HWND target, bool keyboardHook, bool libraryHook) {
    HookState& s = State();
    if (s.keyboardHook) {
        s.keyboardHook = false;
        s.capture->Stop();
    }
    if (s.libraryHook)
        s.UninstallLibrary();
    if (keyboardHook) {
        if (!s.capture->Start(target, &s))
            return 0;
        // Set only after a successful start; a failure has returned above, before target and mode
        // are replaced.
        s.keyboardHook = true;
    }
    if (libraryHook)
        s.InstallLibrary(target);
    s.target = target;
    s.mode = mode;
    return 1;
}

int CDeviceHook::StopHook() {
    HookState& s = State();
    const int result = s.keyboardHook ? 1 : 0;
    // Cleared before UninstallLibrary, which would otherwise leave the capture running for the
    // keys.
    s.keyboardHook = false;
    s.UninstallLibrary();
    s.capture->Stop();
    return result;
}

bool CDeviceHook::IsKeyCaptureActive() {
    return State().keyboardHook;
}

bool CDeviceHook::IsMouseReportActive() {
    return State().libraryHook;
}

win::HWND CDeviceHook::GetTarget() {
    return State().target;
}

HookMode CDeviceHook::GetMode() {
    return State().mode;
}

}  // namespace editor
