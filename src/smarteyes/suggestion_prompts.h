// What Rozur Eviz asks: the prompt of each suggestion kind and of a display change. The texts are
// the system's own and shown as they stand.
#pragma once

#include "smarteyes/smart_eyes_opener.h"
#include "smarteyes/usage_stats.h"

namespace smarteyes {

// The prompt of suggestion `kind` (ESmartEyesSuggestion). Kinds 0 to 3 show all their rows;
// kind 5 shows the keys, light and DPI rows of the senses that are on. No rows (flags 0) for any
// other kind, or for kind 5 with no sense on.
[[nodiscard]] SmartEyesPrompt SuggestionPrompt(int kind, const SettingUsageStats& stats);

// A display of width x height pixels: 1600 DPI from 2,000,000 pixels up, else 800.
struct ResolutionProposal {
    SmartEyesPrompt prompt;
    int dpi = 0;
};
[[nodiscard]] ResolutionProposal ResolutionDpiProposal(int width, int height);

}  // namespace smarteyes
