// The special game modes: entering and leaving one, the mouse picture of each key cover and the
// cover information panel.
#include <algorithm>
#include <array>

#include "gamemode/cover_settings_text.h"
#include "gamemode/game_mode_list_store.h"
#include "gamemode/game_modes.h"
#include "lighting/light_settings.h"
#include "pages/sorvanel_mouse_device.h"
#include "platform/dui/button.h"
#include "platform/win/trace.h"
#include "profile/data_files.h"
#include "profile/game_mode_lists.h"
#include "profile/json_value_access.h"
#include "profile/light_library.h"
#include "profile/text_conversion.h"
#include "ui/wp_button.h"

namespace gamemode {

namespace {

using dui::CDuiString;

constexpr const char16_t* kInfoPanelName = u"ms_special_gm_tishi_info";
constexpr const char16_t* kMousePictureName = u"ms_seting_layout_1";
constexpr const char16_t* kLeftKeyName = u"velmoms_key_0";
constexpr const char16_t* kRightKeyName = u"velmoms_key_1";
constexpr const char16_t* kKeyTipPrefix = u"velmoms_key_";
// Gives velmoms_key_0 to velmoms_key_9; the first two are also the left and right key above.
constexpr int kKeyTipCount = 10;
// The built-in mouse's node of a profile and its list in the light library.
constexpr int kMouseDeviceNode = 1;
// Entries past the last special slot (9 = 5 + 4) have no slot of their own.
constexpr int kMaxSpecialEntry = kMaxProfileSlot - kSpecialSlotBase;
// The special tile while Rozur Eviz does not watch.
constexpr const char16_t* kSmartEyesOffImage = u"gamemode/smart_eye_off_hand.png";

struct CoverPictures {
    const char16_t* mouse;
    const char16_t* leftNormal;
    const char16_t* leftDown;
    const char16_t* rightNormal;
    const char16_t* rightDown;
};

// Only covers 1 to 3 have special pictures. Entries 0 and 4 fall to the plain key pictures.
CoverPictures PicturesOf(int cover) {
    switch (cover) {
        case 1:
            return {u"res='ms/mouse1.png' dest='582,0,868,480'", u"ms/key_left_special_normal1.png",
                    u"ms/key_left_special_down1.png", u"ms/key_right_special_normal1.png",
                    u"ms/key_right_special_down1.png"};
        case 2:
            return {u"res='ms/mouse2.png' dest='582,0,868,480'", u"ms/key_left_special_normal2.png",
                    u"ms/key_left_special_down2.png", u"ms/key_right_special_normal2.png",
                    u"ms/key_right_special_down2.png"};
        case 3:
            return {u"res='ms/mouse3.png' dest='582,0,868,480'", u"ms/key_left_special_normal.png",
                    u"ms/key_left_special_down.png", u"ms/key_right_special_normal.png",
                    u"ms/key_right_special_down.png"};
        default:
            return {u" ", u"ms/key_left_normal.png", u"ms/key_left_down.png",
                    u"ms/key_right_normal.png", u"ms/key_right_down.png"};
    }
}

// The down picture serves hot, pushed and disabled alike, so a disabled key looks pressed. A
// control that is missing or is no button is skipped.
void ShowKeyPicture(dui::CControlUI* control, const char16_t* normal, const char16_t* down) {
    auto* key = dynamic_cast<dui::CButtonUI*>(control);
    if (key == nullptr)
        return;
    key->SetForeImage(normal);
    key->SetBkImage(normal);
    key->SetNormalImage(normal);
    key->SetHotImage(down);
    key->SetPushedImage(down);
    key->SetDisabledImage(down);
}

// Builds 0xAARRGGBB: alpha 0xFF with red 0x12, green 0x34 and blue 0x56 gives 0xFF123456. Alpha 0
// is passed for the LED of a special tile that is switched off.
win::DWORD PackGameModeColor(win::DWORD alpha, const profile::GameModeInfo& info) {
    return alpha << 24 | static_cast<win::DWORD>(info.byRed) << 16 |
           static_cast<win::DWORD>(info.byGreen) << 8 | info.byBlue;
}

}  // namespace

// Both 0 and 1 leave; the entry counts only for 2, and any other mode is ignored.
void CGameModes::OnSpecialGameMode(win::WPARAM mode, win::LPARAM entry) {
    if (mode == 0 || mode == 1)
        LeaveSpecialGameMode();
    else if (mode == 2)
        EnterSpecialGameMode(entry);
}

// Undoes a special mode: key pictures and tile first, then the hardware selection is taken from
// the list file again. With no special mode on it does nothing, so a repeated call neither reloads
// the list nor switches the device.
void CGameModes::LeaveSpecialGameMode() {
    if (m_state.m_bSpecialGm == 0)
        return;
    m_state.m_bSpecialGm = 0;
    ShowCoverPicture(kNoCover);
    dui::CPaintManagerUI& pm = m_host.GameModeManager();
    if (auto* special = dynamic_cast<ui::CWPButton*>(pm.FindControl(kSpecialButtonName))) {
        special->SetSelected(false);
        special->SetVisible(false);
    }
    // Back to the stored hardware selection; one the list no longer holds gives game mode 0.
    m_state.m_jsonGameModeList = ReadGameModeList(m_JsonFile, m_state.m_strGameModeListPath.str());
    // With three hardware modes, a stored 2 stands while 3 or -1 becomes 0.
    int selected = profile::JsonGetInt(m_state.m_jsonGameModeList, "GmHardwareSelectIndex");
    if (selected < 0 || selected >= HardwareGameModeCount(m_state.m_jsonGameModeList))
        selected = 0;
    // Entering a cover set m_nHardwareGmIndex to -1; it must name a hardware mode again before
    // m_bGameModeActive is worked out from it below.
    m_state.m_nSelectedGm = selected;
    m_state.m_nHardwareGmIndex = selected;
    m_host.SwitchDeviceProfile(selected);
    m_host.SelectGameModeButton(selected);
    if (dui::CControlUI* panel = pm.FindControl(kInfoPanelName))
        panel->SetVisible(false);
    // Without the first game mode tile the method ends here, leaving the active flag as it was and
    // skipping the page refresh and the return to entry 0.
    if (pm.FindControl(CDuiString(kGameModeButtonPrefix) + u"0") == nullptr)
        return;
    // The selection above already handed the selected game mode's profile and colour over.
    m_state.m_bGameModeActive = m_state.m_nHardwareGmIndex < m_state.m_nHardwareGmCount ? 1 : 0;
    m_host.RefreshDevicePages();
    // Entry 0 puts the tile hidden above back on show and sets m_bSpecialGm again. It returns
    // before touching the slot state, so the hardware selection restored here stays.
    if (m_host.IsSmartEyesActivated())
        EnterSpecialGameMode(0);
}

// Turns on one entry of the special list. Entry 0 only gets its pictures, its stored index and a
// filled tile; the others also take over the profile state, the device slot and the selection.
void CGameModes::EnterSpecialGameMode(win::LPARAM entry) {
    const CDuiString listPath =
        UserFolder() + CDuiString(std::u16string(profile::kSpecialGameModeListFile));
    const profile::SpecialGameModeList list =
        profile::ParseSpecialGameModeList(m_JsonFile.ReadJson(listPath.view()));
    // Nothing is on until the entry was read: a missing one leaves everything as it was.
    if (entry < 0 || entry > kMaxSpecialEntry ||
        static_cast<std::size_t>(entry) >= list.vecGameModes.size()) {
        win::Trace("special game mode %ld: no such entry", static_cast<long>(entry));
        return;
    }
    const int e = static_cast<int>(entry);
    // The reference points into the local list, which is not changed below, so it stays valid
    // through the second read of the file.
    const profile::GameModeInfo& info = list.vecGameModes[static_cast<std::size_t>(e)];
    m_state.m_bSpecialGm = 1;
    m_state.m_nCoverType = e;
    ShowCoverPicture(e);
    dui::CPaintManagerUI& pm = m_host.GameModeManager();
    // Covers 1 and 2 are left out because ShowCoverInfo shows their panel further down.
    if (e == 0 || e >= 3) {
        if (dui::CControlUI* panel = pm.FindControl(kInfoPanelName))
            panel->SetVisible(false);
    }
    // Read anew for the write: the Rozur Eviz settings beside it may have changed since.
    Json::Value document = m_JsonFile.ReadJsonForUpdate(listPath.view());
    // A document that is no object is not written back; the mode still goes on, but its index is
    // not stored.
    if (document.isObject()) {
        profile::JsonMutableMember(document, "SpecialGmSelectIndex") = e;
        (void)m_JsonFile.WriteJson(listPath.view(), document);
    }

    auto* special = dynamic_cast<ui::CWPButton*>(pm.FindControl(kSpecialButtonName));
    const CDuiString name = CDuiString::FromUtf8(info.strGameMode);
    if (special != nullptr) {
        // This is the enabled look, which the branch for entry 0 below may take back. The order
        // matters: SetEnabled(true) after that branch would undo the switched-off tile.
        special->SetHandImage(CDuiString::FromUtf8(info.strImagePath));
        special->SetEnabled(true);
        special->SetLedColor(PackGameModeColor(0xFF, info));
        special->SetGameModeColor(PackGameModeColor(0xFF, info));
        special->SetGameModeName(name);
        special->SetUserData(CDuiString::FromUtf8(info.strGameUuid));
        special->SetVisible(true);
        special->NeedUpdate();
    }
    if (e != 0) {
        if (special != nullptr)
            special->SetSelected(true);
        if (dui::CControlUI* label = pm.FindControl(kGameModeNameLabel))
            label->SetText(name);
        for (pages::CSorvanelMouseDevice* page : m_host.GetMousePages())
            page->SetGameModeName(name.GetData());
    } else if (!m_host.IsSmartEyesStarted() && special != nullptr) {
        // Only the LED colour gets alpha 0; the game mode colour, name and uuid set above stay.
        special->SetHandImage(kSmartEyesOffImage);
        special->SetEnabled(false);
        special->SetSelected(false);
        special->SetLedColor(PackGameModeColor(0, info));
    }
    if (e == 0)
        return;  // Rozur Eviz's flow selects its entry through the special tile

    // The profile name, colour and slot are set before the pages are refreshed. The hardware index
    // of -1 stands for no hardware mode selected.
    m_state.m_strProfileName = CDuiString::FromUtf8(info.strGameUuid);
    m_state.m_dwGameModeColor = PackGameModeColor(0xFF, info);
    m_state.m_nHardwareGmIndex = -1;
    m_state.SelectSpecialGameModeSlot();
    m_state.m_bGameModeActive = 1;
    m_state.m_bSpecialGmSelected = 1;
    m_host.RefreshDevicePages();
    ShowCoverInfo(e);
    for (int i = 0; i < m_state.m_nHardwareGmCount; ++i) {
        if (auto* tile = dynamic_cast<ui::CWPButton*>(pm.FindControl(
                CDuiString(kGameModeButtonPrefix) + CDuiString::FromUtf8(std::to_string(i)))))
            tile->SetSelected(false);
    }
    // Both calls use m_nSelectedGm as it stands after SelectSpecialGameModeSlot. The upload is
    // asked for first; the other way round the device would be told to turn to the slot before its
    // profile was handed over.
    m_host.UploadMouseProfiles(m_state.m_nSelectedGm, 0);
    m_host.SwitchDeviceProfile(m_state.m_nSelectedGm);
}

void CGameModes::ShowCoverPicture(int cover) {
    dui::CPaintManagerUI& pm = m_host.GameModeManager();
    const CoverPictures pictures = PicturesOf(cover);
    if (dui::CControlUI* mouse = pm.FindControl(kMousePictureName))
        mouse->SetForeImage(pictures.mouse);
    ShowKeyPicture(pm.FindControl(kLeftKeyName), pictures.leftNormal, pictures.leftDown);
    ShowKeyPicture(pm.FindControl(kRightKeyName), pictures.rightNormal, pictures.rightDown);
}

// Fills the panel for covers 1 and 2 and hides it for others; the title is set in either case.
void CGameModes::ShowCoverInfo(int cover) {
    dui::CPaintManagerUI& pm = m_host.GameModeManager();
    if (dui::CControlUI* title = pm.FindControl(u"SetinfoTitle"))
        title->SetText(LanguageText(u"cover_info"));
    dui::CControlUI* panel = pm.FindControl(kInfoPanelName);
    if (cover == 1 || cover == 2) {
        const bool red = cover == 1;
        if (panel != nullptr)
            panel->SetVisible(true);
        if (dui::CControlUI* text = pm.FindControl(u"SetinfoText"))
            text->SetText(LanguageText(red ? u"red_cover" : u"green_cover") + u"\n" +
                          LanguageText(red ? u"red_cover_weight" : u"green_cover_weight") + u"\n" +
                          BuildCoverSettingsText());
    } else if (panel != nullptr) {
        panel->SetVisible(false);
    }
    // Only a display change re-fits the window; the panel needs a repaint.
    pm.Invalidate();
}

// Gathers the mouse settings, the effect name and the key tips, then lets the free function of the
// same name build the text.
CDuiString CGameModes::BuildCoverSettingsText() {
    dui::CPaintManagerUI& pm = m_host.GameModeManager();
    CoverSummaryInput input;
    input.record = m_host.BuiltinMouseSettings();
    input.effectName = MouseEffectName(lighting::LoadLightInfo(lighting::g_msLightInfo).byEffect);
    for (int n = 0; n < kKeyTipCount; ++n) {
        // A missing key adds nothing, so later tips move up: without key 3, the tip of key 4 lands
        // at index 3.
        if (dui::CControlUI* key =
                pm.FindControl(CDuiString(kKeyTipPrefix) + CDuiString::FromUtf8(std::to_string(n))))
            input.keyTips.push_back(key->GetToolTip().str());
    }
    input.text = [this](const char16_t* key) { return LanguageText(key).str(); };
    // The namespace is needed: inside the class the bare name finds this member, which takes no
    // argument.
    return CDuiString(gamemode::BuildCoverSettingsText(input));
}

// Numbers below kMouseBuiltinEffectCount are built-in effects with translated names; the rest
// count on into the light library, whose first entry has the number kMouseBuiltinEffectCount
// itself. A number without a name, negative ones included, gives an empty text.
std::u16string CGameModes::MouseEffectName(int effect) {
    const std::vector<CDuiString>& builtIn = m_host.MouseLightNames();
    if (effect < profile::kMouseBuiltinEffectCount) {
        if (effect >= 0 && static_cast<std::size_t>(effect) < builtIn.size())
            return LanguageText(builtIn[static_cast<std::size_t>(effect)].GetData()).str();
        return {};
    }
    const std::vector<profile::LightLibraryEntry> custom = profile::ParseLightLibrary(
        m_JsonFile.ReadJson((UserFolder() + u"velmo_light.config").view()), kMouseDeviceNode);
    const auto k = static_cast<std::size_t>(effect - profile::kMouseBuiltinEffectCount);
    return k < custom.size() ? profile::Utf8ToDuiString(custom[k].strName) : std::u16string();
}

}  // namespace gamemode
