// The process's decoded pictures, shared by every window: keyed by file, mask colour and DPI
// variant, so a picture is read from disk once however many controls and windows draw it.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/dui/dui_string.h"
#include "platform/dui/render/cairo_handles.h"
#include "platform/win/types.h"

namespace dui::render {

struct CachedImage {
    SharedSurface surface;
    int width = 0;
    int height = 0;
    // Picture pixels per 96-DPI unit: 1 for the plain file, 1.5 for a "name@150.png" variant.
    double scale = 1.0;
};

class ImageCache {
  public:
    static ImageCache& Instance();

    // The picture for a file name as layouts write it (absolute, or under the resource path).
    // Above or below 96 DPI a variant "stem@<percent>.ext" next to the file is used when present.
    // Empty when the file is missing or unreadable; misses are not remembered, so a picture
    // that appears later is found.
    // `frame` picks a frame of an animated picture (out of range: none).
    [[nodiscard]] std::optional<CachedImage> Get(const CDuiString& name, win::DWORD mask, int dpi,
                                                 int frame = 0);
    // Delay of every frame (ms; 0 when the file gives none); empty when unreadable.
    [[nodiscard]] std::vector<int> FrameDelays(const CDuiString& name);
    // Drops one picture (every mask and variant), e.g. after the file was replaced.
    void Forget(const CDuiString& name);
    void Clear();
    [[nodiscard]] std::size_t Size() const;

  private:
    using Key = std::tuple<std::u16string, win::DWORD, int, int>;  // name, mask, percent, frame
    // Decodes every frame of the file on first use.
    std::optional<CachedImage> LoadLocked(const CDuiString& name, win::DWORD mask, int percent,
                                          int frame);

    mutable std::mutex m_mutex;
    std::map<Key, CachedImage> m_images;
    std::map<std::pair<std::u16string, int>, bool> m_variantExists;
    std::map<std::u16string, std::vector<int>> m_delays;
};

// "a/b.png" at 150 percent -> "a/b@150.png".
[[nodiscard]] CDuiString VariantName(const CDuiString& name, int percent);

}  // namespace dui::render
