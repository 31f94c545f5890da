// Creating, running and reading the Rozur Eviz dialog.
#include "smarteyes/smart_eyes_opener.h"

#include <json/value.h>

#include "platform/win/constants.h"
#include "profile/data_files.h"
#include "profile/json_file.h"
#include "profile/json_value_access.h"
#include "ui/owner_placement.h"
#include "ui/user_data_folder.h"

namespace smarteyes {

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 572;

// The window starts at 0, 0 and the callers move it: the settings beside the owner, the prompt to
// the centre. False means no window exists, so nothing may be shown or read from it.
bool CreateDialog(CSmartEyesWnd& wnd, win::HWND owner) {
    return wnd.Create(owner, u"SmartEyesWnd", win::WS_POPUP | win::WS_VISIBLE,
                      win::WS_EX_TOOLWINDOW, 0, 0, kWidth, kHeight) != nullptr;
}

}  // namespace

void LoadSmartEyesSettings(const Json::Value& specialList, SettingUsageStats& stats) {
    const Json::Value& info = profile::JsonMember(specialList, "SmartEyesInfo");
    stats.SetActivated(profile::JsonGetBool(info, "ActivateSmartEyes"));
    stats.SetStarted(profile::JsonGetBool(info, "StarteSmartEyes"));
    const Json::Value& sense = profile::JsonMember(info, "SmartEyesSense");
    // Only the entries in the file are set. With a shorter or missing list, the remaining sense
    // flags keep the values `stats` already had.
    for (Json::ArrayIndex i = 0; i < profile::JsonSize(sense); ++i)
        stats.SetSenseFlag(static_cast<int>(i),
                           profile::JsonGetBool(profile::JsonAt(sense, i), "SenseFlags"));
}

void LoadSuggestionBackOff(const Json::Value& specialList, SettingUsageStats& stats) {
    const Json::Value& backOff =
        profile::JsonMember(profile::JsonMember(specialList, "SmartEyesInfo"), "SuggestionBackOff");
    for (int kind = 0; kind < SettingUsageStats::kSuggestionKinds; ++kind) {
        const Json::Value& minutes = profile::JsonAt(backOff, static_cast<Json::ArrayIndex>(kind));
        // Unlike the sense flags, every kind is written: a missing entry, or one that is not an
        // int, resets that back-off to 0.
        stats.SetBackOffMinutes(kind, minutes.isInt() ? profile::JsonInt(minutes) : 0);
    }
    stats.MarkBackOffLoaded();
}

void SaveSuggestionBackOff(std::u16string_view userFolder, const SettingUsageStats& stats) {
    const profile::CJsonFile file;
    const std::u16string path =
        profile::DataFilePath(userFolder, profile::kSpecialGameModeListFile);
    Json::Value document = file.ReadJson(path);
    // A document that is not an object must not be written back, since the file would then hold
    // little more than the back-offs.
    if (!document.isObject())
        return;
    // The array is built anew with the kind as its index, the order LoadSuggestionBackOff reads.
    // It replaces the old array whole, so surplus entries disappear.
    Json::Value minutes(Json::arrayValue);
    for (int kind = 0; kind < SettingUsageStats::kSuggestionKinds; ++kind)
        minutes.append(stats.GetBackOffMinutes(kind));
    profile::JsonMutableMember(profile::JsonMutableMember(document, "SmartEyesInfo"),
                               "SuggestionBackOff") = minutes;
    file.WriteJson(path, document);
}

bool RunSmartEyesSettings(win::HWND owner, int dpi, SettingUsageStats& stats) {
    CSmartEyesWnd wnd;
    if (!CreateDialog(wnd, owner))
        return false;
    // SWP_HIDEWINDOW takes the window, created visible at 0, 0, off the screen until its mode is
    // set and ShowModal runs.
    ui::PlaceBesideOwner(wnd.GetHWND(), owner, dpi, win::SWP_HIDEWINDOW);
    wnd.SetMode(SMARTEYES_MODE_SETTINGS, dpi, 0);
    if (wnd.ShowModal() != 1)
        return false;
    // The dialog's choices come back through the file, not through `wnd`, so it is read again
    // after the dialog closes. `stats` is touched only once that read has given a document.
    const profile::CJsonFile file;
    const Json::Value document =
        file.ReadJson((ui::GetUserDataFolder() + u"velmo_special_gm.config").view());
    if (document.isNull())
        return false;
    // This leaves the back-offs in `stats` alone, so the minutes counted since they were loaded
    // are not overwritten by older ones from the file.
    LoadSmartEyesSettings(document, stats);
    return true;
}

SmartEyesAnswer RunSmartEyesPrompt(win::HWND owner, int dpi, const SmartEyesPrompt& prompt,
                                   SettingUsageStats& stats) {
    SmartEyesAnswer answer;
    // There is no return between setting and clearing the flag, so it is also cleared when the
    // dialog cannot be created. The answer then keeps its defaults, and Row() is false for every
    // row.
    stats.SetPromptOpen(true);
    CSmartEyesWnd wnd;
    if (CreateDialog(wnd, owner)) {
        wnd.SetMode(SMARTEYES_MODE_PROMPT, dpi, prompt.functionFlags);
        wnd.SetTitleTip(prompt.title);
        wnd.SetKeyTip(prompt.keyTip);
        wnd.SetLightTip(prompt.lightTip);
        wnd.SetDpiTip(prompt.dpiTip);
        wnd.CenterWindow();
        answer.accepted = wnd.ShowModal() == 1;
        // Dialog rows count from 1 and the array from 0, so row 1 lands at index 0. The ticks are
        // copied even after a refusal; Row() combines them with `accepted`.
        for (int row = 1; row <= kSmartEyesCheckCount; ++row)
            answer.rowChecked[static_cast<std::size_t>(row - 1)] = wnd.IsRowChecked(row);
    }
    stats.SetPromptOpen(false);
    return answer;
}

}  // namespace smarteyes
