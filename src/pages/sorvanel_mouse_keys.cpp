// The mouse page's key names: key tips, the key list "device_setkeyinfo_list" and the logo tip
// (interface thread).
#include <array>

#include "pages/assignment_namer.h"
#include "pages/key_info_list.h"
#include "pages/sorvanel_mouse_device.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/controls/list_elements.h"
#include "platform/dui/label.h"
#include "profile/key_code.h"
#include "ui/device_key_button.h"

namespace pages {
namespace {

// Turns the stored key assignments into readable names and shows them on the mouse's buttons and
// in the key list. RefreshKeyList names each assignment and passes it to SetKeyTip, which fills
// the button's tip and the matching row, and it ends with the logo's light tip. The macro and
// light names come from lists, so LoadNameLists has to run first, as RefreshOptionUI does.
constexpr std::size_t kGameModeKey = 8;

bool IsPageMouse(win::WORD product) {
    return product == 0x1184 || product == 0x1251 || product == 0x1172;
}

}  // namespace

void CSorvanelMouseDevice::LoadNameLists() {
    LoadMacroNames();
    LoadLightNameLists(m_Profile.GetDeviceIndex());
}

void CSorvanelMouseDevice::RefreshKeyList() {
    if (auto* list = FindPageControl<dui::CListUI>(u"device_setkeyinfo_list"))
        list->RemoveAll();
    const LanguageText text = [this](std::u16string_view key) { return LanguageTextOf(key); };
    const std::vector<profile::KeyAssignmentEntry> keys = m_vecKeyAssignments;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const profile::KeyAssignmentEntry& key = keys[k];
        const std::optional<std::u16string> name =
            NameAssignment(profile::MakeKeyCode(key.byType, key.byP1, key.byP2), m_vecMacroNames,
                           text, AssignmentNaming::kMouse);
        // An assignment without a name is skipped: the list was emptied above, so it gets no row
        // here, and its button keeps the tip it had.
        if (name)
            SetKeyTip(static_cast<int>(k), CDuiString(name->c_str()));
    }
    RefreshLogoTip();
}

void CSorvanelMouseDevice::SetKeyTip(int keyIndex, const CDuiString& text) {
    // The index must fit both the buttons and the name table; further assignments are ignored.
    if (keyIndex < 0 || static_cast<std::size_t>(keyIndex) >= m_vecKeyButtons.size() ||
        static_cast<std::size_t>(keyIndex) >= kMouseKeyNames.size())
        return;
    ui::CDeviceKeyButtonUI* button = m_vecKeyButtons[static_cast<std::size_t>(keyIndex)];
    if (button == nullptr)
        return;
    const CDuiString title(
        LanguageTextOf(kMouseKeyNames[static_cast<std::size_t>(keyIndex)]).c_str());
    // The tip differs from the given text only for key 8 on the three products, and only when its
    // assignment name equals the key's own title.
    CDuiString tip = text;
    // The game-mode key keeps its function: it names the game mode it stands for.
    if (static_cast<std::size_t>(keyIndex) == kGameModeKey && IsPageMouse(ProductId()) &&
        text.CompareNoCase(title) == 0)
        tip = m_strGameModeName;
    button->SetUserToolTitle(title);
    button->SetUserToolText(tip);

    auto* list = FindPageControl<dui::CListUI>(u"device_setkeyinfo_list");
    if (list == nullptr)
        return;
    dui::CContainerUI* row = SetKeyInfoRow(*list, keyIndex, title, tip);
    if (row == nullptr)
        return;
    // The row follows its button, so a key hidden on the page is hidden in the list too.
    row->SetVisible(button->IsVisible());
}

void CSorvanelMouseDevice::RefreshLogoTip() {
    if (m_pLogoButton == nullptr)
        return;
    const CDuiString lightSet(LanguageTextOf(u"Light_Set").c_str());
    CDuiString title = u"Logo";
    CDuiString tip;
    // On these two products the light text is the title; elsewhere the title stays "Logo" and the
    // light text becomes the tip's first line.
    if (ProductId() == 0x1184 || ProductId() == 0x1251)
        title = lightSet;
    else
        tip = lightSet + u"\n";
    tip += CDuiString(LanguageTextOf(u"Overall_Light_Set").c_str());
    const std::size_t mode = m_CurrentRecord.light.byEffect;
    constexpr std::size_t kBuiltinModes = profile::kMouseBuiltinEffectCount;
    // Effect numbers run through the built-in effects first and then the custom ones. With 20
    // built-ins, for example, effect 22 is custom name 2. A number beyond either list adds no
    // name.
    if (mode >= kBuiltinModes) {
        if (mode - kBuiltinModes < m_vecCustomLightNames.size())
            tip += m_vecCustomLightNames[mode - kBuiltinModes];
    } else if (mode < m_vecDefaultLightNames.size()) {
        tip += CDuiString(LanguageTextOf(m_vecDefaultLightNames[mode].view()).c_str());
    }
    m_pLogoButton->SetUserToolTitle(title);
    m_pLogoButton->SetUserToolText(tip);
}

}  // namespace pages
