// Image cache: decoding on first use, DPI variants, invalidation.
#include "platform/dui/render/image_cache.h"

#include <string>

#include "platform/dui/render/image_decode.h"
#include "platform/dui/resource_manager.h"

namespace dui::render {

// Keeps decoded pictures in memory and picks the one that suits the DPI. Get resolves the name,
// tries the variant for the scale and falls back to the plain file; LoadLocked serves both from
// the map or decodes all frames at once. Entries of a variant are keyed by the plain name plus the
// percentage, which lets Forget find them together. One mutex covers the maps and is held while
// decoding, so two threads never decode the same picture side by side.
ImageCache& ImageCache::Instance() {
    static ImageCache cache;
    return cache;
}

CDuiString VariantName(const CDuiString& name, int percent) {
    const std::u16string_view s = name.view();
    const std::size_t slash = s.find_last_of(u"/\\");
    std::size_t dot = s.rfind(u'.');
    // A dot before the last slash belongs to a folder: "a.b/pic" at 150 becomes "a.b/pic@150".
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash))
        dot = s.size();
    std::u16string out(s.substr(0, dot));
    out += u'@';
    for (char c : std::to_string(percent))
        out += static_cast<char16_t>(c);
    out += s.substr(dot);
    return CDuiString(out);
}

// The caller must hold m_mutex.
std::optional<CachedImage> ImageCache::LoadLocked(const CDuiString& name, win::DWORD mask,
                                                  int percent, int frame) {
    const std::u16string id(name.view());
    if (auto it = m_images.find(Key{id, mask, percent, frame}); it != m_images.end())
        return it->second;
    // Frames are stored together, so the presence of frame 0 proves the file was decoded; this
    // avoids reading it again for a frame out of range.
    if (m_images.count(Key{id, mask, percent, 0}) != 0)
        return std::nullopt;  // loaded before: that frame does not exist
    std::string bytes;
    const CDuiString file = percent == 100 ? name : VariantName(name, percent);
    if (!ReadResourceFile(file, &bytes))
        return std::nullopt;
    DecodedFrames decoded = DecodeImageFrames(bytes, mask);
    if (decoded.frames.empty())
        return std::nullopt;
    // Delays come from the plain file only, as their key has no percentage.
    if (percent == 100)
        m_delays[id] = decoded.delaysMs;
    for (std::size_t i = 0; i < decoded.frames.size(); ++i) {
        CachedImage image;
        // Sizes are read before the surface is moved out of the list below.
        image.width = cairo_image_surface_get_width(decoded.frames[i].get());
        image.height = cairo_image_surface_get_height(decoded.frames[i].get());
        image.scale = percent / 100.0;
        image.surface = Share(std::move(decoded.frames[i]));
        m_images.emplace(Key{id, mask, percent, static_cast<int>(i)}, image);
    }
    auto it = m_images.find(Key{id, mask, percent, frame});
    return it == m_images.end() ? std::nullopt : std::optional<CachedImage>(it->second);
}

std::vector<int> ImageCache::FrameDelays(const CDuiString& fileName) {
    if (fileName.IsEmpty())
        return {};
    const CDuiString name = ResolveResourceFile(fileName);
    std::lock_guard lock(m_mutex);
    auto it = m_delays.find(std::u16string(name.view()));
    if (it == m_delays.end()) {
        // Loading frame 0 without a mask fills m_delays as a side effect.
        if (!LoadLocked(name, 0, 100, 0))
            return {};
        it = m_delays.find(std::u16string(name.view()));
    }
    return it == m_delays.end() ? std::vector<int>{} : it->second;
}

std::optional<CachedImage> ImageCache::Get(const CDuiString& fileName, win::DWORD mask, int dpi,
                                           int frame) {
    if (fileName.IsEmpty())
        return std::nullopt;
    // Keyed by the full path: the resource folder changes with the skin.
    const CDuiString name = ResolveResourceFile(fileName);
    // Whole percent, rounded down: 144 DPI gives 150, 120 gives 125. A DPI of zero or less counts
    // as 100.
    const int percent = dpi > 0 ? dpi * 100 / 96 : 100;
    std::lock_guard lock(m_mutex);
    if (percent != 100) {
        const auto variantKey = std::make_pair(std::u16string(name.view()), percent);
        auto known = m_variantExists.find(variantKey);
        if (known == m_variantExists.end() || known->second) {
            auto variant = LoadLocked(name, mask, percent, frame);
            // A miss on a later frame says nothing about the file, so only frame 0 may record the
            // variant as absent. That record spares the disk on later calls and lasts until Forget
            // or Clear.
            if (variant || frame == 0)
                m_variantExists[variantKey] = variant.has_value();
            if (variant)
                return variant;
        }
    }
    return LoadLocked(name, mask, 100, frame);
}

void ImageCache::Forget(const CDuiString& fileName) {
    const CDuiString name = ResolveResourceFile(fileName);
    std::lock_guard lock(m_mutex);
    std::erase_if(m_images,
                  [&](const auto& entry) { return std::get<0>(entry.first) == name.view(); });
    std::erase_if(m_variantExists,
                  [&](const auto& entry) { return entry.first.first == name.view(); });
    m_delays.erase(std::u16string(name.view()));
}

void ImageCache::Clear() {
    std::lock_guard lock(m_mutex);
    m_images.clear();
    m_variantExists.clear();
    m_delays.clear();
}

// Counts frames, not files: a GIF of three frames cached under two masks counts six.
std::size_t ImageCache::Size() const {
    std::lock_guard lock(m_mutex);
    return m_images.size();
}

}  // namespace dui::render
