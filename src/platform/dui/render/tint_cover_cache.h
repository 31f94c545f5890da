// The cover (alpha only) of a picture drawn at one size, kept for tinted drawing: an LED preview
// repaints the same light picture on every key at each light tick, and scaling it each time was
// most of the window's painting cost.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/dui/render/cairo_handles.h"

namespace dui::render {

class TintCoverCache {
  public:
    // What decides the cover's pixels: the picture and how it is laid into `width` x `height`.
    struct Shape {
        SharedSurface picture;
        int width = 0;
        int height = 0;
        // Whatever else the caller's drawing reads: source grid, window corners, tiling, hole.
        std::array<double, 16> layout{};
    };

    static TintCoverCache& Instance();

    // The A8 cover of the picture drawn by `draw` (at the origin, onto a cleared `width` x
    // `height` surface); `draw` runs only when the shape is not kept yet. Null when cairo fails.
    [[nodiscard]] SharedSurface Get(const Shape& shape, const std::function<void(cairo_t*)>& draw);

  private:
    using Key = std::tuple<cairo_surface_t*, int, int, decltype(Shape::layout)>;
    struct Entry {
        SharedSurface picture;  // keeps the key's surface address from being reused
        SharedSurface cover;
    };

    std::mutex m_mutex;
    std::map<Key, Entry> m_covers;
};

}  // namespace dui::render
