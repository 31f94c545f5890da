// Cairo drawing of rectangles, frames, pies, ellipses, images (nine-slice, tiling, fade, tint)
// and text.
#include "platform/dui/render/cairo_render_context.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/dui/colour.h"
#include "platform/dui/control.h"
#include "platform/dui/controls/gif_anim.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/render/html_text.h"
#include "platform/dui/render/image_cache.h"
#include "platform/dui/render/text_render.h"
#include "platform/dui/render/tint_cover_cache.h"
#include "platform/dui/resource_manager.h"

namespace dui {

using render::LayoutPtr;
using render::SetSourceArgb;

namespace {

// Empty() also covers negative sizes, which arise in the nine-slice grid when two opposite corners
// together exceed the side they share.
struct RectD {
    double x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] bool Empty() const { return w <= 0 || h <= 0; }
};

// Opacity of a greyed control over what lies under it.
constexpr double kGreyedOpacity = 0.45;

// A rectangle with elliptic corners of radii rx, ry (each at most half the side) as the path.
void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double rx, double ry) {
    // Radii are cut to half the side, so a width of 10 with rx 8 gives 5. The caller must not pass
    // a negative w or h, because std::clamp needs its lower bound to be no greater than the upper
    // one.
    rx = std::clamp(rx, 0.0, w / 2);
    ry = std::clamp(ry, 0.0, h / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    constexpr double kQuarter = std::numbers::pi / 2;
    // Draws a quarter of the unit circle in a space moved to the corner's centre and scaled by the
    // radii, which makes it elliptic. Restoring the matrix leaves the path already added
    // untouched.
    const auto corner = [&](double cx, double cy, double from) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, from + kQuarter);
        cairo_restore(cr);
    };
    // Starts without a current point, so the first arc is not joined to an earlier figure.
    // DrawRoundFrame needs this, since it puts two of these outlines into one path. Between the
    // four arcs cairo adds the straight sides itself.
    cairo_new_sub_path(cr);
    corner(x + w - rx, y + ry, -kQuarter);
    corner(x + w - rx, y + h - ry, 0);
    corner(x + rx, y + h - ry, kQuarter);
    corner(x + rx, y + ry, 2 * kQuarter);
    cairo_close_path(cr);
}

// All zeros stand for a rectangle that was not given: DrawImageInfo then uses the whole item or
// the whole picture.
bool IsNullRect(const RECT& rc) {
    return rc.left == 0 && rc.top == 0 && rc.right == 0 && rc.bottom == 0;
}

// One piece of a picture: `src` (picture pixels) stretched or tiled into `dst` (window pixels).
// `tileScale` is picture pixels per window pixel for tiled axes.
void DrawPart(cairo_t* cr, cairo_surface_t* picture, const RectD& src, const RectD& dst, bool tileX,
              bool tileY, double tileScale) {
    // Drops grid cells without area, which are normal for pictures without corners, and keeps the
    // divisions by dst.w and dst.h below away from zero.
    if (src.Empty() || dst.Empty())
        return;
    // The piece is a surface of its own, so repeating and padding happen at the edges of this
    // slice and do not pull in pixels of the neighbouring slices.
    cairo_surface_t* piece =
        cairo_surface_create_for_rectangle(picture, src.x, src.y, src.w, src.h);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(piece);
    cairo_matrix_t m;
    // A pattern matrix maps window to picture, so the factor is source over destination: 10
    // picture pixels stretched over 40 window pixels give 0.25.
    const double sx = tileX ? tileScale : src.w / dst.w;
    const double sy = tileY ? tileScale : src.h / dst.h;
    cairo_matrix_init_scale(&m, sx, sy);
    // The translation applies before the scale, so the slice begins at its own top left. With
    // dst.x 100 and sx 0.25, window x 140 reads picture x 10.
    cairo_matrix_translate(&m, -dst.x, -dst.y);
    cairo_pattern_set_matrix(pattern, &m);
    // The extend mode holds for both axes at once. Repeat tiles the piece, while pad continues its
    // edge pixels, so smoothing at the border does not blend in transparency.
    cairo_pattern_set_extend(pattern, (tileX || tileY) ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    // Skin pictures stretch by small factors; bilinear looks the same there as cairo's default
    // and skips its costly down-scaling filter.
    cairo_pattern_set_filter(pattern,
                             sx == 1.0 && sy == 1.0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, dst.x, dst.y, dst.w, dst.h);
    cairo_fill(cr);
    // The context keeps its own reference to the pattern, and the pattern one to the piece, so
    // both local references can be given up here.
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(piece);
}

// The image string of a named image of the window, with the caller's attributes over it.
TDrawInfo ResolveNamedImage(const CPaintManagerUI* manager, const TDrawInfo& info) {
    // Without a manager, or when the manager has no image of that name, the info comes back
    // unchanged and its name is used as the file.
    if (manager == nullptr)
        return info;
    const CDuiString named = manager->GetImage(info.sImageName);
    if (named.IsEmpty())
        return info;
    // A draw string without any '=' holds no attributes, so only the modify string is laid over
    // the named image. Otherwise the caller's string goes first and the modify string after it.
    const bool bare = info.sDrawString.view().find(u'=') == std::u16string_view::npos;
    CDuiString overlay = bare ? info.sDrawModify : info.sDrawString + u" " + info.sDrawModify;
    TDrawInfo resolved = ParseDrawInfo(named, overlay);
    const TDrawInfo base = ParseDrawInfo(named);
    // The name comes from parsing the named string alone, so a name carried by the overlay cannot
    // replace the picture it stands for.
    resolved.sImageName = base.sImageName;
    // Tint and frame stay the caller's: the colour changer sets the tint without a string.
    resolved.bTint = info.bTint;
    resolved.dwTint = info.dwTint;
    resolved.iFrame = info.iFrame;
    return resolved;
}

}  // namespace

// Registers the callback that tells animations how long each frame of an image lasts. It looks the
// file up through the resource manager just as DrawImageInfo does, so timing and drawing refer to
// the same picture.
void InstallImageFrameSource() {
    SetAnimationFrameSource([](const CDuiString& image) {
        const TDrawInfo info = ParseDrawInfo(image);
        CDuiString file = info.sImageName;
        if (CDuiString listed = CResourceManager::GetInstance()->GetImagePath(file);
            !listed.IsEmpty())
            file = listed;
        AnimationFrames frames;
        const std::vector<int> delays = render::ImageCache::Instance().FrameDelays(file);
        // A picture with one frame or none returns an empty list, which marks it as not animated.
        // Negative delays become 0 before the cast, as -1 would otherwise turn into a huge
        // unsigned wait.
        if (delays.size() > 1) {
            for (int d : delays)
                frames.delaysMs.push_back(static_cast<UINT>(std::max(d, 0)));
        }
        return frames;
    });
}

// The cairo context is borrowed and has to stay valid until the destructor has run, because that
// still draws and restores on it. The manager supplies the DPI once, here, and is asked for named
// images at each draw.
CairoRenderContext::CairoRenderContext(cairo_t* cr, const CPaintManagerUI* manager)
    : m_cr(cr), m_manager(manager) {
    if (manager != nullptr)
        m_dpi = manager->GetDPIObj()->GetDPI();
}

// Closes whatever the paint pass left open. Groups end first, so that their content is still
// composited under the clips opened around them; each call lowers its counter, which ends the
// loops.
CairoRenderContext::~CairoRenderContext() {
    while (m_greyDepth > 0)
        EndGreyed();
    while (m_clipDepth > 0)
        PopClip();
}

void CairoRenderContext::FillRect(const RECT& rc, DWORD argb) {
    if (ArgbAlpha(argb) == 0 || rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    SetSourceArgb(m_cr, argb);
    cairo_rectangle(m_cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    cairo_fill(m_cr);
}

void CairoRenderContext::DrawFrame(const RECT& rc, int width, DWORD argb) {
    if (width <= 0 || ArgbAlpha(argb) == 0 || rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    const double w = rc.right - rc.left;
    const double h = rc.bottom - rc.top;
    SetSourceArgb(m_cr, argb);
    cairo_save(m_cr);
    // With the even-odd rule the area inside both rectangles counts as outside, which leaves the
    // band between them. The default winding rule would fill the whole rectangle, as both run the
    // same way.
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(m_cr, rc.left, rc.top, w, h);
    // A frame too thick to leave a hole is filled solid: at 10 pixels wide and width 5, 10 < 10
    // fails and no inner rectangle is added.
    if (2.0 * width < w && 2.0 * width < h)
        cairo_rectangle(m_cr, rc.left + width, rc.top + width, w - 2.0 * width, h - 2.0 * width);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
}

bool CairoRenderContext::DrawImage(const RECT& rcItem, const RECT& rcPaint, const CDuiString& image,
                                   const CDuiString& modify) {
    if (image.IsEmpty())
        return false;
    return DrawImageInfo(rcItem, rcPaint, ParseDrawInfo(image, modify));
}

bool CairoRenderContext::DrawImageTinted(const RECT& rcItem, const RECT& rcPaint,
                                         const CDuiString& image, const CDuiString& modify,
                                         DWORD argb, BYTE alpha) {
    if (image.IsEmpty())
        return false;
    TDrawInfo info = ParseDrawInfo(image, modify);
    info.bTint = true;
    // The alpha argument replaces the top byte of the colour: 0xFF3366CC at alpha 0x80 becomes
    // 0x803366CC.
    info.dwTint = (static_cast<DWORD>(alpha) << 24) | (argb & 0x00FFFFFF);
    return DrawImageInfo(rcItem, rcPaint, info);
}

// All image drawing ends here: resolve the name, load the picture, place it, cut it into nine
// slices and paint them tinted, faded or plain. False means that no picture was found or its
// source area is empty; a picture that merely has nothing to show returns true.
bool CairoRenderContext::DrawImageInfo(const RECT& rcItem, const RECT& rcPaint,
                                       const TDrawInfo& parsed) {
    // A changer at alpha 0 is fully transparent: an LED that is off shows what lies under it.
    if (parsed.bTint && ArgbAlpha(parsed.dwTint) == 0)
        return true;
    TDrawInfo info = ResolveNamedImage(m_manager, parsed);
    CDuiString file = info.sImageName;
    if (CDuiString listed = CResourceManager::GetInstance()->GetImagePath(file); !listed.IsEmpty())
        file = listed;
    const auto picture = render::ImageCache::Instance().Get(file, info.dwMask, m_dpi, info.iFrame);
    if (!picture)
        return false;

    CDPI dpi;
    dpi.SetDPI(m_dpi);
    RECT dest = rcItem;
    // The destination is relative to the item and is cut at the item's right and bottom edges. A
    // scaled 10..70 in an item at 100..160 becomes 110..160.
    if (!IsNullRect(info.rcDest)) {
        const RECT d = dpi.Scale(info.rcDest);
        dest = RECT{rcItem.left + d.left, rcItem.top + d.top,
                    std::min<LONG>(rcItem.left + d.right, rcItem.right),
                    std::min<LONG>(rcItem.top + d.bottom, rcItem.bottom)};
    }
    RECT clip{};
    if (!IntersectRect(&clip, dest, rcPaint))
        return true;  // nothing of it is on the paint area

    // Source and corners are written in pixels of the plain picture.
    const double k = picture->scale;
    // The cached picture may be larger than the plain one by k, so the coordinates are multiplied:
    // with k = 2, a source of 0,0,24,24 reads 0,0,48,48. Without a source the whole picture is
    // taken.
    RECT source = IsNullRect(info.rcSource)
                      ? RECT{0, 0, picture->width, picture->height}
                      : RECT{static_cast<LONG>(std::lround(info.rcSource.left * k)),
                             static_cast<LONG>(std::lround(info.rcSource.top * k)),
                             static_cast<LONG>(std::lround(info.rcSource.right * k)),
                             static_cast<LONG>(std::lround(info.rcSource.bottom * k))};
    // Left and top are clamped first because they are the lower bounds for right and bottom. This
    // keeps the source inside the picture, and a source wholly outside it collapses to nothing and
    // fails below.
    source.left = std::clamp<LONG>(source.left, 0, picture->width);
    source.top = std::clamp<LONG>(source.top, 0, picture->height);
    source.right = std::clamp<LONG>(source.right, source.left, picture->width);
    source.bottom = std::clamp<LONG>(source.bottom, source.top, picture->height);
    if (source.right <= source.left || source.bottom <= source.top)
        return false;

    // Corners are needed in two units: cs in picture pixels to cut them out, cd in window pixels
    // to place them.
    const RECT cs{static_cast<LONG>(std::lround(info.rcCorner.left * k)),
                  static_cast<LONG>(std::lround(info.rcCorner.top * k)),
                  static_cast<LONG>(std::lround(info.rcCorner.right * k)),
                  static_cast<LONG>(std::lround(info.rcCorner.bottom * k))};
    const RECT cd = dpi.Scale(info.rcCorner);
    // Tiles keep their natural size at the window's DPI. At 192 DPI a picture with k = 2 gives 1,
    // pixel for pixel, and one with k = 1 gives 0.5, so each picture pixel covers two window
    // pixels.
    const double tileScale = k * 96.0 / m_dpi;

    cairo_surface_t* surface = picture->surface.get();
    const double sl = source.left, st = source.top, sr = source.right, sb = source.bottom;
    const double dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    // Columns and rows of the nine-slice grid, in picture pixels and in window pixels from the
    // destination's corner.
    const double sx[4] = {sl, sl + cs.left, sr - cs.right, sr};
    const double sy[4] = {st, st + cs.top, sb - cs.bottom, sb};
    // For a width of 100 with corners of 10 the columns are 0, 10, 90, 100, so only the middle one
    // grows with the control. Without corners they are 0, 0, 100, 100 and the middle cell takes
    // everything.
    const double dx[4] = {0, static_cast<double>(cd.left), dw - cd.right, dw};
    const double dy[4] = {0, static_cast<double>(cd.top), dh - cd.bottom, dh};
    // The grid is relative to the destination's corner, so the same code can draw into the window
    // or, from 0,0, into a tint cover.
    const auto drawSlices = [&](cairo_t* cr, double left, double top) {
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                const bool middle = row == 1 && col == 1;
                if (middle && info.bHole)
                    continue;
                const RectD src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
                const RectD dst{left + dx[col], top + dy[row], dx[col + 1] - dx[col],
                                dy[row + 1] - dy[row]};
                // Only the centre is ever tiled; borders and corners are stretched to their cells.
                DrawPart(cr, surface, src, dst, middle && info.bTiledX, middle && info.bTiledY,
                         tileScale);
            }
        }
    };

    cairo_save(m_cr);
    cairo_rectangle(m_cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
    cairo_clip(m_cr);
    if (info.bTint) {
        // The picture's cover in the changer colour, at the changer's alpha and the fade. The
        // cover is scaled once per size: previews tint the same picture on every tick.
        const render::TintCoverCache::Shape shape{
            picture->surface,
            dest.right - dest.left,
            dest.bottom - dest.top,
            {sx[0], sx[1], sx[2], sx[3], sy[0], sy[1], sy[2], sy[3], dx[1], dx[2] - dw, dy[1],
             dy[2] - dh, tileScale, info.bHole ? 1.0 : 0.0, info.bTiledX ? 1.0 : 0.0,
             info.bTiledY ? 1.0 : 0.0}};
        // The key holds what drawSlices depends on, but neither position nor colour, so one cover
        // serves a picture that moves or changes its tint. A new input to drawSlices has to go
        // into the key as well.
        const render::SharedSurface cover = render::TintCoverCache::Instance().Get(
            shape, [&](cairo_t* cr) { drawSlices(cr, 0, 0); });
        if (cover) {
            // Tint alpha and fade multiply: 128 and 128 give about 0.25.
            const double alpha = ArgbAlpha(info.dwTint) / 255.0 * info.uFade / 255.0;
            cairo_set_source_rgba(m_cr, ArgbRed(info.dwTint) / 255.0,
                                  ArgbGreen(info.dwTint) / 255.0, ArgbBlue(info.dwTint) / 255.0,
                                  alpha);
            // Only the alpha of the cover counts here; the colour comes entirely from the tint.
            cairo_mask_surface(m_cr, cover.get(), dest.left, dest.top);
        }
    } else if (info.uFade < 255) {
        // The slices are collected in a group first, so that the fade is applied once to the
        // finished picture. The popped pattern belongs to this function and is destroyed after
        // painting.
        cairo_push_group(m_cr);
        drawSlices(m_cr, dest.left, dest.top);
        cairo_pattern_t* drawn = cairo_pop_group(m_cr);
        cairo_set_source(m_cr, drawn);
        cairo_paint_with_alpha(m_cr, info.uFade / 255.0);
        cairo_pattern_destroy(drawn);
    } else {
        drawSlices(m_cr, dest.left, dest.top);
    }
    cairo_restore(m_cr);
    return true;
}

void CairoRenderContext::DrawText(const RECT& rc, const CDuiString& text, DWORD argb,
                                  const TFontInfo& font, UINT style) {
    render::DrawTextInRect(m_cr, rc, text, argb, font, style);
}

void CairoRenderContext::DrawHtmlText(const RECT& rc, const CDuiString& text, DWORD argb,
                                      const TFontInfo& font, UINT style, std::vector<RECT>* links) {
    const render::HtmlText html = render::ParseHtmlText(text);
    // Tags are not prefixes: the text goes to the layout as parsed.
    LayoutPtr layout =
        render::MakeTextLayout(CDuiString::FromUtf8(html.utf8), font, style | DT_NOPREFIX,
                               rc.right - rc.left, rc.bottom - rc.top);
    // The spans have to be in place before drawing and measuring, since the link rectangles are
    // read from this same layout. Their offsets are bytes of html.utf8, so the layout's text must
    // match it exactly.
    render::ApplyHtmlSpans(layout.get(), html);
    render::DrawLayoutInRect(m_cr, layout.get(), rc, argb, style);
    if (links == nullptr)
        return;
    // Link rectangles in window pixels, placed as DrawLayoutInRect placed the layout.
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
    double ox = rc.left;
    double oy = rc.top;
    // A negative width means the layout has no width to align in, so the horizontal offset is
    // worked out here: text 80 wide centred in 200 starts 60 further right. With a width set, the
    // positions from Pango already include the alignment.
    if (pango_layout_get_width(layout.get()) < 0) {
        if (style & DT_CENTER)
            ox += (rc.right - rc.left - logical.width) / 2;
        else if (style & DT_RIGHT)
            ox += rc.right - rc.left - logical.width;
    }
    if (style & DT_VCENTER)
        oy += (rc.bottom - rc.top - logical.height) / 2;
    else if (style & DT_BOTTOM)
        oy += rc.bottom - rc.top - logical.height;
    for (const auto& span : html.spans) {
        // An empty link has no last byte to look up, as end - 1 would lie before start.
        if (span.kind != render::HtmlSpan::Kind::Link || span.end <= span.start)
            continue;
        PangoRectangle a{};
        PangoRectangle b{};
        pango_layout_index_to_pos(layout.get(), static_cast<int>(span.start), &a);
        pango_layout_index_to_pos(layout.get(), static_cast<int>(span.end) - 1, &b);
        // Pango positions are in units of 1/PANGO_SCALE pixel, and PANGO_SCALE is 1024, so 20480
        // means 20 pixels.
        const int left = std::min(a.x, b.x) / PANGO_SCALE;
        const int right = std::max(a.x + a.width, b.x + b.width) / PANGO_SCALE;
        const int top = std::min(a.y, b.y) / PANGO_SCALE;
        const int bottom = std::max(a.y + a.height, b.y + b.height) / PANGO_SCALE;
        links->push_back(RECT{static_cast<LONG>(ox) + left, static_cast<LONG>(oy) + top,
                              static_cast<LONG>(ox) + right, static_cast<LONG>(oy) + bottom});
    }
}

SIZE CairoRenderContext::MeasureText(const CDuiString& text, const TFontInfo& font, UINT style,
                                     int maxWidth) {
    return render::MeasureTextExtent(text, font, style, maxWidth);
}

void CairoRenderContext::FillPie(const RECT& bounds, double startDeg, double sweepDeg, DWORD argb) {
    const double w = bounds.right - bounds.left;
    const double h = bounds.bottom - bounds.top;
    if (w <= 0 || h <= 0 || sweepDeg == 0 || ArgbAlpha(argb) == 0)
        return;
    constexpr double kRad = std::numbers::pi / 180.0;
    // More than a full turn is cut to one, so 450 becomes 360. A negative sweep needs
    // cairo_arc_negative below, because cairo_arc would raise the end angle by full turns and draw
    // the remaining part of the circle instead.
    const double sweep = std::clamp(sweepDeg, -360.0, 360.0);
    cairo_save(m_cr);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    cairo_translate(m_cr, bounds.left + w / 2, bounds.top + h / 2);
    cairo_scale(m_cr, w / 2, h / 2);
    // Starting at the centre makes the arc begin with one straight side of the wedge; closing the
    // path adds the other.
    cairo_move_to(m_cr, 0, 0);
    // y grows downwards, so increasing angles run clockwise on screen.
    if (sweep > 0)
        cairo_arc(m_cr, 0, 0, 1, startDeg * kRad, (startDeg + sweep) * kRad);
    else
        cairo_arc_negative(m_cr, 0, 0, 1, startDeg * kRad, (startDeg + sweep) * kRad);
    cairo_close_path(m_cr);
    // The restore removes the scaling to the unit circle, but the path survives it and is filled
    // below in window coordinates.
    cairo_restore(m_cr);
    cairo_save(m_cr);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    SetSourceArgb(m_cr, argb);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
}

void CairoRenderContext::FillEllipse(const RECT& bounds, DWORD argb) {
    const double w = bounds.right - bounds.left;
    const double h = bounds.bottom - bounds.top;
    if (w <= 0 || h <= 0 || ArgbAlpha(argb) == 0)
        return;
    cairo_save(m_cr);
    cairo_translate(m_cr, bounds.left + w / 2, bounds.top + h / 2);
    cairo_scale(m_cr, w / 2, h / 2);
    // The arc would be joined to any current point, so this relies on the path being empty.
    // cairo_fill and cairo_clip both clear it, and new drawing code here must do the same.
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(m_cr);
    SetSourceArgb(m_cr, argb);
    cairo_fill(m_cr);
}

void CairoRenderContext::PushClip(const RECT& rc) {
    // A cairo clip can only shrink, so nested clips intersect and the saved state is the only way
    // back. An inverted rectangle becomes an empty clip that hides everything, yet it still counts
    // and needs its PopClip.
    cairo_save(m_cr);
    cairo_rectangle(m_cr, rc.left, rc.top, std::max<LONG>(rc.right - rc.left, 0),
                    std::max<LONG>(rc.bottom - rc.top, 0));
    cairo_clip(m_cr);
    ++m_clipDepth;
}

void CairoRenderContext::PushRoundClip(const RECT& rc, SIZE round) {
    cairo_save(m_cr);
    RoundedRectPath(m_cr, rc.left, rc.top, std::max<LONG>(rc.right - rc.left, 0),
                    std::max<LONG>(rc.bottom - rc.top, 0), round.cx, round.cy);
    cairo_clip(m_cr);
    // Both kinds of clip share this counter, so PopClip closes either one.
    ++m_clipDepth;
}

void CairoRenderContext::DrawRoundFrame(const RECT& rc, int width, SIZE round, DWORD argb) {
    const double w = rc.right - rc.left;
    const double h = rc.bottom - rc.top;
    if (width <= 0 || ArgbAlpha(argb) == 0 || w <= 0 || h <= 0)
        return;
    SetSourceArgb(m_cr, argb);
    cairo_save(m_cr);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
    RoundedRectPath(m_cr, rc.left, rc.top, w, h, round.cx, round.cy);
    // The inner radii shrink by the width so that the band stays even around the corners: 8 with
    // width 2 gives 6. A radius no larger than the width is clamped to 0 and leaves a square inner
    // corner.
    if (2.0 * width < w && 2.0 * width < h)
        RoundedRectPath(m_cr, rc.left + width, rc.top + width, w - 2.0 * width, h - 2.0 * width,
                        round.cx - width, round.cy - width);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
}

void CairoRenderContext::BeginGreyed() {
    // Drawing goes to an off-screen group from here on. The group also saves the drawing state, so
    // clips pushed after this call must be popped before EndGreyed.
    cairo_push_group(m_cr);
    ++m_greyDepth;
}

void CairoRenderContext::EndGreyed() {
    // A call without a matching BeginGreyed does nothing, as there is no group to pop.
    if (m_greyDepth == 0)
        return;
    --m_greyDepth;
    cairo_pattern_t* drawn = cairo_pop_group(m_cr);
    // The drawing without its colour, then laid down faded.
    cairo_push_group(m_cr);
    cairo_set_source(m_cr, drawn);
    cairo_paint(m_cr);
    // This operator takes the saturation from the source and keeps hue and brightness of what is
    // already drawn. Grey has no saturation, so the drawing loses its colour but not its shading.
    cairo_set_operator(m_cr, CAIRO_OPERATOR_HSL_SATURATION);
    cairo_set_source_rgb(m_cr, 0.5, 0.5, 0.5);
    // Using the drawing itself as the mask keeps the grey off the places where nothing was
    // painted.
    cairo_mask(m_cr, drawn);
    // Popping the group also restores the operator, so the final paint blends normally. At 0.45 a
    // black pixel over white comes out at about 140 of 255.
    cairo_pattern_t* grey = cairo_pop_group(m_cr);
    cairo_set_source(m_cr, grey);
    cairo_paint_with_alpha(m_cr, kGreyedOpacity);
    cairo_pattern_destroy(grey);
    cairo_pattern_destroy(drawn);
}

void CairoRenderContext::PopClip() {
    if (m_clipDepth == 0)
        return;  // unbalanced pop: the surface state stays as the paint pass began
    // Restoring also drops other state set since the push, such as the source colour, so each
    // drawing method sets its own source.
    cairo_restore(m_cr);
    --m_clipDepth;
}

}  // namespace dui
