// The colour presets file: five swatch lists, each kept by one window, sharing one document.
#pragma once

#include <json/value.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/win/types.h"
#include "profile/json_file.h"

namespace profile {

enum class ColorPresetList {
    Color,         // "coloroption": the settings window's colour picker, 13 swatches
    DefaultColor,  // "defaultcoloroption": its built-in effect panel, 13
    AreaColor,     // "areacoloroption": its zone panel, 13
    PalletDialog,  // "palletDialogcoloroption": the colour palette dialog, 14
    DeviceColor,   // "devciecoloroption": the synchronised-lighting window, 13
};

const char* ColorPresetListName(ColorPresetList list);
int ColorPresetSwatchCount(ColorPresetList list);

// One list as read: a colour (ARGB) per element, nothing where an element is missing (the swatch
// keeps its layout's colour), and the selected swatch.
struct ColorPresets {
    std::vector<std::optional<win::DWORD>> colors;
    int nSelectItem = 0;
};

// The list from a colour presets document, at most its swatch count of colours; the selection
// is clamped to the swatches.
ColorPresets ReadColorPresets(const Json::Value& document, ColorPresetList list);
// The selection stored for `list` when it is a whole number naming one of the first `count`
// swatches; nothing otherwise, and the window keeps its own choice.
std::optional<int> ReadStoredColorPresetSelection(const Json::Value& document, ColorPresetList list,
                                                  int count);

// Reads the file at `path`, sets the colour of element i of `list` for every swatch i that has
// one (a swatch the window lacks leaves its element as stored) and the selection, and writes the
// whole document back, so the other owners' lists stay as they were. Colours are written as
// UIntToHexText.
bool SaveColorPresets(const CJsonFile& file, std::u16string_view path, ColorPresetList list,
                      const std::vector<std::optional<win::DWORD>>& colors, int selectItem);

// One list's colours and selection for SaveColorPresetLists.
struct ColorPresetUpdate {
    ColorPresetList list;
    std::vector<std::optional<win::DWORD>> colors;
    int selectItem = 0;
};
// Several lists of one window in one read and one write of the file.
bool SaveColorPresetLists(const CJsonFile& file, std::u16string_view path,
                          const std::vector<ColorPresetUpdate>& updates);

// A "color" text read with a base-16 conversion: leading hexadecimal digits of either case,
// saturated at 0xFFFFFFFF; nothing when there is no digit.
std::optional<win::DWORD> ParseHexColor(std::string_view text);

}  // namespace profile
