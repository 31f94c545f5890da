// What the device pages do after a device reported its current profile: the page's profile file
// is loaded anew and, while the profile stayed the same, what the device itself holds (its light,
// its settings) is kept in it; and the pages' input settings go to the desktop.
#include <algorithm>

#include "gamemode/game_modes.h"
#include "lighting/page_light_engine.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"

namespace gamemode {

namespace {

// A page without a light engine has no light of its own to keep.
void StoreDeviceLight(const pages::CSorvanelUSBDevice& page, profile::CBasicProfiledata& data) {
    if (const lighting::PageLightEngine* light = page.GetLightEngine())
        data.SetLightInfo(light->GetSetting());
}

void StoreDeviceState(pages::CSorvanelKeyboardDevice& page) {
    StoreDeviceLight(page, page.GetProfile());
    page.GetProfile().SetSystemStages(page.GetSystemStages());
}

void StoreDeviceState(pages::CSorvanelMouseDevice& page) {
    page.GetProfile().SetActiveDPIStage(page.GetLastRecord()[12]);
    StoreDeviceLight(page, page.GetProfile());
}

void StoreDeviceState(pages::CSorvanelMousePadDevice& page) {
    StoreDeviceLight(page, page.GetProfile());
}

// The node is read from the file first, so what another window saved meanwhile stays; only what
// the device reported goes over it.
template <typename Page>
void FollowPage(Page& page, const dui::CDuiString& profileName, bool changed) {
    page.SetProfileName(profileName.GetData());
    if (page.IsDeviceDataRead() == 0)
        return;
    page.UpdateProfilePaths();
    (void)page.GetProfile().LoadDeviceNode(page.GetProfile().GetProfilePath());
    if (!changed && !profileName.IsEmpty()) {
        StoreDeviceState(page);
        page.SaveProfile();
    }
    page.RefreshOptionUI();
    page.SetDeviceDataRead(0);
}

}  // namespace

void CGameModes::FollowDeviceProfile(bool changed) {
    for (pages::CSorvanelKeyboardDevice* page : m_host.GetKeyboardPages())
        FollowPage(*page, PageProfileName(*page), changed);
    for (pages::CSorvanelMouseDevice* page : m_host.GetMousePages()) {
        FollowPage(*page, PageProfileName(*page), changed);
        if (changed) {
            page->SetProfileColorShown(1);
            page->StartProfileColorTimer();
        }
    }
    for (pages::CSorvanelMousePadDevice* page : m_host.GetMousePadPages())
        FollowPage(*page, PageProfileName(*page), changed);
    GiveMousePagesTheGameModeName();
}

void CGameModes::CopyInputSettingsToSystem() {
    const auto copy = [this](pages::CSorvanelUSBDevice* page) {
        if (page->GetChannel()->IsConnected())
            m_host.ApplyPageSystemSettings(*page);
    };
    std::ranges::for_each(m_host.GetKeyboardPages(), copy);
    std::ranges::for_each(m_host.GetMousePages(), copy);
}

void CGameModes::ShowBuiltinRepeatControls(bool stored) {
    dui::CPaintManagerUI& pm = m_host.GameModeManager();
    if (dui::CControlUI* field = pm.FindControl(u"velmo_kb_Repeat_input")) {
        field->SetText(u"");
        field->SetEnabled(stored);
    }
    // The button keeps its label; only the test field is emptied.
    if (dui::CControlUI* reset = pm.FindControl(u"velmo_kb_Reset_Repeat_btn"))
        reset->SetEnabled(stored);
}

}  // namespace gamemode
