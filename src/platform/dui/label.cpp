// CLabelUI / CTextUI: text attributes, measuring and painting.
#include "platform/dui/label.h"

#include "platform/dui/paint_manager.h"
#include "platform/dui/render.h"

namespace dui {

// Holds the text side of labels: parsing style attributes, measuring for automatic width and
// drawing. SetAttribute offers each attribute to ApplyTextStyleAttribute first, then to the
// label's own names, and passes the rest to CControlUI. Most setters store a value and call
// Invalidate, while the automatic width setting asks the parent for a new layout. Painting picks a
// colour in CurrentTextColour and draws with it in DrawTextWithColour, which subclasses can call
// with a colour of their own.
bool ApplyTextStyleAttribute(UINT& style, LPCTSTR pstrName, LPCTSTR pstrValue) {
    std::u16string_view name = pstrName != nullptr ? pstrName : u"";
    std::u16string_view value = pstrValue != nullptr ? pstrValue : u"";
    if (EqualsNoCase(name, u"align")) {
        if (value.find(u"left") != std::u16string_view::npos) {
            // DT_LEFT is zero in Win32, so clearing the other two bits is what really selects left
            // alignment; the same holds for DT_TOP below.
            style &= ~(DT_CENTER | DT_RIGHT);
            style |= DT_LEFT;
        }
        // The tests are substring searches run in turn, not alternatives: a value naming several
        // sides ends with the last one tested, so "left right" gives right.
        if (value.find(u"center") != std::u16string_view::npos) {
            style &= ~(DT_LEFT | DT_RIGHT);
            style |= DT_CENTER;
        }
        if (value.find(u"right") != std::u16string_view::npos) {
            style &= ~(DT_LEFT | DT_CENTER);
            style |= DT_RIGHT;
        }
        return true;
    }
    if (EqualsNoCase(name, u"valign")) {
        if (value.find(u"top") != std::u16string_view::npos) {
            style &= ~(DT_BOTTOM | DT_VCENTER);
            style |= DT_TOP;
        }
        if (value.find(u"center") != std::u16string_view::npos) {
            style &= ~(DT_TOP | DT_BOTTOM);
            style |= DT_VCENTER;
        }
        if (value.find(u"bottom") != std::u16string_view::npos) {
            style &= ~(DT_TOP | DT_VCENTER);
            style |= DT_BOTTOM;
        }
        return true;
    }
    auto flag = [&](UINT bit) {
        if (ParseBool(pstrValue)) {
            style |= bit;
        } else {
            style &= ~bit;
        }
    };
    if (EqualsNoCase(name, u"endellipsis")) {
        flag(DT_END_ELLIPSIS);
        return true;
    }
    if (EqualsNoCase(name, u"wordbreak")) {
        flag(DT_WORDBREAK);
        // DT_SINGLELINE would keep the text on one line, so turning wrapping on has to drop it.
        // Turning wrapping off does not put it back.
        if (ParseBool(pstrValue))
            style &= ~DT_SINGLELINE;
        return true;
    }
    if (EqualsNoCase(name, u"singleline")) {
        flag(DT_SINGLELINE);
        return true;
    }
    return false;
}

CLabelUI::CLabelUI() = default;

LPCTSTR CLabelUI::GetClass() const {
    return u"LabelUI";
}

void* CLabelUI::GetInterface(LPCTSTR pstrName) {
    // The cast fixes the pointer type before it becomes void*, so a caller must cast the result
    // back to exactly the class it asked for.
    if (EqualsNoCase(pstrName, u"Label"))
        return static_cast<CLabelUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

void CLabelUI::SetTextStyle(UINT uStyle) {
    m_uTextStyle = uStyle;
    Invalidate();
}

void CLabelUI::SetTextColor(DWORD dwTextColor) {
    m_dwTextColor = dwTextColor;
    Invalidate();
}

void CLabelUI::SetDisabledTextColor(DWORD dwTextColor) {
    m_dwDisabledTextColor = dwTextColor;
    Invalidate();
}

void CLabelUI::SetFont(int index) {
    m_iFont = index;
    Invalidate();
}

RECT CLabelUI::GetTextPadding() const {
    // The member keeps the unscaled value and scaling happens on each read. Passing this result
    // back to SetTextPadding would scale it twice.
    return Scale(m_rcTextPadding);
}

void CLabelUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    Invalidate();
}

void CLabelUI::SetShowHtml(bool bShowHtml) {
    m_bShowHtml = bShowHtml;
    Invalidate();
}

void CLabelUI::SetAutoCalcWidth(bool bAuto) {
    m_bAutoCalcWidth = bAuto;
    // The width affects where siblings go, so a repaint alone would not be enough.
    NeedParentUpdate();
}

SIZE CLabelUI::EstimateSize(SIZE szAvailable) {
    SIZE sz = CControlUI::EstimateSize(szAvailable);
    if (m_bAutoCalcWidth && m_cxyFixed.cx == 0) {
        // The wide rectangle leaves room for one long line, and DT_CALCRECT measures into rc
        // without drawing. A measured width of 80 with side paddings of 5 and 5 gives an estimate
        // of 90; the height stays as the base class estimated it.
        RECT rc{0, 0, 9999, 100};
        CRenderEngine::DrawText(nullptr, m_pManager, rc, GetText(), 0, m_iFont,
                                DT_CALCRECT | DT_SINGLELINE);
        const RECT pad = GetTextPadding();
        sz.cx = rc.right - rc.left + pad.left + pad.right;
    }
    return sz;
}

void CLabelUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (ApplyTextStyleAttribute(m_uTextStyle, pstrName, pstrValue)) {
        Invalidate();
        return;
    }
    std::u16string_view name = pstrName != nullptr ? pstrName : u"";
    if (EqualsNoCase(name, u"font")) {
        SetFont(ParseInt(pstrValue, -1));
    } else if (EqualsNoCase(name, u"textcolor")) {
        SetTextColor(ParseColour(pstrValue));
    } else if (EqualsNoCase(name, u"disabledtextcolor")) {
        SetDisabledTextColor(ParseColour(pstrValue));
    } else if (EqualsNoCase(name, u"textpadding")) {
        SetTextPadding(ParseRect(pstrValue));
    } else if (EqualsNoCase(name, u"showhtml")) {
        SetShowHtml(ParseBool(pstrValue));
    } else if (EqualsNoCase(name, u"autocalcwidth")) {
        SetAutoCalcWidth(ParseBool(pstrValue));
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CLabelUI::DrawTextWithColour(HDC hDC, DWORD colour) {
    CDuiString text = GetText();
    if (text.IsEmpty())
        return;
    CDuiRect rc(m_rcItem);
    const RECT pad = GetTextPadding();
    rc.Deflate(pad.left, pad.top, pad.right, pad.bottom);
    if (m_bShowHtml) {
        CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text, colour, m_iFont, m_uTextStyle);
    } else {
        CRenderEngine::DrawText(hDC, m_pManager, rc, text, colour, m_iFont, m_uTextStyle);
    }
}

DWORD CLabelUI::CurrentTextColour() const {
    if (!IsEnabledInTree()) {
        // Zero stands for "not set", so the window default replaces it. Without a manager there is
        // no default to ask for and the zero itself is returned.
        if (m_dwDisabledTextColor == 0 && m_pManager != nullptr)
            return m_pManager->GetDefaultDisabledColor();
        return m_dwDisabledTextColor;
    }
    if (m_dwTextColor == 0 && m_pManager != nullptr)
        return m_pManager->GetDefaultFontColor();
    return m_dwTextColor;
}

void CLabelUI::PaintText(HDC hDC) {
    DrawTextWithColour(hDC, CurrentTextColour());
}

CTextUI::CTextUI() {
    // Replaces the label's whole default style, so vertical centring goes along with the single
    // line flag.
    m_uTextStyle = DT_WORDBREAK;
}

LPCTSTR CTextUI::GetClass() const {
    return u"TextUI";
}

void* CTextUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"Text"))
        return static_cast<CTextUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

}  // namespace dui
