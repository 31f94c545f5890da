// The device settings window's game-mode page.
#include "editor/game_mode_page.h"

#include "editor/control_names.h"
#include "gamemode/game_mode_list_store.h"
#include "gamemode/game_mode_pickers.h"
#include "gamemode/game_mode_placement.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/controls/list_elements.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "platform/win/constants.h"
#include "platform/win/no_case.h"
#include "platform/win/window.h"
#include "profile/game_mode_lists.h"
#include "profile/json_value_access.h"
#include "ui/msg_wnd.h"
#include "ui/user_data_folder.h"
#include "ui/wp_button.h"

namespace editor {

namespace {

// Shows the user's game modes as tiles and edits one of them in a form. Init reads the list file
// into memory, rebuilds the tiles and the hardware slot rows, and ends in ShowGameMode, which
// copies one entry into the form members and controls. Notify turns clicks into form changes,
// which stay in memory until SaveGameMode writes them to the file and runs Init again. Tiles and
// slot boxes are found by the number that ends their control names, so building and looking up
// those names must stay in step. Init has to run first, since it supplies the paint manager and
// the owner window.
constexpr LPCTSTR kButtonPrefix = u"velmo_gm_button_";
// The number after this prefix is the row's place among the slot rows, from 0, not the game mode's
// index in the list.
constexpr LPCTSTR kSlotPrefix = u"hardware_check_";
constexpr int kTilesPerRow = 3;
constexpr int kSlotRowHeight = 30;

// The number after `prefix` in `name`, or -1.
int NumberAfter(const CDuiString& name, LPCTSTR prefix) {
    // The prefix is compared without regard to case and at least one digit must follow it, so the
    // bare prefix gives -1.
    const std::u16string_view text = name.view();
    const std::u16string_view head(prefix);
    if (text.size() <= head.size() || !win::EqualsNoCase(text.substr(0, head.size()), head))
        return -1;
    int value = 0;
    for (const char16_t c : text.substr(head.size())) {
        // Checked before the multiplication, so the value cannot pass 9999 and the int cannot
        // overflow: 999 may still take one more digit, 1000 may not.
        if (c < u'0' || c > u'9' || value > 999)
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Packs the channels as 0xAARRGGBB with full alpha: 255, 128, 0 gives 0xFFFF8000. Each channel
// must lie in 0 to 255, or its bits spill into the one above.
win::DWORD Opaque(int red, int green, int blue) {
    return 0xFF000000u | static_cast<win::DWORD>(red) << 16 | static_cast<win::DWORD>(green) << 8 |
           static_cast<win::DWORD>(blue);
}

}  // namespace

// Null before Init and for a name the window lacks; callers test the result and skip that control.
dui::CControlUI* CGameModeSetPage::Find(LPCTSTR name) const {
    return m_pm != nullptr ? m_pm->FindControl(name) : nullptr;
}

// Reads the copy Init took, so changes saved to the file by others do not show here until the next
// Init.
const Json::Value& CGameModeSetPage::Entries() const {
    return profile::JsonMember(m_jsonGameModeList, "gamemodeinfo");
}

bool CGameModeSetPage::Init(dui::CPaintManagerUI& pm, win::HWND owner, int dpi, int index) {
    m_pm = &pm;
    m_hOwner = owner;
    m_nDpi = dpi;
    m_strListPath = (ui::GetUserDataFolder() + u"velmo_gm.config").str();
    const profile::CJsonFile file;
    // An unreadable list stops here, before any control is emptied or any list data replaced.
    if (file.ReadJson(m_strListPath).isNull())
        return false;
    m_jsonGameModeList = gamemode::ReadGameModeList(file, m_strListPath);
    // Init runs again after each save, so the old tiles and rows must go first, or the list would
    // show twice.
    for (LPCTSTR name : {u"game_mode_list_layout", u"hardware_gm_list"}) {
        if (auto* container = dynamic_cast<dui::CContainerUI*>(Find(name)))
            container->RemoveAll();
    }
    if (dui::CControlUI* list = Find(u"hardware_gm_list"))
        list->SetVisible(false);
    // Slot rows are named from this counter; it restarts with the emptied list so that the names
    // run from 0 again.
    m_nHardwareCount = 0;
    m_nSlotRows = 0;
    m_vecLinkedPrograms.clear();
    const Json::Value& entries = Entries();
    for (Json::ArrayIndex i = 0; i < profile::JsonSize(entries); ++i) {
        const profile::GameModeInfo info = profile::ParseGameModeInfo(profile::JsonAt(entries, i));
        if (info.bAppLink)
            m_vecLinkedPrograms.push_back(info.strAppPath);
        if (info.bHardware) {
            // Counts every hardware game mode, while m_nSlotRows counts the rows really built; the
            // two differ when the window has no slot list.
            ++m_nHardwareCount;
            AddHardwareSlotRow(CDuiString::FromUtf8(info.strGameMode));
        }
        AddGameModeButton(static_cast<int>(i));
    }
    ShowGameMode(index);
    return true;
}

void CGameModeSetPage::AddHardwareSlotRow(const CDuiString& name) {
    auto* list = dynamic_cast<dui::CListUI*>(Find(u"hardware_gm_list"));
    if (list == nullptr)
        return;
    auto* row = new dui::CListContainerElementUI;
    row->SetChildVAlign(win::DT_VCENTER);
    row->SetFixedHeight(kSlotRowHeight);
    auto* box = new dui::CCheckBoxUI;
    box->ApplyAttributeList(m_pm->GetStyle(u"hardware_gm_list_style"));
    // The number goes up with each row, so hardware_check_0 is the first hardware game mode of the
    // list, and CheckedSlotRow can find the boxes by counting.
    box->SetName(kSlotPrefix + CDuiString::FromUtf8(std::to_string(m_nSlotRows++)));
    box->SetText(name);
    row->Add(box);
    list->Add(row);
}

// Must be called with ascending indexes from 0 on an emptied layout, because a tile goes into the
// last row: tiles 0 to 2 fill the first row and tile 3 opens the second.
void CGameModeSetPage::AddGameModeButton(int index) {
    auto* list = dynamic_cast<dui::CContainerUI*>(Find(u"game_mode_list_layout"));
    if (list == nullptr)
        return;
    // Three tiles a row, two rows in view.
    if (index % kTilesPerRow == 0) {
        auto* row = new dui::CHorizontalLayoutUI;
        row->SetFixedHeight(list->GetFixedHeight() / 2);
        list->Add(row);
    }
    auto* row = dynamic_cast<dui::CContainerUI*>(list->GetItemAt(list->GetCount() - 1));
    if (row == nullptr)
        return;
    const profile::GameModeInfo info = profile::ParseGameModeInfo(
        profile::JsonAt(Entries(), static_cast<Json::ArrayIndex>(index)));
    auto* tile = new ui::CWPButton;
    row->Add(tile);
    tile->ApplyAttributeList(m_pm->GetStyle(u"m_gm_btn_style"));
    // Sizes are set after the style, so they hold over any the style brings.
    tile->SetFixedHeight(list->GetFixedHeight() / 2);
    tile->SetFixedWidth(list->GetFixedWidth() / kTilesPerRow);
    tile->SetButtonType(ui::WPBUTTON_GAME);
    tile->SetHandImage(CDuiString::FromUtf8(info.strImagePath));
    tile->SetGameModeName(CDuiString::FromUtf8(info.strGameMode));
    tile->SetUserData(CDuiString::FromUtf8(info.strGameUuid));
    // Notify reads the index back out of this name to know which game mode was clicked.
    tile->SetName(kButtonPrefix + CDuiString::FromUtf8(std::to_string(index)));
    // Only a hardware game mode passes its own colour; a software one passes 0, which has no alpha
    // either.
    tile->SetLedColor(info.bHardware ? Opaque(info.byRed, info.byGreen, info.byBlue) : 0);
}

void CGameModeSetPage::ShowGameMode(int index) {
    const Json::Value& entries = Entries();
    // An index outside the list leaves the form and m_nIndex as they were.
    if (index < 0 || static_cast<Json::ArrayIndex>(index) >= profile::JsonSize(entries))
        return;
    m_nIndex = index;
    const Json::Value& entry = profile::JsonAt(entries, static_cast<Json::ArrayIndex>(index));
    const profile::GameModeInfo info = profile::ParseGameModeInfo(entry);
    m_bAppLink = info.bAppLink;
    // Without a link both strings are emptied, so nothing of the game mode shown before is saved
    // into this one.
    m_strAppPath = info.bAppLink ? info.strAppPath : std::string();
    m_strAppName = info.bAppLink ? info.strAppName : std::string();
    m_strImagePath = profile::JsonGetString(entry, "GameImagePath");
    m_strName = info.strGameMode;
    // ChooseKind changes m_bHardware alone; this copy keeps the loaded kind, so a switch from
    // software to hardware can be recognised.
    m_bShownHardware = info.bHardware;
    m_bHardware = info.bHardware;
    m_nRed = info.byRed;
    m_nGreen = info.byGreen;
    m_nBlue = info.byBlue;
    if (dui::CControlUI* picture = Find(u"game_mode_handimage_btn"))
        picture->SetBkImage(CDuiString::FromUtf8(m_strImagePath));
    if (dui::CControlUI* colour = Find(u"lighting_btn"))
        colour->SetBkColor(Opaque(m_nRed, m_nGreen, m_nBlue));
    if (dui::CControlUI* name = Find(u"game_mode_name_edit"))
        name->SetText(CDuiString::FromUtf8(m_strName));
    if (dui::CControlUI* link = Find(u"linkname_edit"))
        link->SetText(CDuiString::FromUtf8(m_strAppName));
    if (auto* kind =
            dynamic_cast<dui::COptionUI*>(Find(m_bHardware ? u"hardwarecheck" : u"softwarecheck")))
        kind->Selected(true, false);
    // The form now matches the stored kind, so no slot has to be replaced until ChooseKind finds
    // otherwise.
    if (dui::CControlUI* list = Find(u"hardware_gm_list"))
        list->SetVisible(false);
}

bool CGameModeSetPage::Notify(dui::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return false;
    const CDuiString name = msg.pSender->GetName();
    // A tile reports a hit on its picture as its own notification.
    if (Is(msg.sType, u"click_wpselect") || Is(msg.sType, u"click")) {
        // Tiles come first because they answer to both notification types; the form's buttons
        // below answer to a plain click only.
        if (const int index = NumberAfter(name, kButtonPrefix); index >= 0) {
            ShowGameMode(index);
            return true;
        }
        if (!Is(msg.sType, u"click"))
            return false;
        if (Is(name, u"game_mode_handimage_btn"))
            PickGameModeImage();
        else if (Is(name, u"linkfile_edit"))
            PickLinkFile();
        else if (Is(name, u"lighting_btn"))
            PickColor();
        else if (Is(name, u"save_game_mode_changer_btn"))
            (void)SaveGameMode();
        else
            return false;
        return true;
    }
    if (Is(msg.sType, u"selectchanged")) {
        const auto* option = dynamic_cast<const dui::COptionUI*>(msg.pSender);
        // A notification from an option that is now off is passed over; the one that is on sets
        // the kind.
        if (option == nullptr || !option->IsSelected())
            return false;
        if (Is(name, u"hardwarecheck"))
            ChooseKind(true);
        else if (Is(name, u"softwarecheck"))
            ChooseKind(false);
        else
            return false;
        return true;
    }
    return false;
}

void CGameModeSetPage::ChooseKind(bool hardware) {
    m_bHardware = hardware;
    // The slots to replace matter only for a software game mode that finds none free; a hardware
    // one keeps its own slot.
    const bool offerSlots =
        hardware && !m_bShownHardware && m_nHardwareCount >= profile::kMaxHardwareGameModes;
    if (dui::CControlUI* list = Find(u"hardware_gm_list"))
        list->SetVisible(offerSlots);
}

int CGameModeSetPage::CheckedSlotRow() const {
    for (int n = 0; n < m_nSlotRows; ++n) {
        // The temporary name lives until the end of the full expression, so the pointer from
        // GetData stays valid throughout Find.
        auto* box = dynamic_cast<dui::COptionUI*>(
            Find((kSlotPrefix + CDuiString::FromUtf8(std::to_string(n))).GetData()));
        if (box != nullptr && box->IsSelected())
            return n;
    }
    // No box is checked, or no slot rows were built.
    return -1;
}

bool CGameModeSetPage::SaveGameMode() {
    const Json::Value& entries = Entries();
    if (m_nIndex < 0 || static_cast<Json::ArrayIndex>(m_nIndex) >= profile::JsonSize(entries))
        return false;
    dui::CControlUI* nameEdit = Find(u"game_mode_name_edit");
    const CDuiString text = nameEdit != nullptr ? nameEdit->GetText() : CDuiString();
    if (text.IsEmpty()) {
        (void)ShowMessage(u"message_text_14", ui::MSGWND_CONFIRM_CANCEL);
        // The edit goes back to the name the game mode was loaded with; the other form values keep
        // their changes.
        if (nameEdit != nullptr)
            nameEdit->SetText(CDuiString::FromUtf8(m_strName));
        return false;
    }
    const auto shownAt = static_cast<Json::ArrayIndex>(m_nIndex);
    // The entry keeps the members the page does not edit.
    Json::Value entry = profile::JsonAt(entries, shownAt);
    // Writes one member of the copied entry; the list in m_jsonGameModeList stays unchanged until
    // Init reads the file again.
    auto set = [&entry](const char* key, Json::Value value) {
        profile::JsonMutableMember(entry, key) = std::move(value);
    };
    set("game_mode", text.ToUtf8());
    set("AppLink", m_bAppLink ? 1 : 0);
    set("AppPath", m_strAppPath);
    set("AppName", m_strAppName);
    set("GameImagePath", m_strImagePath);
    set("GameLEDColourRed", m_nRed);
    set("GameLEDColourGreen", m_nGreen);
    set("GameLEDColourBlue", m_nBlue);
    gamemode::PlaceRequest request;
    request.use = gamemode::PlaceUse::kEdit;
    request.index = m_nIndex;
    request.hardware = m_bHardware;
    // A row to replace is passed on only when a hardware game mode is wanted and the hardware
    // count has reached its limit; in other cases -1 stands for no row.
    request.checkedRow =
        m_bHardware && m_nHardwareCount >= profile::kMaxHardwareGameModes ? CheckedSlotRow() : -1;
    // Placed into the list as the file has it now: what others saved since the page read it
    // (the selection the main window keeps) stays. The shown game mode must still stand where
    // the page found it.
    const Json::Value shownId = profile::JsonMember(profile::JsonAt(entries, shownAt), "game_uuid");
    // Filled inside the callback, and only if the entry at the shown index still carries the same
    // game_uuid. The entry is moved from there, so it must not be used afterwards.
    gamemode::PlaceResult placed;
    const profile::CJsonFile file;
    const bool written =
        gamemode::UpdateGameModeList(file, m_strListPath, [&](Json::Value& document) {
            Json::Value& current = profile::JsonMutableMember(document, "gamemodeinfo");
            const auto at = static_cast<Json::ArrayIndex>(m_nIndex);
            if (at < profile::JsonSize(current) &&
                profile::JsonMember(profile::JsonAt(current, at), "game_uuid") == shownId)
                placed = gamemode::PlaceGameMode(current, std::move(entry), request);
        });
    // On either failure the form keeps the user's input and the tiles stay as they are.
    if (!written || !placed.placed)
        return false;
    // The page shows the saved game mode where it now stands.
    return Init(*m_pm, m_hOwner, m_nDpi, placed.position);
}

// An unusable path is dropped without a message and the former picture stays. An accepted one
// changes the form; the file follows in SaveGameMode.
void CGameModeSetPage::TakePicture(const CDuiString& path) {
    if (!gamemode::IsUsablePicturePath(path))
        return;
    m_strImagePath = path.ToUtf8();
    if (dui::CControlUI* picture = Find(u"game_mode_handimage_btn"))
        picture->SetBkImage(path);
}

void CGameModeSetPage::PickGameModeImage() {
    if (const std::optional<CDuiString> path = gamemode::PickPictureFile(m_hOwner))
        TakePicture(*path);
}

void CGameModeSetPage::TakeLinkedProgram(const CDuiString& path) {
    const std::string chosen = path.ToUtf8();
    for (const std::string& linked : m_vecLinkedPrograms) {
        // Paths are compared without regard to case, so C:\Games\A.exe and c:\games\a.exe count as
        // the same program.
        if (win::EqualsNoCase(std::string_view(linked), std::string_view(chosen))) {
            (void)ShowMessage(u"message_text_13", ui::MSGWND_CONFIRM_CANCEL);
            return;
        }
    }
    // Linked by the executable's path; a path without a separator names no program.
    const CDuiString name = gamemode::ProgramName(path);
    if (name.IsEmpty())
        return;
    // Name, path and flag change together, after both checks have passed, so a refused program
    // leaves the former link whole.
    m_strAppName = name.ToUtf8();
    m_strAppPath = chosen;
    m_bAppLink = true;
    if (dui::CControlUI* link = Find(u"linkname_edit"))
        link->SetText(name);
}

void CGameModeSetPage::PickLinkFile() {
    if (const std::optional<CDuiString> path = gamemode::PickProgramFile(m_hOwner))
        TakeLinkedProgram(*path);
}

// The reverse of Opaque with the alpha dropped: 0xFF0099FF gives red 0, green 153, blue 255.
void CGameModeSetPage::TakeColor(win::DWORD color) {
    m_nRed = static_cast<int>((color >> 16) & 0xFF);
    m_nGreen = static_cast<int>((color >> 8) & 0xFF);
    m_nBlue = static_cast<int>(color & 0xFF);
    if (dui::CControlUI* swatch = Find(u"lighting_btn"))
        swatch->SetBkColor(Opaque(m_nRed, m_nGreen, m_nBlue));
}

void CGameModeSetPage::PickColor() {
    dui::CControlUI* swatch = Find(u"lighting_btn");
    win::RECT rect{};
    win::GetWindowRect(m_hOwner, &rect);
    // The picker starts from the swatch's colour, which ShowGameMode and TakeColor keep equal to
    // the form's, or from a fixed blue when there is no swatch. It is given the left bottom corner
    // of the owner window.
    if (const std::optional<win::DWORD> color = gamemode::PickLedColor(
            m_hOwner, m_nDpi, swatch != nullptr ? swatch->GetBkColor() : 0xFF0099FFu, rect.left,
            rect.bottom))
        TakeColor(*color);
}

// Callers on this page drop the answer: they turn the input down whichever button closed the
// message.
int CGameModeSetPage::ShowMessage(LPCTSTR key, int mode) {
    return static_cast<int>(ui::ShowMsgWnd(m_hOwner, u"", key, m_nDpi, 1, mode));
}

}  // namespace editor
