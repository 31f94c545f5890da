// The drawing seam controls paint through. Pixels plug in behind IRenderContext; until then the
// null context draws nothing and the recording one keeps the calls for tests.
#pragma once

#include <vector>

#include "platform/dui/dui_string.h"
#include "platform/dui/geometry.h"
#include "platform/dui/ui_defs.h"

namespace dui {

class CPaintManagerUI;

// A font of the paint manager's table; sizes are at 96 DPI.
struct TFontInfo {
    CDuiString sFontName;
    int iSize = 12;
    bool bBold = false;
    bool bUnderline = false;
    bool bItalic = false;
};

// One drawing surface for one paint pass. Colours are ARGB; rectangles are window pixels.
class IRenderContext {
  public:
    virtual ~IRenderContext() = default;
    virtual void FillRect(const RECT& rc, DWORD argb) = 0;
    virtual void DrawFrame(const RECT& rc, int width, DWORD argb) = 0;
    // `image` is an image string of the layout syntax, `modify` the string applied on top of it.
    virtual bool DrawImage(const RECT& rcItem, const RECT& rcPaint, const CDuiString& image,
                           const CDuiString& modify) = 0;
    // The image tinted by a colour (ARGB, opaque) at `alpha` (0..255): the colour changer. By
    // default the tint travels in the modify string as tint='#AARRGGBB' (TDrawInfo::dwTint).
    virtual bool DrawImageTinted(const RECT& rcItem, const RECT& rcPaint, const CDuiString& image,
                                 const CDuiString& modify, DWORD argb, BYTE alpha);
    virtual void DrawText(const RECT& rc, const CDuiString& text, DWORD argb, const TFontInfo& font,
                          UINT style) = 0;
    // Text with the small markup subset of "showhtml" labels ({a}...{/a} etc.); the link
    // rectangles go to `links` when given. A context without markup draws the text as it is.
    virtual void DrawHtmlText(const RECT& rc, const CDuiString& text, DWORD argb,
                              const TFontInfo& font, UINT style, std::vector<RECT>* links) {
        (void)links;
        DrawText(rc, text, argb, font, style);
    }
    // Size the text takes in a box `maxWidth` wide (0: unbounded), for DT_CALCRECT.
    virtual SIZE MeasureText(const CDuiString& text, const TFontInfo& font, UINT style,
                             int maxWidth) = 0;
    // Pie clockwise from `startDeg` (degrees, 0 at three o'clock), without anti-aliasing.
    virtual void FillPie(const RECT& bounds, double startDeg, double sweepDeg, DWORD argb) = 0;
    virtual void FillEllipse(const RECT& bounds, DWORD argb) = 0;
    virtual void PushClip(const RECT& rc) = 0;
    virtual void PopClip() = 0;
    // Clips to `rc` with its corners rounded by the radii `round` until the matching PopClip. A
    // context without curves clips to the rectangle.
    virtual void PushRoundClip(const RECT& rc, SIZE round) {
        (void)round;
        PushClip(rc);
    }
    // A frame `width` pixels wide inside the rectangle with corners rounded by `round`.
    virtual void DrawRoundFrame(const RECT& rc, int width, SIZE round, DWORD argb) {
        (void)round;
        DrawFrame(rc, width, argb);
    }
    // What is drawn between BeginGreyed and EndGreyed shows greyed out: the look of a disabled
    // control whose skin gives none of its own.
    virtual void BeginGreyed() {}
    virtual void EndGreyed() {}
};

// Text extent without a font engine: half the font size per ASCII unit, the full size for other
// characters, line height size * 4 / 3. Good enough for layout decisions in headless runs.
[[nodiscard]] SIZE ApproximateTextSize(const CDuiString& text, const TFontInfo& font, UINT style,
                                       int maxWidth);

// How text is measured outside a paint pass (layout, DT_CALCRECT without a context): the
// current display's Display::MeasureText.
[[nodiscard]] SIZE MeasureTextOutsidePaint(const CDuiString& text, const TFontInfo& font,
                                           UINT style, int maxWidth);

// Draws nothing.
class NullRenderContext : public IRenderContext {
  public:
    void FillRect(const RECT&, DWORD) override {}
    void DrawFrame(const RECT&, int, DWORD) override {}
    bool DrawImage(const RECT&, const RECT&, const CDuiString&, const CDuiString&) override {
        return true;
    }
    void DrawText(const RECT&, const CDuiString&, DWORD, const TFontInfo&, UINT) override {}
    SIZE MeasureText(const CDuiString& text, const TFontInfo& font, UINT style,
                     int maxWidth) override {
        return MeasureTextOutsidePaint(text, font, style, maxWidth);
    }
    void FillPie(const RECT&, double, double, DWORD) override {}
    void FillEllipse(const RECT&, DWORD) override {}
    void PushClip(const RECT&) override {}
    void PopClip() override {}
};

// Keeps every call, in order, so tests can check what a control painted.
class RecordingRenderContext : public IRenderContext {
  public:
    enum class Op {
        FillRect,
        DrawFrame,
        DrawImage,
        DrawText,
        FillPie,
        FillEllipse,
        PushClip,
        PopClip,
        PushRoundClip,
        DrawRoundFrame,
        BeginGreyed,
        EndGreyed
    };
    struct Call {
        Op op;
        RECT rc{};
        DWORD argb = 0;
        CDuiString text;    // text drawn, or the image string
        CDuiString modify;  // image modify string
        UINT style = 0;
        int width = 0;
    };

    void FillRect(const RECT& rc, DWORD argb) override;
    void DrawFrame(const RECT& rc, int width, DWORD argb) override;
    bool DrawImage(const RECT& rcItem, const RECT& rcPaint, const CDuiString& image,
                   const CDuiString& modify) override;
    // Recorded as DrawImage with the tint colour in argb and the alpha in width.
    bool DrawImageTinted(const RECT& rcItem, const RECT& rcPaint, const CDuiString& image,
                         const CDuiString& modify, DWORD argb, BYTE alpha) override;
    // Recorded as DrawText with width 1.
    void DrawHtmlText(const RECT& rc, const CDuiString& text, DWORD argb, const TFontInfo& font,
                      UINT style, std::vector<RECT>* links) override;
    void DrawText(const RECT& rc, const CDuiString& text, DWORD argb, const TFontInfo& font,
                  UINT style) override;
    SIZE MeasureText(const CDuiString& text, const TFontInfo& font, UINT style,
                     int maxWidth) override;
    void FillPie(const RECT& bounds, double startDeg, double sweepDeg, DWORD argb) override;
    void FillEllipse(const RECT& bounds, DWORD argb) override;
    void PushClip(const RECT& rc) override;
    void PopClip() override;
    // Recorded with the corner radii in `style` (cx) and `width` (cy); PopClip closes it.
    void PushRoundClip(const RECT& rc, SIZE round) override;
    // Recorded with the corner radius (cx) in `style`.
    void DrawRoundFrame(const RECT& rc, int width, SIZE round, DWORD argb) override;
    void BeginGreyed() override;
    void EndGreyed() override;

    [[nodiscard]] const std::vector<Call>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

  private:
    std::vector<Call> m_calls;
};

// Paint code receives the context as the HDC of the original signatures.
[[nodiscard]] inline HDC ToHdc(IRenderContext* context) {
    return reinterpret_cast<HDC>(context);
}
[[nodiscard]] inline IRenderContext* FromHdc(HDC hdc) {
    return reinterpret_cast<IRenderContext*>(hdc);
}

// The drawing helpers custom controls call; each is a no-op on a null HDC.
class CRenderEngine {
  public:
    static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
    static void DrawRect(HDC hDC, const RECT& rc, int size, DWORD color);
    // A frame with rounded corners (radii, scaled).
    static void DrawRoundRect(HDC hDC, const RECT& rc, int size, SIZE round, DWORD color);
    // With DT_CALCRECT in uStyle, only measures and writes the size into rc.
    static void DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText,
                         DWORD dwTextColor, int iFont, UINT uStyle);
    static bool DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem,
                                const RECT& rcPaint, LPCTSTR pStrImage,
                                LPCTSTR pStrModify = nullptr);
    // The image string tinted with a changer colour word (red, blue, green bytes) at `alpha`.
    static bool DrawImageStringTinted(HDC hDC, const RECT& rcItem, const RECT& rcPaint,
                                      LPCTSTR pStrImage, LPCTSTR pStrModify, DWORD changerWord,
                                      int alpha);
    // Text with "showhtml" markup.
    static void DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText,
                             DWORD dwTextColor, int iFont, UINT uStyle,
                             std::vector<RECT>* links = nullptr);
};

}  // namespace dui
