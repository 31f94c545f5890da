// Value setters for sliders, combos, lists and progress bars.
#include "platform/dui/testing/control_value_setters.h"

#include "platform/dui/controls/combo.h"
#include "platform/dui/controls/combo_window.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/controls/progress.h"
#include "platform/dui/controls/slider.h"
#include "platform/dui/testing/ui_driver.h"
#include "platform/win/constants.h"

namespace dui::testing {

namespace {

LPARAM SetterPointParam(POINT pt) {
    return win::MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
}

// Press on the thumb, move to the value's pixel, release: "movevaluechanged" while moving,
// "valuechanged" once at the release. Values finer than a pixel are set before the release,
// as a user would reach them with the keys.
bool DragSlider(UiDriver& driver, HWND hwnd, CControlUI* control, int value) {
    auto* slider = static_cast<CSliderUI*>(control->GetInterface(u"Slider"));
    if (slider == nullptr || !slider->IsEnabled())
        return false;
    const RECT thumb = slider->GetThumbRect();
    const POINT from{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    const POINT to = slider->PointFromValue(value);
    driver.Deliver(hwnd, win::WM_MOUSEMOVE, 0, SetterPointParam(from));
    driver.Deliver(hwnd, win::WM_LBUTTONDOWN, win::MK_LBUTTON, SetterPointParam(from));
    driver.Deliver(hwnd, win::WM_MOUSEMOVE, win::MK_LBUTTON, SetterPointParam(to));
    if (slider->IsDragging() && slider->GetValue() != value)
        slider->SetValue(value);
    driver.Deliver(hwnd, win::WM_LBUTTONUP, 0, SetterPointParam(to));
    return true;  // handlers may have snapped the value on release
}

// Opens the drop list with a click and clicks the row.
bool PickComboItem(UiDriver& driver, HWND hwnd, CControlUI* control, int index) {
    auto* combo = static_cast<CComboUI*>(control->GetInterface(u"Combo"));
    if (combo == nullptr || combo->GetItemAt(index) == nullptr)
        return false;
    if (!combo->IsDropDownOpen())
        driver.ClickAt(hwnd, UiDriver::CenterOf(combo));
    CComboWnd* popup = combo->GetDropDownWindow();
    if (popup == nullptr)
        return false;
    const HWND popupHwnd = popup->GetHWND();
    driver.Pump();
    popup->GetPaintManager().UpdateLayout();
    CControlUI* row = combo->GetItemAt(index);
    popup->GetLayout()->EnsureVisibleControl(row);
    driver.ClickAt(popupHwnd, UiDriver::CenterOf(row));
    return true;
}

// Scrolls the row into view and clicks it.
bool PickListRow(UiDriver& driver, HWND hwnd, CControlUI* control, int index) {
    auto* list = static_cast<CListUI*>(control->GetInterface(u"List"));
    if (list == nullptr || list->GetItemAt(index) == nullptr)
        return false;
    CControlUI* row = list->GetItemAt(index);
    list->EnsureVisibleControl(row);
    driver.ClickAt(hwnd, UiDriver::CenterOf(row));
    return true;
}

// Sliders answer "Progress" too (and that name sorts first): they are dragged.
bool SetProgress(UiDriver& driver, HWND hwnd, CControlUI* control, int value) {
    if (control->GetInterface(u"Slider") != nullptr)
        return DragSlider(driver, hwnd, control, value);
    auto* progress = static_cast<CProgressUI*>(control->GetInterface(u"Progress"));
    if (progress == nullptr)
        return false;
    progress->SetValue(value);
    return progress->GetValue() == value;
}

}  // namespace

void RegisterControlValueSetters() {
    UiDriver::RegisterValueSetter(u"Combo", PickComboItem);
    UiDriver::RegisterValueSetter(u"List", PickListRow);
    UiDriver::RegisterValueSetter(u"Slider", DragSlider);
    UiDriver::RegisterValueSetter(u"Progress", SetProgress);
}

}  // namespace dui::testing
