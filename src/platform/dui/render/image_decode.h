// Turns the bytes of a picture file into a cairo image surface: PNG through cairo, JPG, BMP and
// GIF (first frame) through stb_image. Pixels of the mask colour become transparent.
#pragma once

#include <string_view>
#include <vector>

#include "platform/dui/render/cairo_handles.h"
#include "platform/win/types.h"

namespace dui::render {

// Null when the bytes are no picture we can read. `maskRgb` is 0xRRGGBB (its top byte ignored);
// 0 means no mask, as in the layout syntax.
[[nodiscard]] SurfacePtr DecodeImage(std::string_view bytes, win::DWORD maskRgb);

// Every frame of a picture with the delay of each (ms; 0 when the file gives none). Animated
// GIFs answer all their frames; other pictures one frame with delay 0. Empty when unreadable.
struct DecodedFrames {
    std::vector<SurfacePtr> frames;
    std::vector<int> delaysMs;
};
[[nodiscard]] DecodedFrames DecodeImageFrames(std::string_view bytes, win::DWORD maskRgb);

}  // namespace dui::render
