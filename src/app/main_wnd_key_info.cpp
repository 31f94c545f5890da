// What the built-in devices' keys are assigned, shown on the main window: the mouse tab's key
// list with the mouse picture's tips and its logo tip, and the keyboard tab's 126 key tips with
// their changed-key markers. Interface thread.
#include <algorithm>
#include <string>

#include "app/control_names.h"
#include "app/main_wnd.h"
#include "lighting/light_settings.h"
#include "pages/assignment_namer.h"
#include "pages/key_code_table.h"
#include "pages/key_info_list.h"
#include "pages/key_name_table.h"
#include "platform/dui/resource_manager.h"
#include "profile/key_code.h"
#include "profile/light_library.h"
#include "ui/device_key_button.h"
#include "ui/user_data_folder.h"

namespace app {

namespace {

constexpr const char16_t* kKeyInfoListName = u"SetKeyinfoTitle_list";
constexpr const char16_t* kMouseLogoName = u"velmoms_dkey_18";
// The mouse tab's list is narrower than a page's.
constexpr pages::KeyInfoRowWidths kKeyInfoWidths{90, 110};
constexpr int kMouseBuiltinLights = 9;
constexpr int kMouseLightLibraryIndex = 1;

// Rows the list shows: the keys every built-in mouse has.
bool IsShownKeyRow(int key) {
    return key <= 4 || key == 7;
}

// Macro names and key combinations are shown as they stand; other names are language keys.
bool IsLiteralName(win::DWORD code) {
    const win::BYTE type = profile::KeyCodeType(code);
    return type == profile::KEYTYPE_MACRO || type == profile::KEYTYPE_MACRO_REPEAT ||
           (type == 0x20 && profile::KeyCodeP1(code) != 0 && profile::KeyCodeP2(code) != 0);
}

}  // namespace

std::u16string CMainWnd::LanguageText(std::u16string_view key) const {
    return dui::CResourceManager::GetInstance()->GetText(std::u16string(key).c_str()).str();
}

void CMainWnd::FillKeyInfoList(int profile) {
    if (auto* list = dynamic_cast<dui::CListUI*>(m_pm.FindControl(kKeyInfoListName)))
        list->RemoveAll();
    // The window keeps the assignments of the profile it shows.
    if (profile == 0) {
        const pages::LanguageText text = [this](std::u16string_view key) {
            return LanguageText(key);
        };
        for (int k = 0; k < pages::kBuiltinMouseButtons; ++k) {
            const win::DWORD code = m_msKeyAssignments[static_cast<std::size_t>(k)];
            const std::optional<std::u16string> name =
                pages::NameAssignment(code, m_vecMacroNames, text, pages::AssignmentNaming::kMouse);
            if (name)
                SetMouseKeyInfo(k, dui::CDuiString(name->c_str()), code);
        }
    }
    SetMouseLogoTip();
}

void CMainWnd::SetMouseKeyInfo(int key, const dui::CDuiString& name, win::DWORD code) {
    if (key < 0 || key >= pages::kBuiltinMouseButtons)
        return;
    dui::CControlUI* picture = m_pm.FindControl(Numbered(u"velmoms_key_", key).c_str());
    if (picture == nullptr)
        return;
    const dui::CDuiString title(
        LanguageText(pages::kMouseKeyNames[static_cast<std::size_t>(key)]).c_str());
    const dui::CDuiString tip =
        IsLiteralName(code) ? name : dui::CDuiString(LanguageText(name.view()).c_str());
    picture->SetUserToolTitle(title);
    picture->SetUserToolText(tip);
    auto* list = dynamic_cast<dui::CListUI*>(m_pm.FindControl(kKeyInfoListName));
    if (list == nullptr)
        return;
    if (dui::CContainerUI* row = pages::SetKeyInfoRow(*list, key, title, tip, kKeyInfoWidths))
        row->SetVisible(IsShownKeyRow(key));
}

void CMainWnd::SetMouseLogoTip() {
    dui::CControlUI* logo = m_pm.FindControl(kMouseLogoName);
    if (logo == nullptr)
        return;
    std::u16string tip = LanguageText(u"Light_Set") + u"\n" + LanguageText(u"Overall_Light_Set");
    const int mode = lighting::LoadLightInfo(lighting::g_msLightInfo).byEffect;
    if (mode >= kMouseBuiltinLights) {
        const Json::Value library =
            m_JsonFile.ReadJson((ui::GetUserDataFolder() + u"velmo_light.config").view());
        const std::vector<profile::LightLibraryEntry> custom =
            profile::ParseLightLibrary(library, kMouseLightLibraryIndex);
        const auto index = static_cast<std::size_t>(mode - kMouseBuiltinLights);
        if (index < custom.size())
            tip += dui::CDuiString::FromUtf8(custom[index].strName).str();
    } else if (static_cast<std::size_t>(mode) < m_vecMouseLightNames.size()) {
        tip += LanguageText(m_vecMouseLightNames[static_cast<std::size_t>(mode)].view());
    }
    logo->SetUserToolTitle(u"Logo");
    logo->SetUserToolText(tip.c_str());
}

void CMainWnd::SetKeyboardKeyTip(int key, const dui::CDuiString& name) {
    if (key < 0 || key >= pages::kBuiltinKeyboardKeys)
        return;
    auto* button = dynamic_cast<ui::CDeviceKeyButtonUI*>(
        m_pm.FindControl(Numbered(u"velmokb_key_", key).c_str()));
    if (button == nullptr)
        return;
    const win::DWORD own = pages::g_KeyCodeTable[static_cast<std::size_t>(key)];
    const auto row = std::find_if(pages::g_KeyNameTable.begin(), pages::g_KeyNameTable.end(),
                                  [own](const pages::KeyNameRow& r) { return r.dwCode == own; });
    const dui::CDuiString defaultName(row != pages::g_KeyNameTable.end() ? row->pszName : u"");
    button->SetKeyDefault(defaultName.CompareNoCase(name) == 0);
    button->SetUserToolTitle(LanguageText(defaultName.view()).c_str());
    const win::DWORD code = m_kbKeyAssignments[static_cast<std::size_t>(key)];
    button->SetUserToolText(
        IsLiteralName(code) ? name : dui::CDuiString(LanguageText(name.view()).c_str()));
}

void CMainWnd::RefreshKeyboardKeyTips(int profile) {
    // The window keeps the assignments of the profile it shows.
    if (profile != 0)
        return;
    // Names stay language keys, which the default marker compares with the key's own; macro
    // names and combinations come as they are shown.
    const pages::LanguageText asKey = [](std::u16string_view key) { return std::u16string(key); };
    const pages::LanguageText text = [this](std::u16string_view key) { return LanguageText(key); };
    for (int k = 0; k < pages::kBuiltinKeyboardKeys; ++k) {
        const win::DWORD code = m_kbKeyAssignments[static_cast<std::size_t>(k)];
        const std::optional<std::u16string> name =
            pages::NameAssignment(code, m_vecMacroNames, IsLiteralName(code) ? text : asKey);
        if (name)
            SetKeyboardKeyTip(k, dui::CDuiString(name->c_str()));
    }
}

}  // namespace app
