// Tags of the control families that live under controls/ (edit, list, combo, slider, progress,
// palette, animation, scroll bar, menu), and the scroll bar that scrolling containers get.
#include "platform/dui/control_factory.h"
#include "platform/dui/controls/color_palette.h"
#include "platform/dui/controls/combo.h"
#include "platform/dui/controls/edit.h"
#include "platform/dui/controls/gif_anim.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/controls/list_elements.h"
#include "platform/dui/controls/menu.h"
#include "platform/dui/controls/progress.h"
#include "platform/dui/controls/rich_edit.h"
#include "platform/dui/controls/scroll_bar.h"
#include "platform/dui/controls/slider.h"

namespace dui {

// Binds each tag name to a small lambda that builds a new control, so the factory can create these
// families by name. The lambdas keep no pointer to what they build, so whoever calls one takes
// over the object. The last step uses a static call to hand CContainerUI a maker, so container
// code can get a scroll bar without naming the concrete class.
void RegisterExtraControlTags(CControlFactory& factory) {
    factory.RegisterBuiltinTag(u"Edit", [] { return new CEditUI; });
    factory.RegisterBuiltinTag(u"RichEdit", [] { return new CRichEditUI; });
    factory.RegisterBuiltinTag(u"Progress", [] { return new CProgressUI; });
    factory.RegisterBuiltinTag(u"Slider", [] { return new CSliderUI; });
    factory.RegisterBuiltinTag(u"ScrollBar", [] { return new CScrollBarUI; });
    factory.RegisterBuiltinTag(u"List", [] { return new CListUI; });
    factory.RegisterBuiltinTag(u"ListLabelElement", [] { return new CListLabelElementUI; });
    factory.RegisterBuiltinTag(u"ListContainerElement", [] { return new CListContainerElementUI; });
    factory.RegisterBuiltinTag(u"Combo", [] { return new CComboUI; });
    factory.RegisterBuiltinTag(u"ColorPalette", [] { return new CColorPaletteUI; });
    factory.RegisterBuiltinTag(u"GifAnim", [] { return new CGifAnimUI; });
    factory.RegisterBuiltinTag(u"Menu", [] { return new CMenuUI; });
    factory.RegisterBuiltinTag(u"MenuElement", [] { return new CMenuElementUI; });
    // The maker is set on the class, not on the factory passed in, so registering with a second
    // factory sets it again. The bar knows its owner and direction before it is returned.
    CContainerUI::SetScrollBarMaker([](CContainerUI* owner, bool horizontal) -> CControlUI* {
        auto* bar = new CScrollBarUI;
        bar->SetOwner(owner);
        bar->SetHorizontal(horizontal);
        return bar;
    });
}

}  // namespace dui
