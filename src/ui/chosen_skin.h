// The background a start brings back: the picture the skin popup last wrote to "main.ini".
#pragma once

#include <optional>

#include "ui/skin_observer.h"

namespace ui {

// The picture chosen last; none when nothing was chosen or the picture no longer loads.
[[nodiscard]] std::optional<SkinChangedParam> ReadChosenSkin();

}  // namespace ui
