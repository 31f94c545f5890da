// A row of colour swatches (options "<prefix>0", "<prefix>1", ...) kept in one list of the colour
// presets file: the colours and the selection a window reads at start and writes on a change.
#pragma once

#include <json/value.h>

#include <optional>
#include <vector>

#include "platform/dui/paint_manager.h"
#include "profile/color_presets.h"

namespace ui {

// Gives each swatch of the row that has a colour in `document` that colour (normal and
// selected); the stored selection when it names one of the `count` swatches.
std::optional<int> ApplySwatchPresets(dui::CPaintManagerUI& pm, dui::LPCTSTR prefix, int count,
                                      const Json::Value& document, profile::ColorPresetList list);

// The colours of the row's swatches; nothing for a swatch the layout lacks.
std::vector<std::optional<win::DWORD>> SwatchColors(dui::CPaintManagerUI& pm, dui::LPCTSTR prefix,
                                                    int count);

}  // namespace ui
