// The restores of a built-in device's factory settings from the default profile, and the guard
// that keeps one left click on the mouse.
#include "app/data/data_folders.h"
#include "app/main_wnd.h"
#include "app/profile_nodes.h"
#include "profile/data_files.h"
#include "profile/json_value_access.h"
#include "profile/key_code.h"
#include "ui/msg_wnd.h"
#include "ui/user_data_folder.h"

namespace app {

namespace {

constexpr win::DWORD kLeftClick = profile::MakeKeyCode(profile::KEYTYPE_MOUSE_BUTTON, 1, 0);

// The mask removes bits that are not part of the key code, so two assignments that differ only in
// those bits compare as equal.
win::DWORD AssignmentOf(const Json::Value& entry) {
    return static_cast<win::DWORD>(profile::JsonGetInt(entry, "Assignment")) &
           profile::kKeyCodeMask;
}

}  // namespace

// Both files are read before anything is changed, so a failed read leaves the user's profile
// untouched. False means that a read or the write failed.
bool CMainWnd::RestoreDeviceNode(int node) {
    const std::u16string defaults =
        profile::DataFilePath(DefaultDataFolderOf(dui::CPaintManagerUI::GetInstancePath().str()),
                              profile::kDefaultProfileFile);
    const dui::CDuiString target = ui::GetUserDataFolder() + m_strProfileName + u".json";
    const Json::Value source = m_JsonFile.ReadJson(defaults);
    Json::Value document = m_JsonFile.ReadJson(target.view());
    if (source.isNull() || document.isNull())
        return false;
    // One entry of the "Device" array is replaced as a whole. The other devices, and the rest of
    // the profile, are written back as they were read.
    profile::JsonMutableAt(profile::JsonMutableMember(document, "Device"),
                           static_cast<Json::ArrayIndex>(node)) =
        profile::JsonAt(profile::JsonMember(source, "Device"), static_cast<Json::ArrayIndex>(node));
    return m_JsonFile.WriteJson(target.view(), document) == 0;
}

bool CMainWnd::ConfirmRestore() {
    return ui::ShowMsgWnd(m_hWnd, u"", u"message_text_22", m_nDpi, 1, ui::MSGWND_CONFIRM_CANCEL) ==
           1;
}

void CMainWnd::RestoreKeyboardDefaults() {
    // The order matters: cancelling stops before the file is touched, and a failed restore stops
    // before the tabs reload or the keyboard is written.
    if (!ConfirmRestore() || !RestoreDeviceNode(kKeyboardDeviceNode))
        return;
    // The restore changed just the file, so the window's settings are loaded from it again before
    // the upload.
    LoadSettingPages();
    LoadKeyboardLightSettings();
    RefreshKeyboardKeyTips(0);
    if (IsGameModeActive()) {
        const int slot = GetGameModeSlot();
        if (slot != -1)
            UploadKeyboardProfiles(slot, 0);
    }
}

void CMainWnd::RestoreMouseDefaults() {
    if (!ConfirmRestore() || !RestoreDeviceNode(kMouseDeviceNode))
        return;
    LoadSettingPages();
    LoadMouseLightSettings();
    if (IsGameModeActive()) {
        const int slot = GetGameModeSlot();
        if (slot != -1)
            UploadMouseProfiles(slot, 0);
    }
    // The key list is filled again outside a game mode too, since the restored keys show there
    // whether or not the mouse was written.
    FillKeyInfoList(0);
}

void CMainWnd::RestoreHeadsetDefaults() {
    // Its text asks whether to restore, so it is asked first, as the other restores ask.
    if (ui::ShowMsgWnd(m_hWnd, u"", u"message_text_21", m_nDpi, 1, ui::MSGWND_CONFIRM_CANCEL) !=
            1 ||
        !RestoreDeviceNode(kHeadsetDeviceNode))
        return;
    // Nothing is uploaded from here for the headset. Its settings and light are loaded again from
    // the restored profile.
    LoadSettingPages();
    LoadHeadsetLightSettings();
}

// True means the key may be changed. A key that is not a left click, or an index outside the list,
// returns true at once because no left click is at stake.
bool CMainWnd::CheckLeftClickKept(const Json::Value& node, int index) {
    const Json::Value& keys = profile::JsonMember(node, "KeyList");
    if (index < 0 || static_cast<Json::ArrayIndex>(index) >= profile::JsonSize(keys) ||
        AssignmentOf(profile::JsonAt(keys, static_cast<Json::ArrayIndex>(index))) != kLeftClick)
        return true;
    // Looks for a second left click. With keys left, right, left and index 0, k = 2 matches and
    // the result is true. With just left, right the loop finds none and the change is refused.
    for (Json::ArrayIndex k = 0; k < profile::JsonSize(keys); ++k) {
        if (k != static_cast<Json::ArrayIndex>(index) &&
            AssignmentOf(profile::JsonAt(keys, k)) == kLeftClick)
            return true;
    }
    return false;
}

}  // namespace app
