// The main window's game-mode operations: each hands over to the game modes (src/gamemode).
#include "app/main_wnd.h"
#include "app/screen_size.h"
#include "gamemode/foreground_watch.h"
#include "platform/win/message.h"

namespace app {

// The result points at the window's own channel members rather than copies, in the order mouse,
// receiver, keyboard, mouse pad, hub, so it must not be used after the window is gone.
gamemode::BuiltInChannels CMainWnd::GameModeChannels() {
    return {&m_MouseChannel, &m_ReceiverChannel, &m_KeyboardChannel, &m_MousePadChannel,
            &m_HubChannel};
}

void CMainWnd::GameModeScreenSize(int& width, int& height) {
    width = g_nScreenWidth;
    height = g_nScreenHeight;
}

gamemode::GameModeEditResult CMainWnd::RunGameModeEditor(
    const gamemode::GameModeEditRequest& request) {
    return gamemode::RunGameModeEditor(m_hWnd, request, m_hGMEditWnd);
}

// Names are appended to both lists, which are not cleared first, so a caller wanting only this
// run's models passes empty ones.
void CMainWnd::ConnectedModels(std::vector<std::u16string>& multiProfile,
                               std::vector<std::u16string>& singleProfile) {
    // This has to come before the loop, which reads the versions and product codes from
    // m_vecDeviceCodes.
    BuildDeviceCodeList();
    // Every model row but the application's own; a connected one carries a version.
    for (std::size_t row = 0;
         row + 1 < m_vecDeviceCodes.size() && row < device::g_DeviceXmlTable.size(); ++row) {
        // One row number indexes both the device codes and the XML table, so the two must keep the
        // same order. With 5 records, rows 0 to 3 are looked at and row 4 is left out; with none,
        // the row + 1 test fails at once, where size() - 1 would wrap round.
        const device::DeviceCodeRecord& record = m_vecDeviceCodes[row];
        if (record.nVersion == 0)
            continue;
        auto& models =
            device::g_DeviceXmlTable[row].bMultiProfile != 0 ? multiProfile : singleProfile;
        models.emplace_back(record.strProductCode);
    }
}

void CMainWnd::BuildGameModeBar() {
    m_GameModes.BuildGameModeBar();
}
void CMainWnd::SelectGameModeButton(int index) {
    m_GameModes.SelectGameModeButton(index);
}
void CMainWnd::SwitchDeviceProfile(int profile) {
    m_GameModes.SwitchDeviceProfile(profile);
}
void CMainWnd::ApplyGameModeProfile(int position) {
    m_GameModes.ApplyGameModeProfile(position);
}
void CMainWnd::OnDeviceProfileSwitched(int profile, win::LPARAM multiProfile) {
    m_GameModes.OnDeviceProfileSwitched(profile, multiProfile != 0);
}
void CMainWnd::OnDeviceLinkChanged(int position, win::LPARAM linked) {
    // The whole number is handed on, not narrowed to a yes or no as the profile switch above does
    // with its flag.
    m_GameModes.OnDeviceLinkChanged(position, static_cast<int>(linked));
}
void CMainWnd::OnGameModeSelect(dui::CControlUI* sender) {
    m_GameModes.OnGameModeSelect(sender);
}
void CMainWnd::OnGameModeRemove(dui::CControlUI* sender) {
    m_GameModes.OnGameModeRemove(sender);
}
void CMainWnd::OnGameModeAdd(dui::CControlUI* sender) {
    m_GameModes.OnGameModeAdd(sender);
}
void CMainWnd::OnGameModeEdit(dui::CControlUI* sender) {
    m_GameModes.OnGameModeEdit(sender);
}
void CMainWnd::ShowGameModeOverview() {
    m_GameModes.ShowGameModeOverview();
}
void CMainWnd::OpenGameModePage(const dui::CDuiString& name, int index) {
    m_GameModes.OpenGameModePage(name, index);
}
void CMainWnd::OnSpecialGameMode(win::WPARAM mode, win::LPARAM entry) {
    m_GameModes.OnSpecialGameMode(mode, entry);
}
void CMainWnd::ShowCoverPicture(int cover) {
    m_GameModes.ShowCoverPicture(cover);
}
void CMainWnd::ShowCoverInfo(const Json::Value& /*document*/, int cover) {
    m_GameModes.ShowCoverInfo(cover);
}
dui::CDuiString CMainWnd::BuildCoverSettingsText(const Json::Value& /*document*/) {
    return m_GameModes.BuildCoverSettingsText();
}
// Unlike its neighbours, this reads m_GameModeState directly instead of going through m_GameModes.
int CMainWnd::GetGameModeSlot() {
    return m_GameModeState.GetGameModeSlot();
}

// Runs the watch until RunForegroundWatch returns and passes its result on. The probe is owned by
// this frame and lent by reference, so it lives for the whole watch.
win::DWORD CMainWnd::RunProcessWatch(win::HANDLE stop) {
    const std::unique_ptr<gamemode::IForegroundProbe> probe = gamemode::MakeForegroundProbe();
    // The message carries the address of path, which holds only because SendMessage returns after
    // the handler is done; a posted message could arrive when the string is gone. The answer is
    // true only if the window handle exists and the handler replied with something other than
    // zero.
    return gamemode::RunForegroundWatch(*probe, stop, [](const std::string& path) {
        // Sent: the match runs on the interface thread, whose waits keep serving sends.
        return g_hMainWnd != nullptr &&
               win::SendMessage(g_hMainWnd, device::UWM_AUTO_SWITCH_GM_MSG, 0,
                                reinterpret_cast<win::LPARAM>(&path)) != 0;
    });
}

}  // namespace app
