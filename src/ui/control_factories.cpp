// The factory table of the custom controls, in registration order.
#include "ui/control_factories.h"

#include "platform/dui/control_factory.h"
#include "ui/device_key_button.h"
#include "ui/device_option.h"
#include "ui/device_power.h"
#include "ui/hand_image.h"
#include "ui/list_items.h"
#include "ui/select_panel.h"
#include "ui/small_controls.h"
#include "ui/update_list_item.h"

namespace ui {
namespace {

// Ties the class names of the custom controls to functions that create them, and hands each pair
// to the shared control factory. Make gives every control type a plain function of the same
// signature, so T needs a default constructor and must derive from CControlUI. Each call returns a
// new object that nothing here keeps or deletes.
template <typename T>
dui::CControlUI* Make() {
    return new T;
}

}  // namespace

// A name can be looked up only after this has run; a new custom control needs its own line.
void RegisterUiControls() {
    dui::CControlFactory* factory = dui::CControlFactory::GetInstance();
    factory->RegistControl(u"CCircleProgressUI", &Make<CCircleProgressUI>);
    factory->RegistControl(u"CChartViewUI", &Make<CChartViewUI>);
    factory->RegistControl(u"CWndUI", &Make<CWndUI>);
    factory->RegistControl(u"CSelectPanelUI", &Make<CSelectPanelUI>);
    factory->RegistControl(u"CDeviceKeyButtonUI", &Make<CDeviceKeyButtonUI>);
    factory->RegistControl(u"CCloudShareListItemUI", &Make<CCloudShareListItemUI>);
    // This class supplies its own creation function instead of going through Make.
    factory->RegistControl(u"CUpdateInfoListItemUI", &CUpdateInfoListItemUI::CreateInstance);
    factory->RegistControl(u"CDeviceOptionUI", &Make<CDeviceOptionUI>);
    factory->RegistControl(u"CMpDevicePowerUI", &Make<CMpDevicePowerUI>);
    factory->RegistControl(u"CComboEditContainerElementUI", &Make<CComboEditContainerElementUI>);
    factory->RegistControl(u"CHandImgButtonUI", &Make<CHandImgButtonUI>);
    factory->RegistControl(u"CHandImgSelectButtonUI", &Make<CHandImgSelectButtonUI>);
    factory->RegistControl(u"CRedioMacroButtonUI", &Make<CRedioMacroButtonUI>);
}

}  // namespace ui
