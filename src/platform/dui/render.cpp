// Text measuring without a font engine, the recording context and the drawing helpers.
#include "platform/dui/render.h"

#include <algorithm>

#include "platform/dui/colour.h"
#include "platform/dui/display.h"
#include "platform/dui/paint_manager.h"

namespace dui {

// Estimates a text's size from character counts alone, with no font files. At size 12 a line is 16
// high, an ASCII character 6 wide and any other 12, so "abc" measures 18 by 16.
SIZE ApproximateTextSize(const CDuiString& text, const TFontInfo& font, UINT style, int maxWidth) {
    // A zero or negative font size counts as 1, so text that isn't empty still gets a width and a
    // height.
    const int size = std::max(font.iSize, 1);
    const int lineHeight = size * 4 / 3;
    int lineWidth = 0;
    int widest = 0;
    // Empty text has no lines and so no height, while a trailing newline adds one: "a\n" counts as
    // two lines.
    int lines = text.IsEmpty() ? 0 : 1;
    const bool wrap = (style & DT_WORDBREAK) != 0 && (style & DT_SINGLELINE) == 0 && maxWidth > 0;
    for (WCHAR c : text.view()) {
        // With DT_SINGLELINE the newline isn't a break and falls through to be measured like any
        // other ASCII character.
        if (c == u'\n' && (style & DT_SINGLELINE) == 0) {
            widest = std::max(widest, lineWidth);
            lineWidth = 0;
            ++lines;
            continue;
        }
        // Half the size, rounded up: 13 gives 7, and even size 1 gives 1.
        const int w = c < 0x80 ? (size + 1) / 2 : size;
        // Breaks between any two characters, not at word ends. At size 12 and maxWidth 20, "abcd"
        // breaks before the d (18 + 6 > 20), giving 18 by 32. The lineWidth > 0 test keeps a
        // character wider than maxWidth on its own line instead of leaving an empty line before
        // it.
        if (wrap && lineWidth + w > maxWidth && lineWidth > 0) {
            widest = std::max(widest, lineWidth);
            lineWidth = 0;
            ++lines;
        }
        lineWidth += w;
    }
    // The last line ends without a break, so its width has to be folded in here.
    widest = std::max(widest, lineWidth);
    // Text that didn't wrap may run past the limit; only the reported width is cut, not the line
    // count.
    if (maxWidth > 0)
        widest = std::min(widest, maxWidth);
    return SIZE{widest, lines * lineHeight};
}

namespace {

// Scales a copy, so the manager's font table keeps its 96 DPI sizes. Without a manager the result
// is a default TFontInfo, unscaled.
TFontInfo ScaledFont(CPaintManagerUI* pManager, int iFont) {
    TFontInfo font;
    if (pManager != nullptr) {
        font = pManager->GetFontInfo(iFont);
        font.iSize = pManager->GetDPIObj()->Scale(font.iSize);
    }
    return font;
}

}  // namespace

SIZE MeasureTextOutsidePaint(const CDuiString& text, const TFontInfo& font, UINT style,
                             int maxWidth) {
    return CurrentDisplay().MeasureText(text, font, style, maxWidth);
}

// Default for contexts with no tinting of their own: the tint travels as one more attribute in the
// modify string given to DrawImage. Alpha 0x80 with argb 0xFF336699 appends tint='#80336699'; the
// alpha byte of argb is dropped.
bool IRenderContext::DrawImageTinted(const RECT& rcItem, const RECT& rcPaint,
                                     const CDuiString& image, const CDuiString& modify, DWORD argb,
                                     BYTE alpha) {
    CDuiString tinted = modify;
    if (!tinted.IsEmpty())
        tinted += u' ';
    // The cast comes before the shift because a BYTE promotes to signed int, where an alpha of
    // 0x80 or more would reach the sign bit.
    tinted.AppendFormat(u"tint='#%08X'", static_cast<unsigned>((static_cast<DWORD>(alpha) << 24) |
                                                               (argb & 0x00FFFFFF)));
    return DrawImage(rcItem, rcPaint, image, tinted);
}

// Keeps colour and alpha as separate values and leaves modify as passed, unlike the base version,
// which merges them into the string.
bool RecordingRenderContext::DrawImageTinted(const RECT& rcItem, const RECT&,
                                             const CDuiString& image, const CDuiString& modify,
                                             DWORD argb, BYTE alpha) {
    m_calls.push_back(Call{Op::DrawImage, rcItem, argb, image, modify, 0, alpha});
    return true;
}

// Shares Op::DrawText with plain text; the final 1 tells the two apart, as DrawText records 0
// there. No link rectangles are reported.
void RecordingRenderContext::DrawHtmlText(const RECT& rc, const CDuiString& text, DWORD argb,
                                          const TFontInfo&, UINT style, std::vector<RECT>*) {
    m_calls.push_back(Call{Op::DrawText, rc, argb, text, {}, style, 1});
}

void RecordingRenderContext::FillRect(const RECT& rc, DWORD argb) {
    m_calls.push_back(Call{Op::FillRect, rc, argb, {}, {}, 0, 0});
}

void RecordingRenderContext::DrawFrame(const RECT& rc, int width, DWORD argb) {
    m_calls.push_back(Call{Op::DrawFrame, rc, argb, {}, {}, 0, width});
}

bool RecordingRenderContext::DrawImage(const RECT& rcItem, const RECT&, const CDuiString& image,
                                       const CDuiString& modify) {
    m_calls.push_back(Call{Op::DrawImage, rcItem, 0, image, modify, 0, 0});
    return true;
}

void RecordingRenderContext::DrawText(const RECT& rc, const CDuiString& text, DWORD argb,
                                      const TFontInfo&, UINT style) {
    m_calls.push_back(Call{Op::DrawText, rc, argb, text, {}, style, 0});
}

// Measuring adds no entry to the recorded calls.
SIZE RecordingRenderContext::MeasureText(const CDuiString& text, const TFontInfo& font, UINT style,
                                         int maxWidth) {
    return MeasureTextOutsidePaint(text, font, style, maxWidth);
}

void RecordingRenderContext::FillPie(const RECT& bounds, double, double, DWORD argb) {
    m_calls.push_back(Call{Op::FillPie, bounds, argb, {}, {}, 0, 0});
}

void RecordingRenderContext::FillEllipse(const RECT& bounds, DWORD argb) {
    m_calls.push_back(Call{Op::FillEllipse, bounds, argb, {}, {}, 0, 0});
}

void RecordingRenderContext::PushClip(const RECT& rc) {
    m_calls.push_back(Call{Op::PushClip, rc, 0, {}, {}, 0, 0});
}

void RecordingRenderContext::PopClip() {
    m_calls.push_back(Call{Op::PopClip, {}, 0, {}, {}, 0, 0});
}

// The corner size is split over two general slots: cx goes where text calls keep their style, cy
// into the last one.
void RecordingRenderContext::PushRoundClip(const RECT& rc, SIZE round) {
    m_calls.push_back(
        Call{Op::PushRoundClip, rc, 0, {}, {}, static_cast<UINT>(round.cx), round.cy});
}

// The last slot holds the line width here, so of the corner size only cx is recorded.
void RecordingRenderContext::DrawRoundFrame(const RECT& rc, int width, SIZE round, DWORD argb) {
    m_calls.push_back(
        Call{Op::DrawRoundFrame, rc, argb, {}, {}, static_cast<UINT>(round.cx), width});
}

void RecordingRenderContext::BeginGreyed() {
    m_calls.push_back(Call{Op::BeginGreyed, {}, 0, {}, {}, 0, 0});
}

void RecordingRenderContext::EndGreyed() {
    m_calls.push_back(Call{Op::EndGreyed, {}, 0, {}, {}, 0, 0});
}

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
    if (auto* r = FromHdc(hDC))
        r->FillRect(rc, color);
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int size, DWORD color) {
    if (auto* r = FromHdc(hDC))
        r->DrawFrame(rc, size, color);
}

void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int size, SIZE round, DWORD color) {
    if (auto* r = FromHdc(hDC))
        r->DrawRoundFrame(rc, size, round, color);
}

// With DT_CALCRECT nothing is drawn and rc is resized to fit the text; otherwise rc is only read,
// and a missing context makes the call do nothing.
void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText,
                             DWORD dwTextColor, int iFont, UINT uStyle) {
    const TFontInfo font = ScaledFont(pManager, iFont);
    auto* r = FromHdc(hDC);
    if (uStyle & DT_CALCRECT) {
        // Zero means no width limit, so a single line reports its full width whatever rc held.
        const int maxWidth = (uStyle & DT_SINGLELINE) ? 0 : rc.right - rc.left;
        const CDuiString text(pstrText);
        // Measuring works without a context too, so sizes can be asked for outside a paint pass.
        const SIZE sz = r != nullptr ? r->MeasureText(text, font, uStyle, maxWidth)
                                     : MeasureTextOutsidePaint(text, font, uStyle, maxWidth);
        // The top left corner stays put: a 30 by 16 text in a rect at (10, 5) ends at (40, 21).
        rc.right = rc.left + sz.cx;
        rc.bottom = rc.top + sz.cy;
        return;
    }
    if (r != nullptr)
        r->DrawText(rc, CDuiString(pstrText), dwTextColor, font, uStyle);
}

void CRenderEngine::DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText,
                                 DWORD dwTextColor, int iFont, UINT uStyle,
                                 std::vector<RECT>* links) {
    if (uStyle & DT_CALCRECT) {
        DrawText(hDC, pManager, rc, pstrText, dwTextColor, iFont, uStyle);
        return;
    }
    if (auto* r = FromHdc(hDC)) {
        r->DrawHtmlText(rc, CDuiString(pstrText), dwTextColor, ScaledFont(pManager, iFont), uStyle,
                        links);
    }
}

bool CRenderEngine::DrawImageStringTinted(HDC hDC, const RECT& rcItem, const RECT& rcPaint,
                                          LPCTSTR pStrImage, LPCTSTR pStrModify, DWORD changerWord,
                                          int alpha) {
    if (pStrImage == nullptr || pStrImage[0] == 0)
        return false;
    auto* r = FromHdc(hDC);
    if (r == nullptr)
        return false;
    // Clamped before narrowing, since a plain cast would wrap 300 to 44 and turn -1 into 255.
    const auto a = static_cast<BYTE>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
    return r->DrawImageTinted(rcItem, rcPaint, CDuiString(pStrImage), CDuiString(pStrModify),
                              ChangerWordToArgb(changerWord), a);
}

// Returns false without drawing when the image string is null or empty or there is no context;
// otherwise the result is the context's own.
bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI*, const RECT& rcItem,
                                    const RECT& rcPaint, LPCTSTR pStrImage, LPCTSTR pStrModify) {
    if (pStrImage == nullptr || pStrImage[0] == 0)
        return false;
    auto* r = FromHdc(hDC);
    if (r == nullptr)
        return false;
    return r->DrawImage(rcItem, rcPaint, CDuiString(pStrImage), CDuiString(pStrModify));
}

}  // namespace dui
