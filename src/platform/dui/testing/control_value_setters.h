// Value setters of the other control families for UiDriver::SetValue: a slider is dragged the
// way a user drags it, a combo or list gets its row picked with the mouse, a progress bar is
// set. UiDriver registers them when it is made; the call is idempotent.
#pragma once

namespace dui::testing {

void RegisterControlValueSetters();

}  // namespace dui::testing
