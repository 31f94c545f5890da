// The picture controls: delete icon hit-testing, fitting and dragging the crop.
#include "ui/hand_image.h"

#include <array>
#include <utility>

#include "platform/dui/paint_manager.h"
#include "platform/dui/render.h"
#include "platform/dui/render/image_cache.h"
#include "ui/hover_notify.h"

namespace ui {
namespace {

// The "cursor" attribute's names and the system cursors they stand for.
constexpr std::array<std::pair<const char16_t*, int>, 14> kCursors{{
    {u"arrow", 32512},
    {u"ibeam", 32513},
    {u"wait", 32514},
    {u"cross", 32515},
    {u"uparrow", 32516},
    {u"size", 32640},
    {u"icon", 32641},
    {u"sizenwse", 32642},
    {u"sizenesw", 32643},
    {u"sizewe", 32644},
    {u"sizens", 32645},
    {u"sizeall", 32646},
    {u"no", 32648},
    {u"hand", 32649},
}};

}  // namespace

// Both picture controls paint through this one helper, and it reports whether anything was drawn.
// The PaintStatusImage methods ignore the result, since a missing picture simply leaves the base
// drawing visible.
bool DrawImageStringEx(dui::CControlUI* control, win::HDC hDC, dui::CPaintManagerUI* pm,
                       const dui::RECT& rcItem, const dui::RECT& rcPaint, LPCTSTR image,
                       LPCTSTR modify) {
    (void)control;
    // An empty string is a normal case here: a control whose picture was never set passes one on
    // every paint.
    if (hDC == nullptr || pm == nullptr || image == nullptr || image[0] == 0)
        return false;
    // The library resolves absolute file names as they are, so pictures outside the skin draw.
    return dui::CRenderEngine::DrawImageString(hDC, pm, rcItem, rcPaint, image, modify);
}

// CHandImgButtonUI

void CHandImgButtonUI::SetHandImage(LPCTSTR image) {
    m_sHandImage = image;
    Invalidate();
}

// m_sDeleteImage is the icon drawn at the moment, while the normal and hot strings are what it is
// chosen from. It is seeded here only while empty, so the icon can be drawn before the first mouse
// move; a later change of the normal image shows after the next move.
void CHandImgButtonUI::SetDeleteNormalImage(LPCTSTR image) {
    m_sDeleteNormalImage = image;
    if (m_sDeleteImage.IsEmpty())
        m_sDeleteImage = m_sDeleteNormalImage;
}

void CHandImgButtonUI::SetDeleteHotImage(LPCTSTR image) {
    m_sDeleteHotImage = image;
}

// Hit-testing and painting both use this box, so the icon reacts exactly where it is drawn. With a
// scale of 1 and an item ending at right 200, bottom 100, the box is 170,71 to 190,91, which
// leaves a margin of 10 on the right and 9 below.
dui::RECT CHandImgButtonUI::GetDeleteRect() const {
    const int left = m_rcItem.right - Scale(30);
    const int top = m_rcItem.bottom - Scale(29);
    return dui::RECT{left, top, left + Scale(20), top + Scale(20)};
}

void CHandImgButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (dui::EqualsNoCase(pstrName, u"handimage"))
        SetHandImage(pstrValue);
    else if (dui::EqualsNoCase(pstrName, u"deletenormalimage"))
        SetDeleteNormalImage(pstrValue);
    else if (dui::EqualsNoCase(pstrName, u"deletehotimage"))
        SetDeleteHotImage(pstrValue);
    else
        CButtonUI::SetAttribute(pstrName, pstrValue);
}

// A press only marks the button as pushed and captured; the action is chosen on release, from
// where the pointer is then. Press, release and move events end here and do not reach
// CButtonUI::DoEvent.
void CHandImgButtonUI::DoEvent(dui::TEventUI& event) {
    switch (event.Type) {
        case dui::UIEVENT_BUTTONDOWN:
        case dui::UIEVENT_DBLCLICK:
            if (dui::PtInRect(m_rcItem, event.ptMouse) && IsEnabled()) {
                m_uButtonState |= dui::UISTATE_PUSHED | dui::UISTATE_CAPTURED;
                Invalidate();
            }
            return;
        case dui::UIEVENT_BUTTONUP:
            // A release without a captured press, such as one that began elsewhere or on a
            // disabled button, does nothing.
            if ((m_uButtonState & dui::UISTATE_CAPTURED) == 0)
                return;
            // The icon's box is tested before the whole item because it normally lies inside it;
            // in the other order a click on the icon would activate the button instead. With
            // m_bNoImage set, the same spot counts as part of the button.
            if (!m_bNoImage && dui::PtInRect(GetDeleteRect(), event.ptMouse)) {
                if (m_pManager != nullptr)
                    m_pManager->SendNotify(this, u"click_handdelete");
            } else if (dui::PtInRect(m_rcItem, event.ptMouse)) {
                Activate();
            }
            m_uButtonState &= ~(dui::UISTATE_PUSHED | dui::UISTATE_CAPTURED);
            Invalidate();
            return;
        case dui::UIEVENT_MOUSEMOVE:
            // The icon is swapped on every move, even while it is hidden; PaintStatusImage decides
            // whether it shows.
            m_sDeleteImage = dui::PtInRect(GetDeleteRect(), event.ptMouse) ? m_sDeleteHotImage
                                                                           : m_sDeleteNormalImage;
            TrackPushedState(event.ptMouse);
            Invalidate();
            return;
        case dui::UIEVENT_MOUSEENTER:
        case dui::UIEVENT_MOUSELEAVE:
            NotifyHover(*this, m_uButtonState, event, m_pManager);
            CButtonUI::DoEvent(event);
            return;
        default:
            break;
    }
    CButtonUI::DoEvent(event);
}

// The order gives the layers: the base status image, then the picture over it, then the delete
// icon on top. The icon needs the hot state, which NotifyHover keeps up to date on enter and
// leave.
void CHandImgButtonUI::PaintStatusImage(win::HDC hDC) {
    CButtonUI::PaintStatusImage(hDC);
    DrawImageStringEx(this, hDC, m_pManager, m_rcItem, m_rcPaint, m_sHandImage);
    if ((m_uButtonState & dui::UISTATE_HOT) != 0 && !m_bNoImage && !m_sDeleteImage.IsEmpty())
        DrawImageStringEx(this, hDC, m_pManager, GetDeleteRect(), m_rcPaint, m_sDeleteImage);
}

// CHandImgSelectButtonUI

void CHandImgSelectButtonUI::SetHandImage(LPCTSTR path) {
    m_sPath = path;
    // FitImage reads m_sPath and the control's current size, so the path must be stored first and
    // the control should already be laid out.
    FitImage();
    Invalidate();
}

void CHandImgSelectButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (dui::EqualsNoCase(pstrName, u"handimage")) {
        SetHandImage(pstrValue);
    } else if (dui::EqualsNoCase(pstrName, u"cursor")) {
        for (const auto& [name, id] : kCursors) {
            // A null value matches no name, and an unknown name leaves the cursor unchanged;
            // "hand" sets 32649.
            if (pstrValue != nullptr && dui::EqualsNoCase(pstrValue, name)) {
                SetCursor(id);
                break;
            }
        }
    } else {
        CButtonUI::SetAttribute(pstrName, pstrValue);
    }
}

// Starts the crop at the picture's top left corner, in the size of the control. A 400 x 300
// picture in a 200 x 150 control gives source='0,0,200,150'; a 100 x 100 picture gives the bare
// path.
void CHandImgSelectButtonUI::FitImage() {
    const std::optional<dui::render::CachedImage> picture =
        dui::render::ImageCache::Instance().Get(m_sPath, 0, 96);
    if (!picture)
        return;  // the crop keeps what it had (empty for a new control)
    m_nImageWidth = picture->width;
    m_nImageHeight = picture->height;
    const int w = GetWidth();
    const int h = GetHeight();
    m_rcCrop = dui::RECT{0, 0, w, h};
    // One side larger than the control is enough to need a crop.
    if (w < m_nImageWidth || h < m_nImageHeight)
        RebuildCropString();
    else
        m_sCropImage = m_sPath;
}

// Painting and GetImageString use only this string, not m_rcCrop, so it must be rebuilt after each
// change of the rectangle.
void CHandImgSelectButtonUI::RebuildCropString() {
    m_sCropImage = dui::FormatString(u"file='%s' ", m_sPath.GetData()) +
                   dui::FormatString(u"source='%d,%d,%d,%d'", m_rcCrop.left, m_rcCrop.top,
                                     m_rcCrop.right, m_rcCrop.bottom);
}

void CHandImgSelectButtonUI::DragCrop(dui::POINT pt) {
    if (!m_bDragging)
        return;
    // The picture follows the pointer, so the crop moves the other way.
    auto axis = [](int d, int size, int& low, int& high) {
        // The pointer went left or up, so the crop goes right or down while picture remains on
        // that side: with size 400, a crop of 0 to 200 and d = -10 become 10 to 210.
        if (d < 0) {
            if (high < size) {
                low -= d;
                high -= d;
            }
        } else if (low > 0) {
            if (low > d) {
                low -= d;
                high -= d;
            } else {
                // Stops at the picture's edge and keeps the crop's size: 4 to 104 with d = 10
                // becomes 0 to 100. high must be reduced before low is cleared, or the distance
                // would be lost.
                high -= low;
                low = 0;
            }
        }
    };
    axis(pt.x - m_ptLast.x, m_nImageWidth, m_rcCrop.left, m_rcCrop.right);
    axis(pt.y - m_ptLast.y, m_nImageHeight, m_rcCrop.top, m_rcCrop.bottom);
    // Updated even when an edge held the crop still, so turning back moves the picture at once.
    // Each step is measured from the previous move, not from the press.
    m_ptLast = pt;
    RebuildCropString();
}

// Unlike CHandImgButtonUI, a release here only ends the drag and does not call Activate.
void CHandImgSelectButtonUI::DoEvent(dui::TEventUI& event) {
    switch (event.Type) {
        case dui::UIEVENT_BUTTONDOWN:
        case dui::UIEVENT_DBLCLICK:
            if (dui::PtInRect(m_rcItem, event.ptMouse) && IsEnabled()) {
                m_uButtonState |= dui::UISTATE_PUSHED | dui::UISTATE_CAPTURED;
                // The first move of the drag is measured from this point.
                m_ptLast = event.ptMouse;
                Invalidate();
            }
            m_bDragging = true;
            return;
        case dui::UIEVENT_BUTTONUP:
            if ((m_uButtonState & dui::UISTATE_CAPTURED) != 0) {
                m_uButtonState &= ~(dui::UISTATE_PUSHED | dui::UISTATE_CAPTURED);
                Invalidate();
            }
            m_bDragging = false;
            return;
        case dui::UIEVENT_MOUSEMOVE:
            DragCrop(event.ptMouse);
            TrackPushedState(event.ptMouse);
            Invalidate();
            return;
        case dui::UIEVENT_MOUSEENTER:
        case dui::UIEVENT_MOUSELEAVE:
            NotifyHover(*this, m_uButtonState, event, m_pManager);
            CButtonUI::DoEvent(event);
            return;
        default:
            break;
    }
    CButtonUI::DoEvent(event);
}

void CHandImgSelectButtonUI::PaintStatusImage(win::HDC hDC) {
    CButtonUI::PaintStatusImage(hDC);
    DrawImageStringEx(this, hDC, m_pManager, m_rcItem, m_rcPaint, m_sCropImage);
}

}  // namespace ui
