// Reads back the skin popup's "main.ini".
#include "ui/chosen_skin.h"

#include <array>

#include "platform/dui/render/image_cache.h"
#include "platform/win/ini.h"
#include "ui/skin_frame.h"

namespace ui {

namespace {

// Room for a picture's path as the popup writes it; a longer one is no path it wrote.
constexpr std::size_t kIniValueCapacity = 1024;
constexpr int kPlainDpi = 96;

}  // namespace

std::optional<SkinChangedParam> ReadChosenSkin() {
    const dui::CDuiString ini = CSkinFrame::GetIniPath();
    if (ini.IsEmpty())
        return std::nullopt;
    std::array<win::WCHAR, kIniValueCapacity> image{};
    win::GetPrivateProfileStringW(u"SKINIMAGE", u"IMAGE", u"", image.data(),
                                  static_cast<win::DWORD>(image.size()), ini);
    SkinChangedParam param;
    param.bgimage = image.data();
    // A picture since removed (or a file edited by hand) leaves the layout's own background.
    if (param.bgimage.IsEmpty() ||
        !dui::render::ImageCache::Instance().Get(param.bgimage, 0, kPlainDpi).has_value())
        return std::nullopt;
    return param;
}

}  // namespace ui
