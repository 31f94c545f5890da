// The game-mode form's pickers.
#include "gamemode/game_mode_pickers.h"

#include "platform/dui/display.h"
#include "platform/win/trace.h"
#include "ui/pallet_dialog.h"

namespace gamemode {

namespace {

// Lets the user choose what a game mode takes from outside: a picture path, a program path and an
// LED colour. The file pickers both run through PickFile, and a picture path is then screened by
// IsUsablePicturePath before it is returned. A picker that ends without a usable choice returns
// nullopt, so callers need no special path or colour value to test for.
constexpr win::DWORD kPickerPopupStyle = 0x90000000;
constexpr win::DWORD kPickerToolWindowStyle = 0x80;

std::optional<dui::CDuiString> PickFile(win::HWND owner, const char16_t* filter) {
    dui::FileDialogRequest request;
    request.hOwner = owner;
    request.sFilter = filter;
    dui::CDuiString path;
    // A confirmed dialog that yields an empty path counts as no choice.
    if (!dui::CurrentDisplay().ShowFileDialog(request, &path) || path.IsEmpty())
        return std::nullopt;
    return path;
}

}  // namespace

bool IsUsablePicturePath(const dui::CDuiString& path) {
    if (path.IsEmpty())
        return false;
    if (path.str().find(u'\'') != std::u16string::npos) {
        win::Trace("%s", "picture path holds a quote; not taken");
        return false;
    }
    return true;
}

std::optional<dui::CDuiString> PickPictureFile(win::HWND owner) {
    std::optional<dui::CDuiString> path =
        PickFile(owner, u"HandImage Files(*.png,*.jpg,etc)|*.png;*.jpg;*.bmp");
    if (path && !IsUsablePicturePath(*path))
        return std::nullopt;
    return path;
}

std::optional<dui::CDuiString> PickProgramFile(win::HWND owner) {
    return PickFile(owner, u"Programs|*");
}

// "/opt/tools/run" gives "run"; a path ending in a slash also gives an empty name, since nothing
// follows the slash.
dui::CDuiString ProgramName(const dui::CDuiString& path) {
    const std::size_t slash = path.str().rfind(u'/');
    return slash == std::u16string::npos ? dui::CDuiString()
                                         : dui::CDuiString(path.str().substr(slash + 1));
}

std::optional<win::DWORD> PickLedColor(win::HWND owner, int dpi, win::DWORD color, int x, int y) {
    ui::CPalletDialog dialog(u"GmPalletDialog.xml", color);
    if (dialog.Create(owner, u"", kPickerPopupStyle, kPickerToolWindowStyle, x, y, 0, 0) == nullptr)
        return std::nullopt;
    // Set once Create has made the window and before ShowModal starts.
    dialog.SetDPI(dpi);
    if (dialog.ShowModal() != ui::CPalletDialog::kResultOk)
        return std::nullopt;
    return dialog.GetColor();
}

}  // namespace gamemode
