// Synchronised lighting on the main window: the profile's "SynchroLight" node into the engine and
// the channels, the device choice back to them and the file, and the dialog's open and apply.
#include <memory>

#include "app/main_wnd.h"
#include "app/services/synchro_light_wnd.h"
#include "lighting/synchro_setting.h"
#include "pages/device_list_layout.h"
#include "pages/profile_upload.h"
#include "pages/sorvanel_mouse_device.h"
#include "platform/dui/button.h"
#include "platform/win/constants.h"
#include "platform/win/window.h"
#include "ui/msg_wnd.h"
#include "ui/user_data_folder.h"

namespace app {

namespace {

// Synchronised lighting needs two chosen devices that are there.
constexpr int MIN_SYNCHRO_DEVICES = 2;
// The built-in rows of the device list: mouse, keyboard, pad, headset, hub.
constexpr int kBuiltInRows = 5;
// Where the dialog opens, from the main window's top left, at 96 DPI.
constexpr int kSynchroWndLeft = 40;
constexpr int kSynchroWndTop = 175;

// Ends the apply handler's busy span however it returns.
class BusyFlag {
  public:
    explicit BusyFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyFlag() { m_flag = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

  private:
    bool& m_flag;
};

}  // namespace

dui::CDuiString CMainWnd::ProfilePath() const {
    return ui::GetUserDataFolder() + m_strProfileName + u".json";
}

void CMainWnd::SetBuiltInSynchro(int row, bool flag) {
    const win::BOOL value = flag ? 1 : 0;
    switch (row) {
        case 0:
            m_MouseChannel.m_bSynchro = value;
            m_ReceiverChannel.m_bSynchro = value;
            break;
        case 1:
            m_KeyboardChannel.m_bSynchro = value;
            break;
        case 2:
            m_MousePadChannel.m_bSynchro = value;
            break;
        case 3:
            m_HeadsetChannel.m_bSynchro = value;
            break;
        case 4:
            m_HubChannel.m_bSynchro = value;
            break;
        default:
            break;
    }
}

void CMainWnd::ShowSynchroOn(bool on) {
    if (auto* button = dynamic_cast<dui::CButtonUI*>(m_pm.FindControl(pages::kSynchroButtonName)))
        button->SetNormalImage(on ? button->GetHotImage() : button->GetDisabledImage());
}

int CMainWnd::CountSynchroDevices() {
    int count = 0;
    for (int i = 0; i < DeviceOptionCount(); ++i) {
        ui::CDeviceOptionUI* entry = DeviceOptionAt(i);
        if (entry != nullptr && entry->IsSynchroSelected() && entry->IsShown())
            ++count;
    }
    return count;
}

int CMainWnd::LoadSynchroLight() {
    const Json::Value profile = ReadLightProfile();
    if (profile.isNull()) {
        ui::ShowMsgWnd(m_hWnd, u"", u"message_text_9", m_nDpi, 1, ui::MSGWND_CONFIRM_CANCEL);
        return 0;
    }
    const lighting::SynchroSetting setting = lighting::ReadSynchroSetting(profile);
    lighting::StoreLightInfo(
        lighting::g_SynchroLightInfo,
        lighting::ClampLightInfo(setting.light, lighting::LightDevice::kSynchro));
    for (int row = 0; row < kBuiltInRows; ++row)
        SetBuiltInSynchro(row, setting.flags[static_cast<std::size_t>(row)]);
    for (int i = 0; i < DeviceOptionCount() && i < lighting::kSynchroRows; ++i) {
        if (ui::CDeviceOptionUI* entry = DeviceOptionAt(i))
            entry->SetSynchroSelected(setting.flags[static_cast<std::size_t>(i)]);
    }
    if (CountSynchroDevices() >= MIN_SYNCHRO_DEVICES) {
        ShowSynchroOn(true);
        SaveSynchroFlags();
    } else {
        ClearSynchroMarks();  // also saves
    }
    return 1;
}

void CMainWnd::WriteMousePageLight(ui::IDevicePage* page, bool joining,
                                   const lighting::LightInfoRecord& synchro) {
    auto* mouse = dynamic_cast<pages::CSorvanelMouseDevice*>(page);
    device::CHidReportChannel* channel = mouse != nullptr ? mouse->GetChannel() : nullptr;
    // Only a mouse linked through its receiver runs the light itself; a wired one gets frames.
    if (channel == nullptr || !channel->IsConnected() || channel->m_bWireless == 0)
        return;
    // The writes go to the selected game mode's slot of the mouse's memory, whether or not a
    // game mode is active.
    const int slot = m_nSelectedGm;
    if (slot < 0 || slot >= pages::kProfileSlotCount)
        return;
    lighting::LightInfoRecord light = synchro;
    win::BYTE mode = 0;
    if (joining) {
        const std::optional<win::BYTE> synchroMode = lighting::SynchroMouseMode(synchro.byEffect);
        if (!synchroMode)
            return;
        mode = *synchroMode;
    } else {
        const pages::PageLightState own = mouse->GetLightState();
        mode = own.mode;
        light.byBrightness = own.brightness;
        light.bySpeed = own.speed;
        light.byMultiColor = own.multiColor;
        light.byRed = own.red;
        light.byGreen = own.green;
        light.byBlue = own.blue;
    }
    const auto writes = lighting::MouseLightWrites(slot, mode, light);
    // A write through the receiver may wait seconds: the page's worker runs them, in order.
    mouse->PostDeviceJob([channel, writes]() -> pages::CInterfaceMailbox::Step {
        if (!channel->IsLinkUp())
            return {};
        for (const lighting::SettingsByte& write : writes) {
            win::BYTE value = write.value;
            (void)channel->WriteSettings(&value, 1, write.address);
        }
        return {};
    });
}

void CMainWnd::SaveSynchroFlags() {
    Json::Value profile = ReadLightProfile();
    const lighting::LightInfoRecord synchro = lighting::LoadLightInfo(lighting::g_SynchroLightInfo);
    for (int i = 0; i < DeviceOptionCount() && i < lighting::kSynchroRows; ++i) {
        ui::CDeviceOptionUI* entry = DeviceOptionAt(i);
        if (entry == nullptr)
            continue;
        const bool chosen = entry->IsSynchroSelected();
        if (i < kBuiltInRows) {
            SetBuiltInSynchro(i, chosen);
        } else if (ui::IDevicePage* page = entry->GetDevicePage()) {
            if (device::CHidReportChannel* channel = page->GetChannel())
                channel->m_bSynchro = chosen ? 1 : 0;
            WriteMousePageLight(page, chosen, synchro);
        }
        if (!profile.isNull())
            lighting::WriteSynchroFlag(profile, i, chosen);
    }
    // A profile that cannot be read is never replaced by one holding only this node.
    if (!profile.isNull())
        m_JsonFile.WriteJson(ProfilePath().view(), profile);
}

void CMainWnd::OpenSynchroLightWnd() {
    if (m_nSynchroState == SYNCHRO_WND_OPEN)
        return;
    m_nSynchroState = SYNCHRO_WND_OPEN;
    Json::Value profile = ReadLightProfile();
    for (int i = 0; i < DeviceOptionCount(); ++i) {
        ui::CDeviceOptionUI* entry = DeviceOptionAt(i);
        if (entry == nullptr || !entry->IsShown())
            continue;
        entry->ShowSynchroOption(true);
        if (!profile.isNull())
            lighting::WriteSynchroFlag(profile, i, entry->IsSynchroSelected());
    }
    if (!profile.isNull())
        m_JsonFile.WriteJson(ProfilePath().view(), profile);
    if (m_pSynchroLightWnd != nullptr)
        return;
    // The dialog closed before this one has long lost its window.
    m_pClosedSynchroWnd.reset();
    auto dialog = std::make_unique<CSynchroLightWnd>();
    if (dialog->Create(m_hWnd, LanguageText(u"synchro_wnd_title_text").c_str(),
                       win::WS_POPUP | win::WS_VISIBLE, win::WS_EX_TOOLWINDOW, 0, 0,
                       kSynchroWndWidth, kSynchroWndHeight) == nullptr)
        return;
    dialog->SetSynchroData(profile, ProfilePath(), m_nDpi, m_hWnd);
    win::RECT own{};
    win::GetWindowRect(m_hWnd, &own);
    win::RECT size{};
    win::GetWindowRect(dialog->GetHWND(), &size);
    win::SetWindowPos(dialog->GetHWND(), nullptr, own.left + kSynchroWndLeft * m_nDpi / 96,
                      own.top + kSynchroWndTop * m_nDpi / 96, size.right - size.left,
                      size.bottom - size.top, win::SWP_NOZORDER | win::SWP_HIDEWINDOW);
    dialog->ShowWindow(true, true);
    m_pSynchroLightWnd = dialog.release();
}

void CMainWnd::CloseSynchroLightWnd() {
    if (m_pSynchroLightWnd == nullptr)
        return;
    // The dialog's click handler is still running: the object goes at the next open or with
    // this window, after its own window is gone.
    m_pClosedSynchroWnd.reset(m_pSynchroLightWnd);
    m_pSynchroLightWnd = nullptr;
    m_pClosedSynchroWnd->Close(1);
}

void CMainWnd::OnSynchroApply(win::WPARAM wParam, win::LPARAM) {
    // A second apply while the confirmation box is up does nothing.
    if (m_bSynchroApplyBusy)
        return;
    BusyFlag busy(m_bSynchroApplyBusy);
    m_nSynchroState = SYNCHRO_WND_CLOSED;
    bool apply = wParam == 1;
    const lighting::SynchroSetting saved = lighting::ReadSynchroSetting(ReadLightProfile());
    if (apply) {
        const int count = CountSynchroDevices();
        if (count < MIN_SYNCHRO_DEVICES) {
            const bool confirmed = ui::ShowMsgWnd(m_hWnd, u"", u"message_text_20", m_nDpi, 1,
                                                  ui::MSGWND_CONFIRM_CANCEL) == 1;
            if (!confirmed)
                return;
            // One device: the dialog is discarded. None: the setting is stored, lighting off.
            if (count == 1)
                apply = false;
            else
                ShowSynchroOn(false);
        } else {
            ShowSynchroOn(true);
        }
    }
    for (int i = 0; i < DeviceOptionCount(); ++i) {
        ui::CDeviceOptionUI* entry = DeviceOptionAt(i);
        if (entry == nullptr)
            continue;
        if (!apply && i < lighting::kSynchroRows)
            entry->SetSynchroSelected(saved.flags[static_cast<std::size_t>(i)]);
        entry->ShowSynchroOption(false);
    }
    if (m_pSynchroLightWnd != nullptr) {
        if (apply) {
            m_pSynchroLightWnd->StoreSynchroLight();
            SaveSynchroFlags();
        }
        CloseSynchroLightWnd();
    }
    if (apply)
        LoadSynchroLight();
}

}  // namespace app
