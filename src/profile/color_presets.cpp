// Colour presets: each owner rewrites only its own list of the shared document.
#include "profile/color_presets.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "profile/json_value_access.h"
#include "profile/text_conversion.h"

namespace profile {

namespace {

// Reads and writes colour swatches and the selected swatch in a JSON document shared by several
// lists. Under this root member each list has an array, named by ColorPresetListName, and a
// separate selection member beside it. Reading tolerates bad entries by leaving gaps, while saving
// reads the whole document, changes only the given lists and writes everything back.
constexpr const char* kRootMember = "coloroptioninfo";

// The selection sits beside the array, not inside it: "coloroption" goes with
// "coloroption_selectitem".
std::string SelectMemberName(ColorPresetList list) {
    return std::string(ColorPresetListName(list)) + "_selectitem";
}

// Returns -1 for any other character, which ParseHexColor uses as its stop sign.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

const char* ColorPresetListName(ColorPresetList list) {
    switch (list) {
        case ColorPresetList::Color:
            return "coloroption";
        case ColorPresetList::DefaultColor:
            return "defaultcoloroption";
        case ColorPresetList::AreaColor:
            return "areacoloroption";
        case ColorPresetList::PalletDialog:
            return "palletDialogcoloroption";
        case ColorPresetList::DeviceColor:
            // This spelling is the key in the stored file; changing it would cut the list off from
            // colours already saved.
            return "devciecoloroption";
    }
    return "";
}

int ColorPresetSwatchCount(ColorPresetList list) {
    return list == ColorPresetList::PalletDialog ? 14 : 13;
}

std::optional<win::DWORD> ParseHexColor(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    // The prefix is skipped only when a digit follows it. "0xFF" gives 255, while in "0xZZ" the
    // leading 0 is itself the number and the result is 0.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        i + 2 < text.size() && HexDigit(text[i + 2]) >= 0) {
        i += 2;
    }
    if (i >= text.size() || HexDigit(text[i]) < 0) {
        return std::nullopt;
    }
    unsigned long long value = 0;
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
        // Capping at every step keeps the product far below the 64-bit limit however long the text
        // is: "1FFFFFFFF" ends as 0xFFFFFFFF.
        value = std::min<unsigned long long>(value * 16 + static_cast<unsigned>(HexDigit(text[i])),
                                             0xFFFFFFFFull);
    }
    return static_cast<win::DWORD>(value);
}

ColorPresets ReadColorPresets(const Json::Value& document, ColorPresetList list) {
    const Json::Value& root = JsonMember(document, kRootMember);
    const Json::Value& elements = JsonMember(root, ColorPresetListName(list));
    const int count = ColorPresetSwatchCount(list);
    ColorPresets presets;
    const auto size = std::min<Json::ArrayIndex>(JsonSize(elements), count);
    for (Json::ArrayIndex i = 0; i < size; ++i) {
        const Json::Value& color = JsonMember(JsonAt(elements, i), "color");
        // An unusable element still adds an empty entry, so position i in the result remains
        // swatch i.
        presets.colors.push_back(color.isString() ? ParseHexColor(JsonString(color))
                                                  : std::nullopt);
    }
    presets.nSelectItem = JsonGetIndex(root, SelectMemberName(list).c_str(), count);
    return presets;
}

// Unlike ReadColorPresets, this rejects an out-of-range selection instead of clamping it: with a
// count of 13, 12 is returned and 13 gives nothing.
std::optional<int> ReadStoredColorPresetSelection(const Json::Value& document, ColorPresetList list,
                                                  int count) {
    const Json::Value& select =
        JsonMember(JsonMember(document, kRootMember), SelectMemberName(list).c_str());
    if (!select.isIntegral()) {
        return std::nullopt;
    }
    // Compared as 64 bits before narrowing, so a huge stored number cannot wrap round into the
    // valid range.
    const std::int64_t index = JsonInt64(select);
    if (index < 0 || index >= count) {
        return std::nullopt;
    }
    return static_cast<int>(index);
}

namespace {

void SetList(Json::Value& root, const ColorPresetUpdate& update) {
    Json::Value& elements = JsonMutableMember(root, ColorPresetListName(update.list));
    // A missing or wrongly typed list is replaced by an empty array before elements are set in it.
    if (!elements.isArray()) {
        elements = Json::Value(Json::arrayValue);
    }
    for (Json::ArrayIndex i = 0; i < update.colors.size(); ++i) {
        // Swatches without a colour are skipped, and elements beyond the end of the given colours
        // are not touched either, so both keep their stored values.
        if (!update.colors[i].has_value()) {
            continue;
        }
        JsonMutableMember(JsonMutableAt(elements, i), "color") = UIntToHexText(*update.colors[i]);
    }
    // Stored without a range check; the readers clamp or reject it.
    JsonMutableMember(root, SelectMemberName(update.list).c_str()) = update.selectItem;
}

}  // namespace

bool SaveColorPresets(const CJsonFile& file, std::u16string_view path, ColorPresetList list,
                      const std::vector<std::optional<win::DWORD>>& colors, int selectItem) {
    return SaveColorPresetLists(file, path, {{list, colors, selectItem}});
}

bool SaveColorPresetLists(const CJsonFile& file, std::u16string_view path,
                          const std::vector<ColorPresetUpdate>& updates) {
    Json::Value document = file.ReadJsonForUpdate(path);
    Json::Value& root = JsonMutableMember(document, kRootMember);
    for (const ColorPresetUpdate& update : updates) {
        SetList(root, update);
    }
    // WriteJson reports success as 0, which becomes true here.
    return file.WriteJson(path, document) == 0;
}

}  // namespace profile
