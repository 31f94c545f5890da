// CairoHeadlessDisplay: paint passes into per-window pictures.
#include "platform/dui/headless_cairo/cairo_headless_display.h"

#include "platform/dui/render/picture_pixels.h"
#include "platform/dui/render/text_render.h"

namespace dui {

// Gives the headless display real pixels: BeginPaint hands out a context on the window's own
// buffer, EndPaint finishes the picture and passes it to OnPicturePainted, and copies can be read
// back afterwards. When the base class chooses a recorder, that pass bypasses the buffers. The
// choice and the painted area are kept per window between the two calls, under m_passMutex.
SIZE CairoHeadlessDisplay::MeasureText(const CDuiString& text, const TFontInfo& font, UINT style,
                                       int maxWidth) {
    return render::MeasureTextExtent(text, font, style, maxWidth);
}

CairoHeadlessDisplay::CairoHeadlessDisplay() {
    InstallImageFrameSource();
}

void CairoHeadlessDisplay::OnWindowDestroyed(HWND hwnd) {
    m_buffers.Drop(hwnd);
    {
        std::lock_guard lock(m_passMutex);
        m_recordedPass.erase(hwnd);
        m_passArea.erase(hwnd);
    }
    HeadlessDisplay::OnWindowDestroyed(hwnd);
}

IRenderContext& CairoHeadlessDisplay::BeginPaint(HWND hWnd) {
    IRenderContext& base = HeadlessDisplay::BeginPaint(hWnd);
    // The type of the returned context tells which kind of pass this is. Storing the answer keeps
    // EndPaint consistent with it even if SetRecording is called during the pass.
    const bool recording = dynamic_cast<RecordingRenderContext*>(&base) != nullptr;
    {
        std::lock_guard lock(m_passMutex);
        m_recordedPass[hWnd] = recording;
    }
    if (recording)
        return base;
    RECT client{};
    win::GetClientRect(hWnd, &client);
    RECT area = PaintArea(hWnd);
    IRenderContext& context =
        m_buffers.Begin(hWnd, client.right - client.left, client.bottom - client.top, &area);
    std::lock_guard lock(m_passMutex);
    // Stored after Begin, which was given the address of `area`, so EndPaint reports the value as
    // Begin left it.
    m_passArea[hWnd] = area;
    return context;
}

void CairoHeadlessDisplay::EndPaint(HWND hWnd) {
    bool recorded = false;
    RECT area{};
    {
        // Copied out under the lock so that the OnPicturePainted hook runs without holding
        // m_passMutex.
        std::lock_guard lock(m_passMutex);
        recorded = m_recordedPass[hWnd];
        area = m_passArea[hWnd];
    }
    if (!recorded) {
        if (cairo_surface_t* picture = m_buffers.End(hWnd))
            OnPicturePainted(hWnd, picture, area);
    }
    // Comes last so that PaintCount rises only once the picture is finished.
    HeadlessDisplay::EndPaint(hWnd);
}

render::SurfacePtr CairoHeadlessDisplay::CopyWindowPicture(HWND hwnd) const {
    return m_buffers.Copy(hwnd);
}

DWORD CairoHeadlessDisplay::PixelAt(HWND hwnd, int x, int y) const {
    render::SurfacePtr picture = m_buffers.Copy(hwnd);
    return picture ? render::PixelAt(picture.get(), x, y) : 0;
}

}  // namespace dui
