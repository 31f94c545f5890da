// The game-mode bars and the highlighted selection.
#include <algorithm>

#include "gamemode/bar_layout.h"
#include "gamemode/game_mode_list_store.h"
#include "gamemode/game_modes.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"
#include "platform/dui/container.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "platform/win/trace.h"
#include "platform/win/window.h"
#include "profile/data_files.h"
#include "profile/game_mode_lists.h"
#include "profile/json_value_access.h"
#include "profile/text_conversion.h"
#include "ui/user_data_folder.h"
#include "ui/wp_button.h"

namespace gamemode {

namespace {

using dui::CDuiString;

// Rebuilds the hardware and software game-mode bars from the stored list and moves the highlight
// between hardware tiles. BuildGameModeBar reads the list into m_state, creates the tiles, and
// then asks the host to select, refresh the device pages and upload profiles. SelectGameModeButton
// finds the tiles again by the names given during the build and copies the chosen tile's identity
// and colour into m_state. The tiles therefore carry data as well as looks, and they must exist
// and be named before a selection is made.
constexpr int kTileWidth = 222;
constexpr int kTilePadding = 13;
constexpr int kSoftwareRowHeight = 322;
constexpr int kPageOptionWidth = 16;
constexpr int kPageOptionGap = 10;
constexpr win::DWORD kSpecialLedColor = 0xFF0099FF;

// Packs as opaque ARGB: red 0x12, green 0x34 and blue 0x56 give 0xFF123456. The cast to DWORD
// comes before the shift so that red is shifted as an unsigned value.
win::DWORD PackColor(const profile::GameModeInfo& info) {
    return 0xFF000000u | static_cast<win::DWORD>(info.byRed) << 16 |
           static_cast<win::DWORD>(info.byGreen) << 8 | info.byBlue;
}

// Building and selecting both go through this name, so the index must be the game mode's position
// in the whole list, hardware entries first.
CDuiString ButtonName(int index) {
    return dui::FormatString(u"%s%d", kGameModeButtonPrefix, index);
}

// A new tile, already in `parent`, styled as the bars' tiles are.
ui::CWPButton* NewTile(dui::CContainerUI& parent, int height) {
    // The tile joins its parent before the style attribute is set, because styles are looked up in
    // the window the parent belongs to.
    auto* tile = new ui::CWPButton;
    parent.Add(tile);
    if (height > 0)
        tile->SetFixedHeight(height);
    tile->SetFixedWidth(kTileWidth);
    tile->SetAttribute(u"style", u"gm_btn_style");
    win::UINT style = tile->GetTextStyle();
    // The centring, bottom and single-line flags are cleared first, since word breaking has no
    // effect on text drawn as a single line.
    style &=
        ~(dui::DT_CENTER | dui::DT_RIGHT | dui::DT_VCENTER | dui::DT_BOTTOM | dui::DT_SINGLELINE);
    tile->SetTextStyle(style | dui::DT_WORDBREAK | dui::DT_END_ELLIPSIS);
    return tile;
}

// The uuid stored as user data is what SelectGameModeButton later takes as the profile name, so it
// must stay in step with the displayed name and colour.
void ShowGameMode(ui::CWPButton& tile, const profile::GameModeInfo& info, int index,
                  win::DWORD ledColor) {
    tile.SetButtonType(ui::WPBUTTON_GAME);
    tile.SetHandImage(CDuiString::FromUtf8(info.strImagePath));
    tile.SetLedColor(ledColor);
    tile.SetGameModeColor(PackColor(info));
    tile.SetGameModeName(CDuiString::FromUtf8(info.strGameMode));
    tile.SetName(ButtonName(index));
    tile.SetUserData(CDuiString::FromUtf8(info.strGameUuid));
}

// Gives null both when the control is missing and when it has another type, so callers need a
// single check.
template <typename T>
T* Find(dui::CPaintManagerUI& pm, const char16_t* name) {
    return dynamic_cast<T*>(pm.FindControl(name));
}

}  // namespace

dui::CDuiString CGameModes::UserFolder() {
    return ui::GetUserDataFolder();
}

void CGameModes::BuildGameModeBar() {
    dui::CPaintManagerUI& pm = m_host.GameModeManager();
    m_state.m_strGameModeListPath =
        UserFolder() + CDuiString(std::u16string(profile::kGameModeListFile));
    win::Trace("%s", "开始布局");
    m_state.m_jsonGameModeList = ReadGameModeList(m_JsonFile, m_state.m_strGameModeListPath.str());
    const profile::GameModeList list = profile::ParseGameModeList(m_state.m_jsonGameModeList);
    const int count = static_cast<int>(list.vecGameModes.size());
    m_state.m_nHardwareGmCount = list.nHardwareCount;
    m_state.m_nSelectedGm = list.nSelectIndex;
    // Only a hardware game mode can be selected after a build: with three of them, a stored index
    // of 3 or more falls back to 0.
    if (m_state.m_nSelectedGm >= m_state.m_nHardwareGmCount)
        m_state.m_nSelectedGm = 0;
    // The list holds the hardware game modes first, so whatever lies beyond their count is
    // software.
    const int soft = count - m_state.m_nHardwareGmCount;
    const int pages = SoftwarePageCount(soft);
    win::RECT rect{};
    win::GetWindowRect(m_host.GetMainWindow(), &rect);
    const int width = rect.right - rect.left;

    auto* pageBar = Find<dui::CHorizontalLayoutUI>(pm, u"velmo_gm_page_bar");
    if (pageBar != nullptr) {
        pageBar->RemoveAll();
        // Width of the option strip: three pages take 16 * 3 + 10 * 2 = 68. There is at least one
        // page, so the gap count never goes negative.
        const int used = kPageOptionWidth * pages + kPageOptionGap * (pages - 1);
        pageBar->SetInset({pm.GetDPIObj()->ScaleBack((width - used) / 2), 0, 0, 0});
        pageBar->SetChildPadding(kPageOptionGap);
        pageBar->SetChildAlign(dui::DT_RIGHT);
        pageBar->SetChildVAlign(dui::DT_VCENTER);
    }
    auto* softBar = Find<dui::CTabLayoutUI>(pm, u"velmo_gm_bar");
    if (softBar != nullptr)
        softBar->RemoveAll();
    win::Trace("%s", "开始布局1");

    auto* hardBar = Find<dui::CHorizontalLayoutUI>(pm, u"velmo_Hardware_gm_bar");
    // The two are cleared together because the map's keys are positions in the vector.
    m_state.m_vecGameList.clear();
    m_state.m_mapGameListToGm.clear();
    if (hardBar != nullptr) {
        hardBar->RemoveAll();
        hardBar->SetChildPadding(kTilePadding);
        // A plain control stands at each end of the bar, so tile k is child k + 1 of the
        // container.
        hardBar->Add(new dui::CControlUI);
        const auto kinds = HardwareBarTiles(m_state.m_nHardwareGmCount);
        for (int k = 0; k < kHardwareBarTiles; ++k) {
            ui::CWPButton* tile = NewTile(*hardBar, hardBar->GetFixedHeight());
            switch (kinds[static_cast<std::size_t>(k)]) {
                case TileKind::kGameMode: {
                    const profile::GameModeInfo& info =
                        list.vecGameModes[static_cast<std::size_t>(k)];
                    ShowGameMode(*tile, info, k, PackColor(info));
                    // Records hardware game modes that have a linked program. If modes 0 and 2
                    // have one, the vector gets two paths and the map holds 0 to 0 and 1 to 2,
                    // leading from a path's position back to its game mode.
                    if (!info.strAppPath.empty()) {
                        m_state.m_vecGameList.push_back(CDuiString::FromUtf8(info.strAppPath));
                        m_state
                            .m_mapGameListToGm[static_cast<int>(m_state.m_vecGameList.size() - 1)] =
                            k;
                    }
                    break;
                }
                case TileKind::kSpecial:
                    tile->SetButtonType(ui::WPBUTTON_SPECIAL);
                    tile->SetName(kSpecialButtonName);
                    tile->SetHandImage(u"gamemode/smart_eye_off_hand.png");
                    tile->SetGameModeName(u"特殊GM测试");
                    tile->SetLedColor(kSpecialLedColor);
                    tile->SetVisible(false);
                    break;
                case TileKind::kAdd:
                    tile->SetButtonType(ui::WPBUTTON_ADD);
                    tile->SetName(kHardwareAddName);
                    // Stays hidden until the device check further down decides whether another
                    // hardware game mode may be added.
                    tile->SetVisible(false);
                    break;
                case TileKind::kHidden:
                    tile->SetButtonType(ui::WPBUTTON_NONE);
                    break;
            }
        }
        hardBar->Add(new dui::CControlUI);
    }

    dui::COptionUI* firstOption = nullptr;
    const std::vector<SoftwareTile> tiles = SoftwareBarTiles(m_state.m_nHardwareGmCount, soft);
    // Runs on across rows and pages without a reset, which works because the tiles come in the
    // same page, row and column order as these loops.
    std::size_t next = 0;
    for (int p = 0; p < pages; ++p) {
        // Controls join their container before their style: a style is the window's.
        if (pageBar != nullptr) {
            auto* option = new dui::COptionUI;
            pageBar->Add(option);
            const CDuiString optionName = dui::FormatString(u"%s_%d", u"velmo_gm_page_option", p);
            option->SetName(optionName);
            option->SetUserData(optionName);
            option->SetGroup(u"velmo_gm_page_tabbar");
            option->BindTabLayoutName(u"velmo_gm_bar");
            option->BindTabIndex(p);
            option->SetAttribute(u"style", u"treenode_checkbox_style");
            if (firstOption == nullptr)
                firstOption = option;
        }
        // The page options above are still created when the tab layout is missing; just the pages
        // are skipped.
        if (softBar == nullptr)
            continue;

        auto* page = new dui::CVerticalLayoutUI;
        softBar->Add(page);
        page->SetName(dui::FormatString(u"%s_%d", u"velmo_gm_page_layout", p));
        page->SetFixedHeight(softBar->GetFixedHeight());
        page->SetFixedWidth(width);
        page->SetChildPadding(3);
        // The second row may lie below the window's edge.
        page->SetAttribute(u"vscrollbar", u"true");
        page->SetAttribute(u"vscrollbarstyle",
                           u"width=\"8\" showbuttons=\"false\" thumbcolor=\"#FF4A5160\"");
        for (int r = 0; r < 2; ++r) {
            auto* row = new dui::CHorizontalLayoutUI;
            page->Add(row);
            row->SetName(dui::FormatString(u"%s_%d_%d", u"velmo_gm_page_layout", p, r));
            row->SetFixedHeight(kSoftwareRowHeight);
            row->SetFixedWidth(width);
            row->SetChildPadding(kTilePadding);
            for (int c = 0; c < kSoftwareRowTiles && next < tiles.size(); ++c, ++next) {
                const SoftwareTile& spec = tiles[next];
                ui::CWPButton* tile = NewTile(*row, kSoftwareRowHeight);
                if (spec.kind == TileKind::kGameMode) {
                    const profile::GameModeInfo& info =
                        list.vecGameModes[static_cast<std::size_t>(spec.gameMode)];
                    // Software tiles pass 0 as the LED colour, while hardware tiles pass their
                    // game mode's own colour.
                    ShowGameMode(*tile, info, spec.gameMode, 0);
                } else if (spec.kind == TileKind::kAdd) {
                    tile->SetButtonType(ui::WPBUTTON_ADD);
                } else {
                    tile->SetButtonType(ui::WPBUTTON_NONE);
                }
            }
        }
    }
    if (firstOption != nullptr) {
        // Deselecting first makes the following selection a real change of state, even if the
        // option already counted as selected.
        firstOption->Selected(false);
        firstOption->Selected(true);
    }
    if (softBar != nullptr)
        softBar->SelectItem(0);

    // With a multi-profile device, the add tile shows while the hardware count is below the
    // maximum. Otherwise just the first hardware tile stays visible, without its LED colour, and
    // nothing can be added.
    if (m_host.IsMultiProfileDeviceBound()) {
        if (dui::CControlUI* add = pm.FindControl(kHardwareAddName))
            add->SetVisible(m_state.m_nHardwareGmCount < profile::kMaxHardwareGameModes);
    } else {
        for (int k = 0; k < m_state.m_nHardwareGmCount; ++k) {
            if (auto* tile = dynamic_cast<ui::CWPButton*>(pm.FindControl(ButtonName(k)))) {
                tile->ShowLedColor(false);
                if (k > 0)
                    tile->SetVisible(false);
            }
        }
        if (dui::CControlUI* add = pm.FindControl(kHardwareAddName))
            add->SetVisible(false);
    }

    win::Trace("%s", "布局结束");
    // Selection has to wait until here, since it looks the tiles up by name and reads their user
    // data.
    m_host.SelectGameModeButton(m_state.m_nSelectedGm);
    m_host.RefreshDevicePages();
    m_host.UploadMouseProfiles(0, 0);
    m_host.UploadKeyboardProfiles(0, 0);
    for (int position = 6; position <= 9; ++position)
        m_host.ApplyGameModeProfile(position);

    // A special game mode that was active before the rebuild is applied again. Its entry comes
    // from the special list's stored index, or is 0 while the host is not initialised.
    if (m_state.m_bSpecialGm != 0) {
        int entry = 0;
        if (m_host.IsInitialized()) {
            const Json::Value special = m_JsonFile.ReadJson(
                (UserFolder() + CDuiString(std::u16string(profile::kSpecialGameModeListFile)))
                    .str());
            entry = profile::ParseSpecialGameModeList(special).nSelectIndex;
        }
        m_state.m_nCoverType = entry;
        m_host.OnSpecialGameMode(2, entry);
    }

    if (dui::CControlUI* root = pm.GetRoot())
        root->NeedUpdate();
    pm.NeedUpdate();
    pm.Invalidate();
}

// The highlight follows m_nSelectedGm, which the caller must have set beforehand; `slot` is used
// only for the device pages at the end.
void CGameModes::SelectGameModeButton(int slot) {
    dui::CPaintManagerUI& pm = m_host.GameModeManager();
    auto* special = Find<ui::CWPButton>(pm, kSpecialButtonName);
    dui::CControlUI* label = pm.FindControl(kGameModeNameLabel);
    for (int i = 0; i < m_state.m_nHardwareGmCount; ++i) {
        auto* tile = dynamic_cast<ui::CWPButton*>(pm.FindControl(ButtonName(i)));
        if (tile == nullptr)
            continue;
        if (i == m_state.m_nSelectedGm) {
            tile->SetSelected(true);
            if (label != nullptr)
                label->SetText(tile->GetGameModeName());
            m_state.m_strProfileName = tile->GetUserData();
            m_state.m_dwGameModeColor = tile->GetGameModeColor();
            win::Trace("选中的GM编号是   %d,硬件GM的个数是  %d", m_state.m_nSelectedGm,
                       m_state.m_nHardwareGmCount);
            if (special != nullptr)
                special->SetSelected(false);
            m_state.m_nHardwareGmIndex = i;
            m_state.m_bSpecialGmSelected = 0;
            // A local copy lets the lambda below capture the number by value instead of reaching
            // into m_state.
            const int selected = m_state.m_nSelectedGm;
            profile::JsonMutableMember(m_state.m_jsonGameModeList, "GmHardwareSelectIndex") =
                selected;
            // The file is read anew: another writer's change since the bar was built stays.
            (void)UpdateGameModeList(
                m_JsonFile, m_state.m_strGameModeListPath.str(), [selected](Json::Value& document) {
                    profile::JsonMutableMember(document, "GmHardwareSelectIndex") = selected;
                });
        } else {
            tile->SetSelected(false);
        }
        // The first game mode supplies the default profile name. With index 2 selected, pass 0
        // stores tile 0's uuid and pass 2 replaces it; if no tile matches, tile 0's uuid remains.
        if (i == 0) {
            m_state.m_strProfileName = tile->GetUserData();
            m_state.m_strFirstGmProfileName = tile->GetUserData();
        }
    }
    // The special tile takes the highlight for indexes from 5 up to kMaxProfileSlot that lie
    // beyond the hardware tiles. With three hardware game modes, index 4 matches neither this nor
    // the loop, so no tile is highlighted.
    if (m_state.m_nSelectedGm >= m_state.m_nHardwareGmCount && m_state.m_nSelectedGm >= 5 &&
        m_state.m_nSelectedGm <= kMaxProfileSlot && special != nullptr) {
        special->SetSelected(true);
        if (label != nullptr)
            label->SetText(special->GetGameModeName());
        m_state.m_strProfileName = special->GetUserData();
        m_state.m_dwGameModeColor = special->GetGameModeColor();
        // No hardware tile is current now, and -1 marks that for readers of the index.
        m_state.m_nHardwareGmIndex = -1;
        m_state.m_bSpecialGmSelected = 1;
    }
    // Pages of devices without multiple profiles are always given slot 0, whatever slot was asked
    // for.
    const auto give = [slot](pages::CSorvanelUSBDevice* page) {
        page->SetSelectedProfile(page->IsMultiProfile() != 0 ? slot : 0);
    };
    std::ranges::for_each(m_host.GetKeyboardPages(), give);
    std::ranges::for_each(m_host.GetMousePages(), give);
    std::ranges::for_each(m_host.GetMousePadPages(), give);
    GiveMousePagesTheGameModeName();
}

}  // namespace gamemode
