// How the main window runs the Rozur Eviz dialog: the settings beside it, a prompt centred.
#pragma once

#include <json/value.h>

#include <array>
#include <string_view>

#include "platform/dui/dui_string.h"
#include "platform/win/types.h"
#include "smarteyes/smart_eyes_wnd.h"
#include "smarteyes/usage_stats.h"

namespace smarteyes {

// Runs the settings dialog beside `owner`. When it saved (result 1), the saved "SmartEyesInfo"
// is loaded into `stats` (activation, start, the sense flags; not the clock time) and true is
// returned; false when it was closed or the file does not read.
bool RunSmartEyesSettings(win::HWND owner, int dpi, SettingUsageStats& stats);

// Loads the settings the dialog saves from the "SmartEyesInfo" of velmo_special_gm.config.
void LoadSmartEyesSettings(const Json::Value& specialList, SettingUsageStats& stats);

// The back-offs of refused suggestions: read from and written into
// "SmartEyesInfo"."SuggestionBackOff" of the special game-mode list (minutes of use left per kind).
// A save keeps the rest of the file and writes nothing when it does not read.
void LoadSuggestionBackOff(const Json::Value& specialList, SettingUsageStats& stats);
void SaveSuggestionBackOff(std::u16string_view userFolder, const SettingUsageStats& stats);

struct SmartEyesPrompt {
    win::WORD functionFlags = 0;
    dui::CDuiString title;
    dui::CDuiString keyTip;
    dui::CDuiString lightTip;
    dui::CDuiString dpiTip;
};

// Rows the user accepted: the prompt returned 1 and the row's check box was left ticked.
struct SmartEyesAnswer {
    bool accepted = false;
    std::array<bool, kSmartEyesCheckCount> rowChecked{};
    [[nodiscard]] bool Row(int row) const {
        return accepted && row >= 1 && row <= kSmartEyesCheckCount &&
               rowChecked[static_cast<std::size_t>(row - 1)];
    }
};

// Shows a prompt modally, centred over `owner`; the prompt-open flag of `stats` is set for
// exactly as long as it is on screen.
SmartEyesAnswer RunSmartEyesPrompt(win::HWND owner, int dpi, const SmartEyesPrompt& prompt,
                                   SettingUsageStats& stats);

}  // namespace smarteyes
