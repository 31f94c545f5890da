// The built-in keyboard's and mouse's game-mode uploads, key maps and current-profile read. Each
// exchange runs on the device's worker; what it brings back is taken over on this thread.
#include <string>
#include <utility>

#include "app/main_wnd.h"
#include "app/screen_size.h"
#include "device/device_catalogue.h"
#include "lighting/light_settings.h"
#include "pages/builtin_device_reads.h"
#include "pages/builtin_profile_switch.h"
#include "pages/builtin_profile_upload.h"
#include "pages/key_code_table.h"
#include "pages/mouse_button_code_table.h"
#include "platform/dui/resource_manager.h"
#include "platform/win/trace.h"
#include "profile/data_files.h"
#include "profile/json_value_access.h"
#include "profile/settings_records.h"
#include "ui/msg_wnd.h"
#include "ui/text_with_number.h"
#include "ui/user_data_folder.h"

namespace app {

namespace {

// Both values index device::g_DeviceDescTable, where ReportUpload looks up the display name it
// puts in front of its message, so they have to follow the row order of that table.
constexpr std::size_t kMouseDescRow = 0;
constexpr std::size_t kKeyboardDescRow = 1;

}  // namespace

// Gathers the mode list, the hardware mode count and the paths afresh for each upload request, so
// a request reflects the settings at the moment it is made.
pages::GameModeFiles CMainWnd::GameModeFilesNow() const {
    pages::GameModeFiles files;
    files.userFolder = ui::GetUserDataFolder().str();
    files.gameModeList = m_jsonGameModeList;
    files.hardwareCount = m_nHardwareGmCount;
    files.defaultProfilePath = DefaultProfilePath();
    return files;
}

// isKey is true when text names an entry in the string resources, such as message_text_9, and
// false when the caller has already composed the words to show.
void CMainWnd::ShowUploadMessage(const std::u16string& text, bool isKey) {
    ui::ShowMsgWnd(m_hWnd, u"", text.c_str(), m_nDpi, isKey ? 1 : 0, ui::MSGWND_CONFIRM_CANCEL);
}

// Returns true only for kReady. kNoProfile is told to the user, while any other status ends the
// upload without a message.
bool CMainWnd::ReportPreparedUpload(pages::PrepareStatus status) {
    if (status == pages::PrepareStatus::kNoProfile)
        ShowUploadMessage(u"message_text_9", true);
    return status == pages::PrepareStatus::kReady;
}

// Runs as the second half of an upload job, back on the window's thread, which is why it may open
// message windows.
void CMainWnd::ReportUpload(const pages::UploadResult& result, std::size_t descRow) {
    switch (result.status) {
        case pages::UploadStatus::kSent:
        case pages::UploadStatus::kUnreachable:  // written at the next connection
            return;
        case pages::UploadStatus::kMacrosTooLarge:
            // The text is joined here from the device name and the resource string with the number
            // of events over the limit, so it goes out as finished text and not as a key.
            ShowUploadMessage(std::u16string(device::g_DeviceDescTable[descRow].strDisplayName) +
                                  ui::TextWithNumber(dui::CResourceManager::GetInstance()->GetText(
                                                         u"message_text_16"),
                                                     result.eventsOver)
                                      .str(),
                              false);
            return;
        case pages::UploadStatus::kNoMemory:
            ShowUploadMessage(u"message_text_7", true);
            return;
        case pages::UploadStatus::kNoDeviceInfo:
        case pages::UploadStatus::kWriteFailed:
            // Both failures show the same message, so the result code is kept only in the trace.
            win::Trace("profile upload failed: %d", result.result);
            ShowUploadMessage(u"message_text_9", true);
            return;
    }
}

// Preparation reads the profile files and updates m_KeyboardImages on the calling thread; only the
// sending is left to the worker. Any non-zero all counts as true.
void CMainWnd::UploadKeyboardProfiles(int slot, int all) {
    pages::BuiltinUploadRequest request{slot, all != 0, m_nSelectedGm, GameModeFilesNow()};
    pages::PreparedUpload prepared =
        pages::PrepareKeyboardUpload(m_JsonFile, request, m_KeyboardImages);
    if (!ReportPreparedUpload(prepared.status))
        return;
    // The prepared upload is moved into the job because this function returns before the job is
    // done. The job also holds this, so the window must outlive it.
    m_KeyboardWorker.Post([this, upload = std::move(prepared.upload)] {
        const pages::UploadResult result = pages::SendProfileUpload(m_KeyboardChannel, upload);
        return [this, result] { ReportUpload(result, kKeyboardDescRow); };
    });
}

// The mouse's own channel wins over the receiver when both are connected. The pointer refers to a
// member of this window, so callers must not free it, and it is null when neither is connected.
device::CHidReportChannel* CMainWnd::BuiltinMouseChannel() {
    if (m_MouseChannel.IsConnected())
        return &m_MouseChannel;
    if (m_ReceiverChannel.IsConnected())
        return &m_ReceiverChannel;  // the worker asks whether the mouse is linked
    return nullptr;
}

void CMainWnd::UploadMouseProfiles(int slot, int all) {
    pages::BuiltinUploadRequest request{slot, all != 0, m_nSelectedGm, GameModeFilesNow()};
    profile::MouseRecordExtras extras;
    // The record fields are narrower than the counters, so the casts keep only the low bits: a
    // count of 256 would be stored as 0.
    extras.byHardwareModeCount = static_cast<win::BYTE>(m_nHardwareGmCount);
    extras.wScreenWidth = static_cast<win::WORD>(g_nScreenWidth);
    extras.wScreenHeight = static_cast<win::WORD>(g_nScreenHeight);
    pages::PreparedUpload prepared =
        pages::PrepareMouseUpload(m_JsonFile, request, extras, m_MouseImages);
    if (!ReportPreparedUpload(prepared.status))
        return;
    // The channel is looked up only after preparation, so m_MouseImages is brought up to date even
    // with no mouse connected. The job then keeps the channel chosen here.
    device::CHidReportChannel* channel = BuiltinMouseChannel();
    if (channel == nullptr)
        return;  // the images are prepared; the mouse gets them when it connects
    m_MouseWorker.Post([this, channel, upload = std::move(prepared.upload)] {
        const pages::UploadResult result = pages::SendProfileUpload(*channel, upload);
        return [this, result] { ReportUpload(result, kMouseDescRow); };
    });
}

void CMainWnd::ReadKeyboardKeyMap() {
    m_KeyboardWorker.Post([this] {
        const pages::KeyMapRead read = pages::ReadBuiltinKeyMap(m_KeyboardChannel);
        return [this, read] {
            // A refused block leaves the present key table untouched, even when the exchange
            // itself succeeded.
            if (read.result == device::kResultOk && !read.blockRefused)
                MatchKeyboardKeyCodes(read);
            // The opening upload waited for the key map, so the key tables go with it.
            if (std::exchange(m_bKeyboardOpenUpload, false))
                UploadKeyboardProfiles(0, 0);
            // Comes last so that the opening upload is already under way before the user is told
            // of the refusal.
            if (read.blockRefused)
                ui::ShowMsgWnd(m_hWnd, u"", u"message_text_11", m_nDpi, 1, ui::MSGWND_CONFIRM);
        };
    });
}

void CMainWnd::MatchKeyboardKeyCodes(const pages::KeyMapRead& read) {
    m_KeyboardImages.TakeKeyTable(read.info, read.table, pages::g_KeyCodeTable);
}

void CMainWnd::ReadMouseKeyMap() {
    device::CHidReportChannel* channel = BuiltinMouseChannel();
    if (channel == nullptr) {
        // Nothing to read: the opening upload only prepares the images for the next connection.
        if (std::exchange(m_bMouseOpenUpload, false))
            UploadMouseProfiles(0, 0);
        return;
    }
    m_MouseWorker.Post([this, channel] {
        const pages::KeyMapRead read = pages::ReadBuiltinKeyMap(*channel);
        return [this, read] {
            // A failed read keeps the button table as it was, and the opening upload still goes
            // ahead with it.
            if (read.result == device::kResultOk)
                MatchMouseButtonCodes(read);
            if (std::exchange(m_bMouseOpenUpload, false))
                UploadMouseProfiles(0, 0);
        };
    });
}

// Only the first kBuiltinMouseButtons entries of the code table are matched, and the table must
// hold at least that many for first() to be valid.
void CMainWnd::MatchMouseButtonCodes(const pages::KeyMapRead& read) {
    m_MouseImages.TakeKeyTable(
        read.info, read.table,
        std::span(pages::g_MouseButtonCodeTable).first(pages::kBuiltinMouseButtons));
}

void CMainWnd::ReadKeyboardProfile() {
    m_KeyboardWorker.Post([this] {
        const pages::KeyboardProfileRead read =
            pages::ReadBuiltinKeyboardProfile(m_KeyboardChannel);
        return [this, read] {
            if (read.result != device::kResultOk)
                return;  // nothing read is no report of profile 0
            // A profile number outside the hardware game modes is dropped here, before any
            // setting, button or file has changed.
            if (!pages::IsGameModeProfile(read.profile, m_nHardwareGmCount))
                return;
            // The order matters: saving writes out the light and flags that TakeKeyboardProfile
            // has just stored, and the pages are refreshed once everything is in place.
            TakeKeyboardProfile(read);
            SelectGameModeButton(m_nSelectedGm);
            SaveKeyboardSettings();
            RefreshDevicePages();
        };
    });
}

void CMainWnd::TakeKeyboardProfile(const pages::KeyboardProfileRead& read) {
    // Slot 0's image keeps the light the keyboard ran so far, field by field, in device form.
    std::vector<win::BYTE>& slot0 = m_KeyboardImages.records[0];
    if (slot0.empty())
        slot0.assign(profile::KeyboardSettingsRecord().size(), 0);
    // Copied before the shared light settings are overwritten below, since the old values are
    // needed twice: for slot 0's image and for byPresent.
    const profile::LightInfoRecord before = lighting::LoadLightInfo(lighting::g_kbLightInfo);
    slot0[0] = 0;
    profile::PutLightInfo(before, slot0.data());

    // The record read holds the speed in interface form already.
    profile::LightInfoRecord light = profile::LightInfoFromSettingsRecord(read.record.data());
    // byPresent stays as it was before the read; the other light fields come from the record.
    light.byPresent = before.byPresent;
    lighting::StoreLightInfo(lighting::g_kbLightInfo, light);
    // Bytes 19 to 21 are the ones saved as WFlag, Key6Flag and WinFlag. Bytes 22 to 24, the
    // polling rate and repeat values, keep their current settings.
    for (std::size_t b = 19; b <= 21; ++b)
        m_kbSettingsImage[b] = read.record[b];
}

void CMainWnd::SaveKeyboardSettings() {
    (void)StoreKeyboardSettings();
}

bool CMainWnd::StoreKeyboardSettings() {
    // With no settings loaded there is nothing to save, which counts as success and leaves the
    // profile file alone.
    if (!m_bKeyboardSettingsLoaded)
        return true;
    const dui::CDuiString path = SettingPagesProfilePath();
    Json::Value document = SettingPagesDocumentForUpdate();
    using profile::JsonMutableMember;
    // Works on references into document, so each assignment below changes the document that is
    // written at the end.
    Json::Value& node = profile::JsonMutableAt(JsonMutableMember(document, "Device"), 0);
    const auto& image = m_kbSettingsImage;
    const profile::LightInfoRecord shown = lighting::LoadLightInfo(lighting::g_kbLightInfo);
    Json::Value& light = JsonMutableMember(node, "LightInfo");
    // Light values come from the shared light settings, not from m_kbSettingsImage, which supplies
    // only the SystemStages values.
    const std::pair<const char*, win::BYTE> kLight[] = {
        {"SelectItem", shown.byEffect},   {"Light", shown.byBrightness},
        {"Speed", shown.bySpeed},         {"MultiColor", shown.byMultiColor},
        {"Direction", shown.byDirection}, {"Red", shown.byRed},
        {"Green", shown.byGreen},         {"Blue", shown.byBlue}};
    for (const auto& [key, value] : kLight)
        JsonMutableMember(light, key) = value;
    Json::Value& stages = JsonMutableMember(node, "SystemStages");
    // Each name is paired with its byte offset in the image, and the offsets are not in ascending
    // order: Key6Flag takes byte 20, WFlag byte 19.
    const std::pair<const char*, std::size_t> kStages[] = {{"Key6Flag", 20}, {"WFlag", 19},
                                                           {"WinFlag", 21},  {"PollingRate", 22},
                                                           {"Repeat", 23},   {"RepeatDelay", 24}};
    for (const auto& [key, at] : kStages)
        JsonMutableMember(stages, key) = image[at];
    return m_JsonFile.WriteJson(path.view(), document) == 0;
}

}  // namespace app

namespace app {

// The workers are waited for one after another, each with the full waitMs, so a value of 500 can
// add up to about 2000 ms. The first one that is not idle in time gives false, and those after it
// are not waited for.
bool CMainWnd::WaitBuiltinWorkers(win::DWORD waitMs) {
    return m_KeyboardWorker.WaitIdle(waitMs) && m_MouseWorker.WaitIdle(waitMs) &&
           m_MousePadWorker.WaitIdle(waitMs) && m_HeadsetWorker.WaitIdle(waitMs);
}

}  // namespace app
