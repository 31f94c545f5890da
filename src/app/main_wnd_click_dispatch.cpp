// The main window's answer to a click on one of its controls, in four stages (caption and tool
// buttons; families of like controls by name prefix; single buttons; restore, repeat-reset and
// the editor buttons), and the small notification handlers: the live DPI while a slider is dragged
// and the refit after a display change.
#include <string>
#include <string_view>

#include "app/control_names.h"
#include "app/main_wnd.h"
#include "app/main_wnd_message_ids.h"
#include "app/main_wnd_timers.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "platform/dui/controls/progress.h"
#include "platform/dui/layouts.h"
#include "platform/dui/paint_manager.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "profile/json_file.h"
#include "profile/profile_document.h"
#include "profile/text_conversion.h"
#include "ui/dialog_dpi.h"
#include "ui/msg_wnd.h"
#include "ui/skin_frame.h"
#include "ui/user_data_folder.h"
#include "ui/wp_button.h"

namespace app {
namespace {

// The profile document's nodes of the built-in devices.
constexpr int kKeyboardNode = 0;
constexpr int kMouseNode = 1;

// Setting-changed codes (category << 16 | item) sent after an editor closed.
constexpr win::WPARAM kKeyboardKeysChanged = 3 << 16 | 2;
constexpr win::WPARAM kMouseKeysChanged = 3 << 16 | 1;
constexpr win::WPARAM kMouseLightChanged = 5 << 16 | 1;

// Positions in kCaptionButtonNames.
enum CaptionButton {
    kMaxButton = 1,
    kRestoreButton = 2,
    kMinButton = 3,
    kSkinButton = 4,
    kGameModeButton = 5,
    kCloudButton = 6,
    kSmartEyesButton = 7,
    kSetButton = 8,
};

// The key and light buttons of the built-in keyboard, hub and mouse open the device settings
// window on one key or zone of the current profile.
enum class KeyButtonEditor { kKeyboardKeys, kHubLight, kMouseLight, kMouseKeys };

struct KeyButtonFamily {
    const char16_t* prefix;
    KeyButtonEditor editor;
    int zones;
    bool onlyIndexZone;  // the zone selection holds the clicked zone alone
    int pageFlags;
    int deviceKind;
};

constexpr KeyButtonFamily kKeyButtonFamilies[] = {
    {u"velmokb_key_", KeyButtonEditor::kKeyboardKeys, 126, false, kDeviceSetKeys,
     device::DEVTYPE_KEYBOARD},
    {u"velmohub_key_", KeyButtonEditor::kHubLight, 12, true, kDeviceSetLighting,
     device::DEVTYPE_HUB},
    {u"velmoms_dkey_", KeyButtonEditor::kMouseLight, 26, false, kDeviceSetLighting,
     device::DEVTYPE_MOUSE},
    {u"velmoms_key_", KeyButtonEditor::kMouseKeys, 26, false, kDeviceSetKeys,
     device::DEVTYPE_MOUSE},
};

}  // namespace

class ClickDispatch {
  public:
    static void Click(CMainWnd& w, dui::CControlUI* sender) {
        const dui::CDuiString name = sender->GetName();
        if (CaptionOrTool(w, sender, name))
            return;
        std::u16string prefix;
        int index = 0;
        if (profile::SplitNameIndex(name.view(), prefix, index) &&
            Family(w, sender, name, prefix, index))
            return;
        Single(w, sender, name);
        RestoreOrRepeat(w, name);
    }

    static void MoveValue(CMainWnd& w, dui::CControlUI* sender) {
        std::u16string prefix;
        int index = 0;
        if (!profile::SplitNameIndex(sender->GetName().view(), prefix, index))
            return;
        if (Is(prefix, u"velmo_DPI_slider_")) {
            const auto* slider = dynamic_cast<const dui::CProgressUI*>(sender);
            dui::CControlUI* edit =
                w.m_pm.FindControl(dui::FormatString(u"velmo_DPI_edit_%d", index));
            if (slider != nullptr && edit != nullptr)
                edit->SetText(dui::FormatString(u"%d", slider->GetValue()));
        } else if (Is(prefix, u"DPI_slider_")) {
            if (auto* page = dynamic_cast<pages::CSorvanelMouseDevice*>(w.GetSelectedDevicePage()))
                page->SetDpiValue(index, page->GetDpiSliderValue(index));
        }
    }

  private:
    // Hides the window; the program runs on in the tray. Without a tray icon a hidden window
    // could be reached again only by starting a second copy and the program could not be ended,
    // so it is minimised instead. True when it was hidden.
    static bool HideToTray(CMainWnd& w) {
        if (!w.IsTrayIconShown()) {
            win::SendMessage(w.m_hWnd, win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
            return false;
        }
        win::ShowWindow(w.m_hWnd, win::SW_HIDE);
        return true;
    }

    // Stage A; true when the click ends here.
    static bool CaptionOrTool(CMainWnd& w, dui::CControlUI* sender, const dui::CDuiString& name) {
        if (Is(name.view(), u"closebtn")) {
            // Without a tray to go on in, the program ends as the tray menu's Exit ends it.
            if (!w.IsTrayIconShown()) {
                w.Close();
                return true;
            }
            w.CloseChildWindows();
            HideToTray(w);
            for (pages::CSorvanelMouseDevice* page : w.m_Binding.MousePages())
                page->SetWindowHidden(1);
            return true;
        }
        if (Is(name.view(), u"nodevice_ok_btn")) {
            HideToTray(w);
            return false;
        }
        if (Is(name.view(), u"velmoms_dkey_test_0"))
            return false;
        const auto button = [&](CaptionButton which) {
            return sender == w.m_pCaptionButtons[which];
        };
        if (button(kMinButton) || button(kMaxButton) || button(kRestoreButton)) {
            const win::WPARAM command = button(kMinButton)   ? win::SC_MINIMIZE
                                        : button(kMaxButton) ? win::SC_MAXIMIZE
                                                             : win::SC_RESTORE;
            win::SendMessage(w.m_hWnd, win::WM_SYSCOMMAND, command, 0);
            return true;
        }
        if (button(kSkinButton))
            new ui::CSkinFrame(w.m_hWnd, sender);  // owns itself
        else if (button(kGameModeButton))
            w.ShowGameModeOverview();
        else if (button(kCloudButton))
            w.OpenCloudWnd();
        else if (button(kSmartEyesButton))
            w.OpenSmartEyesWnd();
        else if (button(kSetButton))
            w.OpenSetWnd(0);
        return false;
    }

    // Stage B; true when the click ends here.
    static bool Family(CMainWnd& w, dui::CControlUI* sender, const dui::CDuiString& name,
                       std::u16string_view prefix, int index) {
        for (const KeyButtonFamily& family : kKeyButtonFamilies) {
            if (Is(prefix, family.prefix)) {
                RunKeyButtonEditor(w, family, index);
                return true;
            }
        }
        if (Is(prefix, u"DPI_TEST_BUTTON_")) {
            if (ui::IsAcceptedDpi(index)) {
                dui::CPaintManagerUI::SetAllDPI(index);
                w.m_nDpi = index;
            }
        } else if (Is(prefix, u"key_")) {
            w.OpenPageKeyEditor(index);
        } else if (Is(prefix, u"light_")) {
            // The tool tip, not the user data, marks the logo LED.
            if (w.m_bLightControl != 0 && sender->GetToolTip() == u"logo")
                w.OpenPageLogoEditor();
        } else if (Is(prefix, u"velmo_gm_button_")) {
            w.OpenGameModePage(name, index);
        }
        return false;
    }

    // Stage C.
    static void Single(CMainWnd& w, dui::CControlUI* sender, const dui::CDuiString& name) {
        if (Is(name.view(), u"velmo_gm_special")) {
            if (auto* bar = dynamic_cast<dui::CTabLayoutUI*>(w.m_pm.FindControl(u"velmo_bar")))
                bar->SelectItem(1);
            w.m_strProfileName = sender->GetUserData();
            if (const auto* button = dynamic_cast<const ui::CWPButton*>(sender))
                w.m_dwGameModeColor = button->GetGameModeColor();
            w.m_bSpecialGmSelected = 1;
            w.m_bGameModeActive = 1;
            w.m_nHardwareGmIndex = -1;
            if (dui::CControlUI* gameModes = w.m_pCaptionButtons[kGameModeButton])
                gameModes->SetVisible(true);
            w.RefreshDevicePages();
        } else if (Is(name.view(), u"tongbu_btn")) {
            w.OpenSynchroLightWnd();
        } else if (Is(name.view(), u"dpi_btn")) {
            const int dpi = profile::LeadingInt(sender->GetUserData().view());
            if (ui::IsAcceptedDpi(dpi))
                w.m_pm.SetDPI(dpi);
        }
    }

    // Stage D.
    static void RestoreOrRepeat(CMainWnd& w, const dui::CDuiString& name) {
        if (Is(name.view(), u"velmo_mouse_correct_btn")) {
            w.OpenMouseCorrectWnd();
        } else if (Is(name.view(), u"velmo_mouse_default_btn")) {
            w.RestoreMouseDefaults();
        } else if (Is(name.view(), u"default_btn")) {
            w.RestoreDefaults();
        } else if (Is(name.view(), u"velmo_keyboard_default_btn")) {
            w.RestoreKeyboardDefaults();
        } else if (Is(name.view(), u"velmo_kb_Reset_Repeat_btn")) {
            if (dui::CControlUI* field = w.m_pm.FindControl(u"velmo_kb_Repeat_input"))
                field->SetText(u"");
        } else if (Is(name.view(), u"reset_repeat_btn")) {
            pages::CSorvanelUSBDevice* page = w.GetSelectedDevicePage();
            if (page != nullptr && page->GetDeviceType() == device::DEVTYPE_KEYBOARD) {
                if (auto* keyboard = dynamic_cast<pages::CSorvanelKeyboardDevice*>(page))
                    keyboard->ClearRepeatInput();
            }
        } else if (Is(name.view(), u"hs_all_default_btn")) {
            w.RestoreHeadsetDefaults();
        } else if (Is(name.view(), u"gm_manage_btn")) {
            w.OpenGameModeListEditor();
        } else {
            w.OpenLightingByClick(name.view());
        }
    }

    static void RunKeyButtonEditor(CMainWnd& w, const KeyButtonFamily& family, int index) {
        // The index names a zone: one outside the device's zones would be written past the
        // selection, so the click is refused.
        if (index < 0 || index >= family.zones)
            return;
        if (family.editor == KeyButtonEditor::kMouseLight &&
            (w.m_MouseChannel.m_bSynchro != 0 || w.m_ReceiverChannel.m_bSynchro != 0))
            return;
        const dui::CDuiString path = ui::GetUserDataFolder() + w.m_strProfileName + u".json";
        const profile::CJsonFile file;
        const Json::Value document = file.ReadJson(path.view());
        if (document.isNull())
            return;
        if (family.editor == KeyButtonEditor::kMouseKeys &&
            !w.CheckLeftClickKept(profile::ProfileDeviceNode(document, kMouseNode), index)) {
            ui::ShowMsgWnd(w.m_hWnd, u"", u"message_text_6", w.m_nDpi, 1, ui::MSGWND_CONFIRM);
            return;
        }

        DeviceSetTarget target;
        target.zones.assign(static_cast<std::size_t>(family.zones), family.onlyIndexZone ? 0 : 1);
        if (family.onlyIndexZone)
            target.zones[static_cast<std::size_t>(index)] = 1;
        target.pageFlags = family.pageFlags;
        target.document = &document;
        target.path = path;
        target.keyIndex = index;
        target.deviceKind = family.deviceKind;
        target.dpi = w.m_nDpi;
        const DeviceSetOutcome outcome = w.RunDeviceSetWnd(target);

        switch (family.editor) {
            case KeyButtonEditor::kKeyboardKeys:
                AfterKeyboardKeys(w, file, path, outcome);
                break;
            case KeyButtonEditor::kHubLight:
                if (outcome.result == 1)
                    w.LoadHubLightSettings();
                break;
            case KeyButtonEditor::kMouseLight:
                if (outcome.result == 1) {
                    w.LoadMouseLightSettings();
                    if (w.IsGameModeActive())
                        win::SetTimer(w.m_hWnd, MOUSE_SETTINGS_TIMER_ID, kMouseSettingsTimerMs,
                                      nullptr);
                    w.FillKeyInfoList(0);
                    win::SendMessage(w.m_hWnd, UWM_SETTING_CHANGED_MSG, kMouseLightChanged, 0);
                }
                break;
            case KeyButtonEditor::kMouseKeys:
                AfterMouseKeys(w, file, path, outcome);
                break;
        }
    }

    static void AfterKeyboardKeys(CMainWnd& w, const profile::CJsonFile& file,
                                  const dui::CDuiString& path, const DeviceSetOutcome& outcome) {
        const Json::Value document = file.ReadJson(path.view());
        if (document.isNull())
            return;
        const bool changed = outcome.result == 1 || outcome.profileChanged;
        if (changed) {
            w.LoadKeyboardLightSettings();
            UploadChangedProfiles(w, outcome, &CMainWnd::UploadKeyboardProfiles);
        }
        w.LoadKeyboardSettings(profile::ProfileDeviceNode(document, kKeyboardNode));
        w.ShowKeyboardSettings();
        w.LoadMacroNames();
        w.RefreshKeyboardKeyTips(0);
        if (changed)
            win::SendMessage(w.m_hWnd, UWM_SETTING_CHANGED_MSG, kKeyboardKeysChanged, 0);
    }

    static void AfterMouseKeys(CMainWnd& w, const profile::CJsonFile& file,
                               const dui::CDuiString& path, const DeviceSetOutcome& outcome) {
        const Json::Value document = file.ReadJson(path.view());
        if (document.isNull())
            return;
        if (outcome.result == 1 || outcome.profileChanged) {
            UploadChangedProfiles(w, outcome, &CMainWnd::UploadMouseProfiles);
            if (!outcome.profileChanged && w.IsGameModeActive())
                win::SendMessage(w.m_hWnd, UWM_SETTING_CHANGED_MSG, kMouseKeysChanged, 0);
        }
        w.LoadMouseSettings(profile::ProfileDeviceNode(document, kMouseNode));
        w.ShowMouseSettings();
        w.LoadMacroNames();
        w.FillKeyInfoList(0);
    }

    // A deleted macro renumbered the macro references of every profile: every hardware slot of
    // the device is written again. Otherwise only the active game mode's slot, when it has one.
    static void UploadChangedProfiles(CMainWnd& w, const DeviceSetOutcome& outcome,
                                      void (CMainWnd::*upload)(int, int)) {
        if (outcome.profileChanged) {
            (w.*upload)(0, 1);
            return;
        }
        if (!w.IsGameModeActive())
            return;
        const int slot = w.GetGameModeSlot();
        if (slot != -1)
            (w.*upload)(slot, 0);
    }
};

void CMainWnd::OnControlClick(dui::TNotifyUI& msg) {
    if (msg.pSender != nullptr)
        ClickDispatch::Click(*this, msg.pSender);
}

void CMainWnd::OnMoveValueChanged(dui::TNotifyUI& msg) {
    if (msg.pSender != nullptr)
        ClickDispatch::MoveValue(*this, msg.pSender);
}

void CMainWnd::OnWindowSize(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr || !(msg.pSender->GetName() == u"root") || m_bDisplayChanged == 0)
        return;
    // One refit per display change: the size notification or the fit timer, whichever is first.
    m_bDisplayChanged = 0;
    win::KillTimer(m_hWnd, FIT_WINDOW_TIMER_ID);
    FitWindowToMonitor();
}

void CMainWnd::OnItemSelect(dui::TNotifyUI& msg) {
    (void)msg;
}

void CMainWnd::OnColorChanged(dui::TNotifyUI& msg) {
    (void)msg;
}

}  // namespace app
