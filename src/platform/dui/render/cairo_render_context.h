// IRenderContext over a cairo context: the drawing of every display that shows pixels (the
// headless image surfaces and the X11 windows).
#pragma once

#include <vector>

#include "platform/dui/image_string.h"
#include "platform/dui/render.h"
#include "platform/dui/render/cairo_handles.h"

namespace dui {

class CairoRenderContext : public IRenderContext {
  public:
    // `manager` (may be null) gives the DPI and the window's named images.
    explicit CairoRenderContext(cairo_t* cr, const CPaintManagerUI* manager = nullptr);
    ~CairoRenderContext() override;
    CairoRenderContext(const CairoRenderContext&) = delete;
    CairoRenderContext& operator=(const CairoRenderContext&) = delete;

    void FillRect(const RECT& rc, DWORD argb) override;
    void DrawFrame(const RECT& rc, int width, DWORD argb) override;
    bool DrawImage(const RECT& rcItem, const RECT& rcPaint, const CDuiString& image,
                   const CDuiString& modify) override;
    // Sets the tint of the parsed image directly instead of writing it into the modify string.
    bool DrawImageTinted(const RECT& rcItem, const RECT& rcPaint, const CDuiString& image,
                         const CDuiString& modify, DWORD argb, BYTE alpha) override;
    void DrawText(const RECT& rc, const CDuiString& text, DWORD argb, const TFontInfo& font,
                  UINT style) override;
    SIZE MeasureText(const CDuiString& text, const TFontInfo& font, UINT style,
                     int maxWidth) override;
    void FillPie(const RECT& bounds, double startDeg, double sweepDeg, DWORD argb) override;
    void FillEllipse(const RECT& bounds, DWORD argb) override;
    void PushClip(const RECT& rc) override;
    void PopClip() override;
    void PushRoundClip(const RECT& rc, SIZE round) override;
    void DrawRoundFrame(const RECT& rc, int width, SIZE round, DWORD argb) override;
    // Greyed: the colours lose their saturation and the whole shows at half its opacity.
    void BeginGreyed() override;
    void EndGreyed() override;

    // Draws a parsed image; its tint (ARGB, alpha 0: none) is laid over the picture's own
    // pixels, its frame picks a frame of an animated picture.
    bool DrawImageInfo(const RECT& rcItem, const RECT& rcPaint, const TDrawInfo& info);
    // Text with the inline tags of "HTML" text ({a}, {b}, {i}, {u}, {c #RRGGBB}, {n}); the
    // rectangles of the links go to `links` when given.
    void DrawHtmlText(const RECT& rc, const CDuiString& text, DWORD argb, const TFontInfo& font,
                      UINT style, std::vector<RECT>* links = nullptr) override;

  private:
    cairo_t* m_cr;
    const CPaintManagerUI* m_manager;
    int m_dpi = 96;
    int m_clipDepth = 0;
    int m_greyDepth = 0;
};

// Answers the frame delays of animated pictures to the animation controls (called by the
// displays that draw pixels).
void InstallImageFrameSource();

}  // namespace dui
