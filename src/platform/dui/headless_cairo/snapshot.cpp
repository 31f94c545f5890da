// SaveSnapshot through the current display's window pictures.
#include "platform/dui/headless_cairo/snapshot.h"

#include "platform/dui/display.h"
#include "platform/dui/render/window_buffers.h"

namespace dui {

// Asks the current display for a copy of the window's picture and writes it as a PNG, giving up
// when the display is no picture source.
bool SaveSnapshot(win::HWND hwnd, const CDuiString& path) {
    const auto* source = dynamic_cast<const render::WindowPictureSource*>(&CurrentDisplay());
    if (source == nullptr)
        return false;
    render::SurfacePtr picture = source->CopyWindowPicture(hwnd);
    return picture && render::WritePng(picture.get(), path);
}

}  // namespace dui
