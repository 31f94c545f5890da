// The opener's sequence: create, set up, centre, run modally, forget the handle.
#include "editor/device_set_opener.h"

#include "editor/device_set_wnd.h"

namespace editor {

// Creates the window on the stack, hands it its target, runs it modally and collects the outcome.
// If Create fails, the caller gets result 0 with no profile change, and openWindow stays null. The
// target is set between Create and ShowModal, so the window knows its device before the modal run
// starts. A lightIndex of 0 or more is passed through as the profile index; a negative one lets
// the window derive it from deviceKind.
DeviceSetResult RunDeviceSetWindow(win::HWND owner, const std::vector<win::BYTE>& zones,
                                   int pageFlags, const Json::Value& profile,
                                   const dui::CDuiString& path, int keyIndex, int deviceKind,
                                   int lightIndex, int dpi, win::HWND& openWindow,
                                   win::WORD vendorId, win::WORD productId) {
    // Popup and visible; a tool window.
    constexpr win::DWORD kStyle = 0x90000000;
    constexpr win::DWORD kExStyle = 0x80;
    CVelmoDeviceSetWnd wnd;
    openWindow = wnd.Create(owner, u"DeviceSetWnd", kStyle, kExStyle, 0, 0, 800, 572);
    if (openWindow == nullptr)
        return {};
    if (lightIndex >= 0)
        wnd.SetLightEditTarget(zones, static_cast<win::WORD>(pageFlags), profile, path,
                               static_cast<win::WORD>(keyIndex), deviceKind, lightIndex, dpi);
    else
        wnd.SetEditTarget(zones.empty() ? nullptr : zones.data(), static_cast<int>(zones.size()),
                          static_cast<win::WORD>(pageFlags), profile, path,
                          static_cast<win::WORD>(keyIndex), deviceKind, dpi);
    if (vendorId != 0 || productId != 0)
        wnd.SetDeviceUsbIds(vendorId, productId);
    wnd.CenterWindow();
    DeviceSetResult result;
    result.result = wnd.ShowModal();
    // Read while wnd still exists: the flag lives in the window object, which ends with this
    // function.
    result.profileChanged = wnd.IsProfileChanged();
    openWindow = nullptr;
    return result;
}

}  // namespace editor
