// The settings summary of the cover information panel: the built-in mouse's DPI stages, its light
// effect and the first line of each mouse key's tool tip.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "profile/settings_records.h"

namespace gamemode {

// What the summary shows besides the record; language keys resolve through `text`.
struct CoverSummaryInput {
    profile::MouseSettingsRecord record{};
    // The current effect's name as shown (empty when the effect has none).
    std::u16string effectName;
    // The tool tips of "velmoms_key_0" .. "velmoms_key_9" that exist, in that order.
    std::vector<std::u16string> keyTips;
    std::function<std::u16string(const char16_t* key)> text;
};

[[nodiscard]] std::u16string BuildCoverSettingsText(const CoverSummaryInput& input);

}  // namespace gamemode
