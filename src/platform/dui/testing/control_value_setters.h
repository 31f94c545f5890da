// Value setters of the other control families for UiDriver::SetValue: a slider is dragged the
// way a user drags it, a combo or list gets its row picked with the mouse, a progress bar is
// set. Call RegisterControlValueSetters() once before SetValue (it is idempotent).
#pragma once

namespace dui::testing {

void RegisterControlValueSetters();

}  // namespace dui::testing
