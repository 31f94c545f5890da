// Picture decoding into premultiplied ARGB32 surfaces.
#include "platform/dui/render/image_decode.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include <stb/stb_image.h>

namespace dui::render {

namespace {

// Decodes picture bytes into premultiplied ARGB32 surfaces, choosing the decoder by the leading
// bytes and not by a file name. PNG data goes through cairo's stream reader, everything else
// through stb_image, whose plain RGBA is premultiplied in FromRgba. The mask is applied last, on
// the finished surface. DecodeImageFrames handles GIFs frame by frame and hands all other input,
// or a GIF that yields no frame, to DecodeImage.
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct PngReader {
    std::string_view bytes;
    std::size_t offset = 0;
};

cairo_status_t ReadPngChunk(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    // offset never passes the size, so the subtraction cannot wrap; a truncated file ends as a
    // read error.
    if (reader->bytes.size() - reader->offset < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

SurfacePtr DecodePng(std::string_view bytes) {
    PngReader reader{bytes, 0};
    // cairo reads the whole stream within this call, so a reader on the stack is enough.
    SurfacePtr s(cairo_image_surface_create_from_png_stream(&ReadPngChunk, &reader));
    if (!SurfaceOk(s.get()))
        return nullptr;
    // Pictures without alpha come back as RGB24; one format keeps drawing and masking uniform.
    if (cairo_image_surface_get_format(s.get()) == CAIRO_FORMAT_ARGB32)
        return s;
    const int w = cairo_image_surface_get_width(s.get());
    const int h = cairo_image_surface_get_height(s.get());
    SurfacePtr argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (!SurfaceOk(argb.get()))
        return nullptr;
    CairoPtr cr(cairo_create(argb.get()));
    cairo_set_source_surface(cr.get(), s.get(), 0, 0);
    // SOURCE copies the pixels instead of blending; a source without alpha arrives fully opaque.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    return argb;
}

// Premultiplied ARGB32 from w x h RGBA bytes.
SurfacePtr FromRgba(const stbi_uc* rgba, int w, int h) {
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (!SurfaceOk(s.get()))
        return nullptr;
    // Direct access to the pixels needs a flush before and mark_dirty after, or cairo may work
    // with stale contents.
    cairo_surface_flush(s.get());
    unsigned char* base = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < h; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * stride);
        const stbi_uc* src = rgba + static_cast<std::ptrdiff_t>(y) * w * 4;
        for (int x = 0; x < w; ++x, src += 4) {
            const std::uint32_t a = src[3];
            // Cairo expects colours already multiplied by alpha: red 200 at alpha 128 is stored as
            // 200 * 128 / 255 = 100.
            const std::uint32_t r = src[0] * a / 255;
            const std::uint32_t g = src[1] * a / 255;
            const std::uint32_t b = src[2] * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

// stb_image takes the length as an int, so larger input is refused before the cast.
bool FitsInt(std::string_view bytes) {
    return bytes.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max());
}

SurfacePtr DecodeWithStb(std::string_view bytes) {
    if (!FitsInt(bytes))
        return nullptr;
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (rgba == nullptr)
        return nullptr;
    SurfacePtr s = FromRgba(rgba, w, h);
    // FromRgba has copied the pixels, so the buffer is freed whether or not it succeeded.
    stbi_image_free(rgba);
    return s;
}

bool IsGif(std::string_view bytes) {
    return bytes.size() >= 6 && (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a");
}

// Opaque pixels of exactly the mask colour become fully transparent.
void ApplyMask(cairo_surface_t* s, win::DWORD maskRgb) {
    // At full alpha the premultiplied value equals the plain colour, so one comparison does: mask
    // FF00FF matches only FFFF00FF. Half-transparent pixels of that colour stay.
    const std::uint32_t key = 0xFF000000u | (maskRgb & 0x00FFFFFFu);
    cairo_surface_flush(s);
    unsigned char* base = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    for (int y = 0; y < h; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            if (row[x] == key)
                row[x] = 0;
        }
    }
    cairo_surface_mark_dirty(s);
}

}  // namespace

SurfacePtr DecodeImage(std::string_view bytes, win::DWORD maskRgb) {
    SurfacePtr s;
    if (bytes.size() >= sizeof kPngSignature &&
        std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0) {
        s = DecodePng(bytes);
    } else if (!bytes.empty()) {
        s = DecodeWithStb(bytes);
    }
    // Zero means no mask, so pure black cannot be masked out.
    if (s && (maskRgb & 0x00FFFFFFu) != 0)
        ApplyMask(s.get(), maskRgb);
    return s;
}

DecodedFrames DecodeImageFrames(std::string_view bytes, win::DWORD maskRgb) {
    DecodedFrames out;
    if (IsGif(bytes) && FitsInt(bytes)) {
        int* delays = nullptr;
        int w = 0, h = 0, count = 0, channels = 0;
        stbi_uc* rgba = stbi_load_gif_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                  static_cast<int>(bytes.size()), &delays, &w, &h,
                                                  &count, &channels, 4);
        if (rgba != nullptr) {
            // Frames lie one after another in a single buffer: at 100 x 50 each takes 20000 bytes
            // and the third starts at 40000. The cast comes first so that the product is computed
            // in size_t.
            const std::size_t frameBytes = static_cast<std::size_t>(w) * h * 4;
            for (int i = 0; i < count; ++i) {
                SurfacePtr frame = FromRgba(rgba + frameBytes * i, w, h);
                // Frames finished so far are kept.
                if (!frame)
                    break;
                if ((maskRgb & 0x00FFFFFFu) != 0)
                    ApplyMask(frame.get(), maskRgb);
                out.frames.push_back(std::move(frame));
                // Both lists grow together, so an index is valid in both.
                out.delaysMs.push_back(delays != nullptr ? delays[i] : 0);
            }
            stbi_image_free(rgba);
            stbi_image_free(delays);
            if (!out.frames.empty())
                return out;
        }
    }
    if (SurfacePtr still = DecodeImage(bytes, maskRgb)) {
        out.frames.push_back(std::move(still));
        out.delaysMs.push_back(0);
    }
    return out;
}

}  // namespace dui::render
