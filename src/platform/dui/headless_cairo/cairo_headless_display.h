// The headless display with pixels: everything of HeadlessDisplay (off-screen windows, fake
// monitors, tray and file-dialog queues), but paint passes draw into a cairo picture per window
// that tests read back or save (SaveSnapshot). With recording on, passes are recorded instead.
#pragma once

#include "platform/dui/headless_display.h"
#include "platform/dui/render/window_buffers.h"

namespace dui {

class CairoHeadlessDisplay : public HeadlessDisplay, public render::WindowPictureSource {
  public:
    // Also installs the frame source of animated pictures.
    CairoHeadlessDisplay();
    void OnWindowDestroyed(HWND hwnd) override;
    IRenderContext& BeginPaint(HWND hWnd) override;
    void EndPaint(HWND hWnd) override;

    // Layout measures text with the font engine that paints it, so a control sized to its
    // text (autocalcwidth, DT_CALCRECT) holds the text as drawn.
    [[nodiscard]] SIZE MeasureText(const CDuiString& text, const TFontInfo& font, UINT style,
                                   int maxWidth) override;

    [[nodiscard]] render::SurfacePtr CopyWindowPicture(HWND hwnd) const override;
    // The ARGB pixel of the window's last picture at client (x, y); 0 outside or before a paint.
    [[nodiscard]] DWORD PixelAt(HWND hwnd, int x, int y) const;

  protected:
    // A paint pass finished drawing `area` of the window's picture (empty: all of it); not
    // called for recorded passes.
    virtual void OnPicturePainted(HWND, cairo_surface_t*, const RECT&) {}

  private:
    render::WindowBuffers m_buffers;
    std::mutex m_passMutex;
    std::map<HWND, bool> m_recordedPass;  // the pass went to the recorder
    std::map<HWND, RECT> m_passArea;      // what the pass draws (empty: everything)
};

}  // namespace dui
