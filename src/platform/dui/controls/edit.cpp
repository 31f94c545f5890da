// CEditUI: text model, keys, notifications and drawing.
#include "platform/dui/controls/edit.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/dui/colour.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/render.h"
#include "platform/dui/resource_manager.h"
#include "platform/dui/state_image.h"

namespace dui {

namespace {

// Implements a one-line text field that holds its own text and selection and draws them itself.
// DoEvent turns keys, characters and mouse presses into calls of InsertText, EraseSelection and
// MoveCaret, and reports the user's changes as "textchanged". The shared state is m_sText with two
// offsets into it: m_nSelStart is the anchor and m_nSelEnd the caret, equal when nothing is
// selected. Either may be the larger, so code that cuts text sorts them first, and both have to
// stay between 0 and the text length.
bool IsDigit(WCHAR ch) {
    return ch >= u'0' && ch <= u'9';
}

// Width of a single line of text as the edit draws it.
int TextWidth(CPaintManagerUI* pm, const CDuiString& text, int font) {
    if (text.IsEmpty())
        return 0;
    // DT_CALCRECT makes DrawText fit the rectangle to the text without drawing, so a null device
    // context and colour 0 are enough.
    RECT rc{0, 0, 9999, 100};
    CRenderEngine::DrawText(nullptr, pm, rc, text, 0, font, DT_CALCRECT | DT_SINGLELINE);
    return rc.right - rc.left;
}

}  // namespace

CEditUI::CEditUI() {
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    m_rcTextPadding = RECT{4, 3, 4, 3};
    SetCursor(win::IDC_IBEAM);
}

LPCTSTR CEditUI::GetClass() const {
    return u"EditUI";
}

void* CEditUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"Edit"))
        return static_cast<CEditUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

// A disabled edit gives up both flags, so it is no tab stop and does not ask for its I-beam
// cursor.
UINT CEditUI::GetControlFlags() const {
    return IsEnabled() ? UIFLAG_SETCURSOR | UIFLAG_TABSTOP : 0;
}

// The caret goes behind the new text, because the old offsets could lie past its end: "abcdef"
// with the caret at 6, replaced by "xy", gives 2.
void CEditUI::SetText(LPCTSTR pstrText) {
    CLabelUI::SetText(pstrText);
    m_nSelStart = m_nSelEnd = m_sText.GetLength();
}

void CEditUI::SetEnabled(bool bEnable) {
    CLabelUI::SetEnabled(bEnable);
    if (!IsEnabled())
        m_uButtonState = 0;
}

// The limit acts on later input only. Longer text stays as it is, and InsertText finds no room
// until enough of it is deleted or selected.
void CEditUI::SetMaxChar(UINT uMax) {
    m_uMaxChar = uMax;
}

void CEditUI::SetReadOnly(bool bReadOnly) {
    m_bReadOnly = bReadOnly;
    Invalidate();
}

void CEditUI::SetNumberOnly(bool bNumberOnly) {
    m_bNumberOnly = bNumberOnly;
}

void CEditUI::SetMinNum(int nMin) {
    m_nMinNum = nMin;
}

void CEditUI::SetMaxNum(int nMax) {
    m_nMaxNum = nMax;
}

void CEditUI::SetPasswordMode(bool bPassword) {
    m_bPasswordMode = bPassword;
    Invalidate();
}

void CEditUI::SetPasswordChar(WCHAR ch) {
    m_cPasswordChar = ch;
    Invalidate();
}

// The resource switch of the text covers the tip as well: m_sTipValue is then a key, looked up at
// each call.
CDuiString CEditUI::GetTipValue() const {
    if (IsResourceText())
        return CResourceManager::GetInstance()->GetText(m_sTipValue);
    return m_sTipValue;
}

void CEditUI::SetTipValue(LPCTSTR pstrTip) {
    m_sTipValue = pstrTip;
    Invalidate();
}

void CEditUI::SetTipValueColor(DWORD dwColor) {
    m_dwTipValueColor = dwColor;
    Invalidate();
}

void CEditUI::SetNativeEditBkColor(DWORD dwColor) {
    m_dwEditBkColor = dwColor;
    Invalidate();
}

void CEditUI::SetSelectedBkColor(DWORD dwColor) {
    m_dwSelectedBkColor = dwColor;
    Invalidate();
}

// In "hello", (1, 3) selects "el", (2, -1) selects from 2 to the end, and a negative start puts
// the caret at 5 with nothing selected. An end before the start is raised to it, so (4, 2) only
// sets the caret at 4.
void CEditUI::SetSel(long nStartChar, long nEndChar) {
    const long len = m_sText.GetLength();
    if (nStartChar < 0) {
        m_nSelStart = m_nSelEnd = len;
    } else {
        m_nSelStart = std::min(nStartChar, len);
        m_nSelEnd = nEndChar < 0 ? len : std::clamp(nEndChar, m_nSelStart, len);
    }
    Invalidate();
}

// Replacement from code: the digit and length limits of InsertText do not apply and no event is
// sent. EraseSelection comes first because it leaves both offsets where the new text goes; null or
// empty input just deletes the selection.
void CEditUI::SetReplaceSel(LPCTSTR lpszReplace) {
    EraseSelection();
    const std::u16string_view input = lpszReplace != nullptr ? lpszReplace : u"";
    std::u16string text = m_sText.str();
    text.insert(static_cast<std::size_t>(m_nSelStart), input);
    m_sText = CDuiString(std::move(text));
    m_nSelStart = m_nSelEnd = m_nSelStart + static_cast<long>(input.size());
    Invalidate();
}

// Password mode shows one character for each stored one, so offsets into m_sText also fit the
// shown string. The caret and selection measurements rely on that.
CDuiString CEditUI::GetDisplayText() const {
    if (!m_bPasswordMode)
        return m_sText;
    return CDuiString(
        std::u16string(static_cast<std::size_t>(m_sText.GetLength()), m_cPasswordChar));
}

// With the anchor at 4 and the caret at 1, "abcdef" loses "bcd" and both offsets become 1. False
// means nothing was selected, which Backspace and Delete take as the sign to remove a single
// character. Sending "textchanged" is left to the caller.
bool CEditUI::EraseSelection() {
    if (m_nSelStart == m_nSelEnd)
        return false;
    const long from = std::min(m_nSelStart, m_nSelEnd);
    const long to = std::max(m_nSelStart, m_nSelEnd);
    std::u16string text = m_sText.str();
    text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    m_sText = CDuiString(std::move(text));
    m_nSelStart = m_nSelEnd = from;
    return true;
}

// The checks come before the selection is erased, so refused input leaves text and selection as
// they were. In digits-only mode one other character refuses the whole input: "12a" is not cut to
// "12".
bool CEditUI::InsertText(std::u16string_view input) {
    if (m_bNumberOnly && !std::all_of(input.begin(), input.end(), IsDigit))
        return false;
    const long selected = std::abs(m_nSelEnd - m_nSelStart);
    // The selected characters count as free, since the input replaces them. With a limit of 5 and
    // "bc" selected in "abcd", room is 5 - (4 - 2) = 3, so "wxyz" is cut to "wxy" and the text
    // becomes "awxyd" with the caret at 4.
    const long room = static_cast<long>(m_uMaxChar) - (m_sText.GetLength() - selected);
    if (room <= 0)
        return false;
    if (static_cast<long>(input.size()) > room)
        input = input.substr(0, static_cast<std::size_t>(room));
    if (input.empty())
        return false;
    EraseSelection();
    std::u16string text = m_sText.str();
    text.insert(static_cast<std::size_t>(m_nSelStart), input);
    m_sText = CDuiString(std::move(text));
    m_nSelStart = m_nSelEnd = m_nSelStart + static_cast<long>(input.size());
    return true;
}

CDuiString CEditUI::SelectedText() const {
    const long from = std::min(m_nSelStart, m_nSelEnd);
    const long to = std::max(m_nSelStart, m_nSelEnd);
    return CDuiString(std::u16string(m_sText.view().substr(static_cast<std::size_t>(from),
                                                           static_cast<std::size_t>(to - from))));
}

// Fills the primary selection, from which the middle button pastes. With nothing selected the
// earlier content stays, and password text is not offered.
void CEditUI::OfferSelection() {
    if (m_nSelStart != m_nSelEnd && !m_bPasswordMode)
        SetClipboardText(SelectedText(), ClipboardKind::Primary);
}

// Ctrl+X erases only after true from here, so a password is neither copied nor cut, and a failed
// clipboard write does not cost the user the text.
bool CEditUI::CopySelection() {
    if (m_nSelStart == m_nSelEnd || m_bPasswordMode)
        return false;
    return SetClipboardText(SelectedText());
}

bool CEditUI::Paste(ClipboardKind kind) {
    CDuiString pasted;
    if (!GetClipboardText(&pasted, kind))
        return false;
    // One line: what follows the first line break stays out, as do other control characters.
    std::u16string line;
    // "ab", a tab, "c", a line break and "de" come out as "abc". If the first character is a line
    // break the line is empty, InsertText refuses it and the selection survives.
    for (WCHAR ch : pasted.view()) {
        if (ch == u'\r' || ch == u'\n')
            break;
        if (ch >= 0x20 && ch != 0x7F)
            line.push_back(ch);
    }
    return InsertText(line);
}

// Measures ever longer beginnings of the shown text and stops at the first character whose middle
// lies right of the point. With edges at 0, 10 and 20, x = 4 is below 5 and gives 0, while x = 12
// is below 15 and gives 1. A point past the last middle gives the end of the text.
long CEditUI::CaretFromPoint(int xWindow) const {
    const RECT pad = GetTextPadding();
    const int x = xWindow - (m_rcItem.left + pad.left);
    if (x <= 0)
        return 0;
    const CDuiString shown = GetDisplayText();
    int prev = 0;
    for (long i = 1; i <= shown.GetLength(); ++i) {
        const int w = TextWidth(m_pManager, shown.Left(static_cast<int>(i)), m_iFont);
        if (x < (prev + w) / 2)
            return i - 1;
        prev = w;
    }
    return shown.GetLength();
}

// Runs on Enter and on loss of focus, not at each key, because a number may be out of range while
// it is being typed: with 10 to 99, the "5" of "56" has to be let through.
void CEditUI::ApplyNumberRange() {
    if (!m_bNumberOnly || !HasNumberRange() || m_sText.IsEmpty())
        return;
    // Text set from code may hold anything; only a plain number is brought into the range.
    const std::u16string_view text = m_sText.view();
    if (!std::all_of(text.begin(), text.end(), IsDigit))
        return;
    long long value = 0;
    for (WCHAR ch : text) {
        value = value * 10 + (ch - u'0');
        if (value > m_nMaxNum)
            break;  // already too big; stop before it can overflow
    }
    // With a maximum of 255, "99999" stops the loop at 999 and becomes "255". Text whose value is
    // in range is not rewritten, so "007" keeps its zeros when 7 is allowed.
    const long long clamped = std::clamp<long long>(value, m_nMinNum, m_nMaxNum);
    if (clamped != value)
        SetText(FormatString(u"%d", static_cast<int>(clamped)));
}

void CEditUI::NotifyTextChanged() {
    Invalidate();
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, u"textchanged");
}

// The caret moves in any case, the anchor only without bExtend. Thanks to the clamp, key code may
// ask for one step too far: Left at 0 passes -1 and stays at 0.
void CEditUI::MoveCaret(long nPos, bool bExtend) {
    nPos = std::clamp<long>(nPos, 0, m_sText.GetLength());
    m_nSelEnd = nPos;
    if (!bExtend)
        m_nSelStart = nPos;
    Invalidate();
}

void CEditUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        CLabelUI::DoEvent(event);
        return;
    }
    // A read-only edit still takes the focus keys, selection and copying; only the branches that
    // change text test this flag.
    const bool editable = IsEnabled() && !m_bReadOnly;
    switch (event.Type) {
        case UIEVENT_KEYDOWN: {
            if (!IsEnabled())
                break;
            const long len = m_sText.GetLength();
            const bool shift = (event.wKeyState & win::MK_SHIFT) != 0;
            // Other Ctrl combinations go on to the switch below, so Ctrl+Left moves the caret by
            // one character like plain Left.
            if ((event.wKeyState & win::MK_CONTROL) != 0) {
                switch (event.chKey) {
                    case 'A':
                        SetSelAll();
                        OfferSelection();
                        return;
                    case 'C':
                        CopySelection();
                        return;
                    case 'X':
                        if (editable && CopySelection() && EraseSelection())
                            NotifyTextChanged();
                        return;
                    case 'V':
                        if (editable && Paste(ClipboardKind::Clipboard))
                            NotifyTextChanged();
                        return;
                    default:
                        break;
                }
            }
            switch (event.chKey) {
                case win::VK_RETURN:
                    // The range is applied before the event, so a handler that reads the text gets
                    // the corrected number.
                    ApplyNumberRange();
                    if (m_pManager != nullptr)
                        m_pManager->SendNotify(this, u"return");
                    return;
                case win::VK_BACK:
                    if (!editable)
                        return;
                    // Without a selection the character before the caret is selected and then
                    // erased: "abc" with the caret at 2 selects 1 to 2 and becomes "ac" with the
                    // caret at 1. At position 0 nothing changes and no event is sent.
                    if (!EraseSelection()) {
                        if (m_nSelEnd <= 0)
                            return;
                        m_nSelStart = m_nSelEnd - 1;
                        EraseSelection();
                    }
                    NotifyTextChanged();
                    return;
                case win::VK_DELETE:
                    if (editable) {
                        // Works like Backspace but takes the character after the caret, so the
                        // offset stays; at the end of the text there is none and no event is sent.
                        if (!EraseSelection()) {
                            if (m_nSelEnd >= len)
                                return;
                            m_nSelEnd = m_nSelStart + 1;
                            EraseSelection();
                        }
                        NotifyTextChanged();
                    }
                    return;
                case win::VK_LEFT:
                    // Without Shift an existing selection collapses to its edge instead of moving
                    // a step: with 2 to 5 selected, Left goes to 2 and Right to 5, whichever end
                    // the caret was at.
                    if (shift)
                        MoveCaret(m_nSelEnd - 1, true);
                    else
                        MoveCaret(m_nSelStart != m_nSelEnd ? std::min(m_nSelStart, m_nSelEnd)
                                                           : m_nSelEnd - 1,
                                  false);
                    break;
                case win::VK_RIGHT:
                    if (shift)
                        MoveCaret(m_nSelEnd + 1, true);
                    else
                        MoveCaret(m_nSelStart != m_nSelEnd ? std::max(m_nSelStart, m_nSelEnd)
                                                           : m_nSelEnd + 1,
                                  false);
                    break;
                case win::VK_HOME:
                    MoveCaret(0, shift);
                    break;
                case win::VK_END:
                    MoveCaret(len, shift);
                    break;
                default:
                    CLabelUI::DoEvent(event);
                    return;
            }
            if (shift)
                OfferSelection();
            return;
        }
        case UIEVENT_CHAR:
            // Control characters (Backspace, Enter, Tab, Ctrl+letter) are keys, handled above.
            if (event.chKey < 0x20 || event.chKey == 0x7F)
                return;
            if (editable) {
                const WCHAR ch = event.chKey;
                if (InsertText(std::u16string_view(&ch, 1)))
                    NotifyTextChanged();
            }
            return;
        case UIEVENT_KILLFOCUS:
            // The range comes first, because SetText may replace the text and move both offsets.
            // The selection then collapses at the caret, and the base class still gets the event.
            ApplyNumberRange();
            m_nSelStart = m_nSelEnd;
            break;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (IsEnabled()) {
                if (event.Type == UIEVENT_DBLCLICK) {
                    SetSelAll();
                    OfferSelection();
                    return;
                }
                // Caret to the nearest character boundary under the mouse.
                MoveCaret(CaretFromPoint(event.ptMouse.x), false);
            }
            return;
        case UIEVENT_MBUTTONDOWN:
            // The primary selection goes in where the middle button points.
            if (editable) {
                // Moving the caret also drops the selection, so the paste inserts at the pointer
                // and does not replace what was selected.
                MoveCaret(CaretFromPoint(event.ptMouse.x), false);
                if (Paste(ClipboardKind::Primary))
                    NotifyTextChanged();
            }
            return;
        case UIEVENT_BUTTONUP:
        case UIEVENT_MOUSEMOVE:
            return;
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSELEAVE:
            TrackHotState(*this, m_uButtonState, event);
            return;
        default:
            break;
    }
    CLabelUI::DoEvent(event);
}

void CEditUI::SetNormalImage(LPCTSTR pStrImage) {
    m_sNormalImage = pStrImage;
    Invalidate();
}

void CEditUI::SetHotImage(LPCTSTR pStrImage) {
    m_sHotImage = pStrImage;
    Invalidate();
}

void CEditUI::SetFocusedImage(LPCTSTR pStrImage) {
    m_sFocusedImage = pStrImage;
    Invalidate();
}

void CEditUI::SetDisabledImage(LPCTSTR pStrImage) {
    m_sDisabledImage = pStrImage;
    Invalidate();
}

void CEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    // Null is replaced by empty text, since a string view must not be built from a null pointer.
    std::u16string_view name = pstrName != nullptr ? pstrName : u"";
    auto is = [&](std::u16string_view n) { return EqualsNoCase(name, n); };
    const std::u16string_view value = pstrValue != nullptr ? pstrValue : u"";
    if (is(u"readonly")) {
        SetReadOnly(ParseBool(pstrValue));
    } else if (is(u"numberonly")) {
        SetNumberOnly(ParseBool(pstrValue));
    } else if (is(u"password")) {
        SetPasswordMode(ParseBool(pstrValue));
    } else if (is(u"passwordchar")) {
        if (!value.empty())
            SetPasswordChar(value[0]);
    } else if (is(u"maxchar")) {
        // A negative number would become a huge limit in the cast to UINT, so it is raised to 0,
        // with which InsertText accepts nothing.
        SetMaxChar(static_cast<UINT>(std::max(0, ParseInt(pstrValue, 255))));
    } else if (is(u"minnum")) {
        SetMinNum(ParseInt(pstrValue));
    } else if (is(u"maxnum")) {
        SetMaxNum(ParseInt(pstrValue));
    } else if (is(u"tipvalue")) {
        SetTipValue(pstrValue);
    } else if (is(u"tipvaluecolor")) {
        SetTipValueColor(ParseColour(value));
    } else if (is(u"selectedbkcolor")) {
        SetSelectedBkColor(ParseColour(value));
    } else if (is(u"nativebkcolor")) {
        SetNativeEditBkColor(ParseColour(value));
    } else if (is(u"normalimage")) {
        SetNormalImage(pstrValue);
    } else if (is(u"hotimage")) {
        SetHotImage(pstrValue);
    } else if (is(u"focusedimage")) {
        SetFocusedImage(pstrValue);
    } else if (is(u"disabledimage")) {
        SetDisabledImage(pstrValue);
    } else {
        CLabelUI::SetAttribute(pstrName, pstrValue);
    }
}

void CEditUI::PaintStatusImage(HDC hDC) {
    const CDuiString& image = PickStateImage(CurrentUiState(*this, m_uButtonState),
                                             {{UISTATE_DISABLED, m_sDisabledImage},
                                              {UISTATE_FOCUSED, m_sFocusedImage},
                                              {UISTATE_HOT, m_sHotImage}},
                                             m_sNormalImage);
    if (!image.IsEmpty())
        CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, image);
    // The fill lies over the state image but one pixel inside the edges, so a frame drawn by the
    // image stays visible.
    if (m_dwEditBkColor != 0) {
        CDuiRect rc(m_rcItem);
        rc.Deflate(1, 1, 1, 1);
        CRenderEngine::DrawColor(hDC, rc, m_dwEditBkColor);
    }
}

void CEditUI::PaintText(HDC hDC) {
    CDuiRect rc(m_rcItem);
    const RECT pad = GetTextPadding();
    rc.Deflate(pad.left, pad.top, pad.right, pad.bottom);
    const DWORD colour = CurrentTextColour();
    // The band is drawn before the text so that the characters stay on top of it. Its edges are
    // the widths of the shown text before each offset, which in password mode are widths of
    // password characters.
    if (m_nSelStart != m_nSelEnd && IsFocused()) {
        const CDuiString shown = GetDisplayText();
        const long from = std::min(m_nSelStart, m_nSelEnd);
        const long to = std::max(m_nSelStart, m_nSelEnd);
        const RECT band{
            rc.left + TextWidth(m_pManager, shown.Left(static_cast<int>(from)), m_iFont), rc.top,
            rc.left + TextWidth(m_pManager, shown.Left(static_cast<int>(to)), m_iFont), rc.bottom};
        CRenderEngine::DrawColor(hDC, band, m_dwSelectedBkColor);
    }
    // The tip stands in for missing text only until the edit gets the focus, and it is readable in
    // password mode too.
    if (m_sText.IsEmpty()) {
        const CDuiString tip = GetTipValue();
        if (!IsFocused() && !tip.IsEmpty()) {
            CRenderEngine::DrawText(hDC, m_pManager, rc, tip, m_dwTipValueColor, m_iFont,
                                    m_uTextStyle);
        }
    } else {
        CRenderEngine::DrawText(hDC, m_pManager, rc, GetDisplayText(), colour, m_iFont,
                                m_uTextStyle);
    }
    // The caret is a bar one pixel wide at m_nSelEnd, drawn last. It takes the text colour, or
    // opaque black when that is 0.
    if (IsFocused() && IsEnabled() && !m_bReadOnly) {
        const CDuiString before = GetDisplayText().Left(static_cast<int>(m_nSelEnd));
        const int x = rc.left + TextWidth(m_pManager, before, m_iFont);
        const RECT caret{x, rc.top, x + 1, rc.bottom};
        CRenderEngine::DrawColor(hDC, caret, colour != 0 ? colour : 0xFF000000);
    }
}

}  // namespace dui
