// The game-mode editor dialog.
#include "gamemode/gm_edit_wnd.h"

#include "gamemode/game_mode_list_store.h"
#include "gamemode/game_mode_pickers.h"
#include "gamemode/game_mode_placement.h"
#include "platform/dui/controls/edit.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/controls/list_elements.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "platform/win/constants.h"
#include "platform/win/no_case.h"
#include "platform/win/trace.h"
#include "platform/win/window.h"
#include "profile/game_mode_lists.h"
#include "profile/json_value_access.h"
#include "ui/dialog_dpi.h"
#include "ui/hand_image.h"
#include "ui/hand_select_img_wnd.h"
#include "ui/msg_wnd.h"
#include "ui/user_data_folder.h"

namespace gamemode {

namespace {

// Runs the dialog on a private copy of the game-mode list. Init loads the edited entry into the
// members and builds the replacement rows. Notify then routes control events to handlers that
// change members and controls, not the list. OnOk alone merges the members into an entry, places
// it in the copy and makes the profile file, and RunGameModeEditor hands the copy back.
// m_bHardware holds where the entry is stored, while m_bHardwareChecked holds the choice on the
// form. Init has to follow Create, because it looks up controls, and the assign steps have to
// follow Init.
constexpr int kFormWidth = 650;
constexpr int kFormHeight = 385;
// Sizes are unscaled; Resize applies the DPI. The extra 300 over kFormHeight make room for the
// panel that ShowPanelPage opens.
constexpr int kListHeight = 685;
constexpr win::DWORD kPopupStyle = 0x90000000;
constexpr win::DWORD kToolWindowStyle = 0x80;

bool Is(const CDuiString& name, LPCTSTR expected) {
    return win::EqualsNoCase(name.view(), std::u16string_view(expected));
}

}  // namespace

// ShowPicture casts the picture button to this class. Without it the cast gives null, and the
// picture would be stored but not shown.
dui::CControlUI* CGMEditWnd::CreateControl(LPCTSTR pstrClass) {
    if (win::EqualsNoCase(std::u16string_view(pstrClass), std::u16string_view(u"HandImgButton")))
        return new ui::CHandImgButtonUI;
    return nullptr;
}

void CGMEditWnd::InitWindow() {
    WindowImplBase::InitWindow();
}

// Meant to run once per window: the hardware count, the other names and the replacement rows are
// added to, not reset.
void CGMEditWnd::Init(bool edit, int index, Json::Value list, int dpi, bool softwareAllowed,
                      bool deviceBound) {
    NormaliseGameModeList(list);
    m_jsonGameModeList = std::move(list);
    m_nIndex = index;
    m_bEdit = edit ? 1 : 0;
    m_bDeviceBound = deviceBound ? 1 : 0;
    const Json::Value& entries = profile::JsonMember(m_jsonGameModeList, "gamemodeinfo");
    // Replacement rows follow the order of the hardware entries, not their list positions: with
    // hardware, software, hardware, rows 0 and 1 stand for positions 0 and 2.
    for (Json::ArrayIndex i = 0; i < profile::JsonSize(entries); ++i) {
        const Json::Value& entry = profile::JsonAt(entries, i);
        const std::string name = profile::JsonGetString(entry, "game_mode");
        if (profile::JsonGetBool(entry, "GamePosition")) {
            ++m_nHardwareCount;
            AddReplacementRow(CDuiString::FromUtf8(name));
        }
        // The edited entry's own name is left out, otherwise OnOk would refuse to save it under an
        // unchanged name.
        if (!(edit && static_cast<int>(i) == index))
            m_vecOtherNames.push_back(name);
    }
    if (edit && index >= 0 && index < static_cast<int>(profile::JsonSize(entries))) {
        const Json::Value& entry = profile::JsonAt(entries, static_cast<Json::ArrayIndex>(index));
        // Without AppLink the stored path and name are ignored, so the link field stays empty and
        // its delete button disabled.
        if (profile::JsonGetBool(entry, "AppLink")) {
            m_bAppLink = 1;
            m_strAppPath = profile::JsonGetString(entry, "AppPath");
            m_strAppName = profile::JsonGetString(entry, "AppName");
        }
        m_strImagePath = CDuiString::FromUtf8(profile::JsonGetString(entry, "GameImagePath"));
        m_strGameModeName = profile::JsonGetString(entry, "game_mode");
        m_bHardware = profile::JsonGetBool(entry, "GamePosition") ? 1 : 0;
        if (m_bHardware != 0) {
            m_bHardwareChecked = 1;
            Resize(kFormWidth, kFormHeight);
        }
        // The colour has to be in the members before ShowForm, which builds the swatch colour from
        // them.
        m_nRed = profile::JsonGetByte(entry, "GameLEDColourRed");
        m_nGreen = profile::JsonGetByte(entry, "GameLEDColourGreen");
        m_nBlue = profile::JsonGetByte(entry, "GameLEDColourBlue");
        // The whole entry is kept because OnOk starts from it and replaces only the members edited
        // here.
        m_jsonGameMode = entry;
        ShowForm();
    } else {
        // A new game mode starts as software where that is allowed, otherwise as hardware. The
        // option is selected without raising selectchanged, so the flags are set here directly.
        m_bHardware = m_bHardwareChecked = softwareAllowed ? 0 : 1;
        if (auto* kind = dynamic_cast<dui::COptionUI*>(
                Find(m_bHardwareChecked != 0 ? u"hardwarecheck" : u"softwarecheck")))
            kind->Selected(true, false);
    }
    if (dui::CControlUI* link = Find(u"link_layout"))
        link->SetEnabled(m_bDeviceBound != 0);
    if (dui::CControlUI* remove = Find(u"linkfile_delete"))
        remove->SetEnabled(!m_strAppName.empty() && m_bDeviceBound != 0);
    // Comes after ShowForm, which goes by the hardware state alone; here the colour row also needs
    // a bound device.
    if (dui::CControlUI* colour = Find(u"game_mode_color_layout")) {
        colour->SetVisible(m_bHardwareChecked != 0 && m_bDeviceBound != 0);
        colour->SetEnabled(m_bDeviceBound != 0);
    }
    m_bSoftwareAllowed = softwareAllowed ? 1 : 0;
    const int accepted = ui::ValidateDialogDpi(dpi, m_nDpi, "GM_EDIT_WND DPI SET ERROR");
    if (accepted != m_nDpi) {
        m_nDpi = accepted;
        m_pm.SetDPI(m_nDpi);
    }
    // m_bEdit is 0 until Init has run, so a title set earlier by windowinit would be the one for
    // adding.
    if (dui::CControlUI* title = Find(u"title_text"))
        title->SetText(m_bEdit != 0 ? u"edit_game_mode_text" : u"add_new_game_mode_text");
    if (dui::CControlUI* name = Find(u"game_mode_name_edit"))
        name->SetToolTip(LanguageText(u"gm_name_empty_text"));
}

// Used for an existing entry only; a new one keeps the layout's own contents and the member
// defaults.
void CGMEditWnd::ShowForm() {
    ShowPicture(m_strImagePath);
    // Packs the three parts as 0xFFRRGGBB: 0, 153, 255 becomes 0xFF0099FF. TakeColor splits it
    // into the same three values again, so the members do not change.
    TakeColor(0xFF000000u | static_cast<win::DWORD>(m_nRed) << 16 |
              static_cast<win::DWORD>(m_nGreen) << 8 | static_cast<win::DWORD>(m_nBlue));
    if (dui::CControlUI* name = Find(u"game_mode_name_edit"))
        name->SetText(CDuiString::FromUtf8(m_strGameModeName));
    if (dui::CControlUI* link = Find(u"linkname_edit"))
        link->SetText(CDuiString::FromUtf8(m_strAppName));
    if (auto* kind = dynamic_cast<dui::COptionUI*>(
            Find(m_bHardware != 0 ? u"hardwarecheck" : u"softwarecheck")))
        kind->Selected(true, false);
    if (dui::CControlUI* colour = Find(u"game_mode_color_layout"))
        colour->SetVisible(m_bHardware != 0);
}

// Adds the row for the next hardware entry. The number in the box's name is what
// CheckedReplacementRow looks for and OnOk passes on as the row to replace.
void CGMEditWnd::AddReplacementRow(const CDuiString& name) {
    const auto addTo = [&](LPCTSTR listName, const CDuiString& boxName, LPCTSTR style) {
        auto* list = dynamic_cast<dui::CListUI*>(Find(listName));
        if (list == nullptr)
            return static_cast<dui::CListContainerElementUI*>(nullptr);
        auto* row = new dui::CListContainerElementUI;
        row->SetChildVAlign(win::DT_VCENTER);
        row->SetFixedHeight(30);
        auto* box = new dui::CCheckBoxUI;
        // The style comes first, so that a name or text among its attributes cannot replace the
        // ones set below.
        box->ApplyAttributeList(m_pm.GetStyle(style));
        box->SetName(boxName);
        box->SetText(name);
        row->Add(box);
        list->Add(row);
        return row;
    };
    // Counts up even when the list control is missing, so row numbers stay in step with the
    // hardware entries.
    const int n = m_nReplacementRows++;
    dui::CListContainerElementUI* row =
        addTo(u"hardware_gm_list", dui::FormatString(u"hardware_check_%d", n),
              u"hardware_gm_check_style");
    // Without a multi-profile device only hardware game mode 0 can be replaced.
    if (row != nullptr && n > 0 && m_bDeviceBound == 0)
        row->SetVisible(false);
    // The low list gets this one row, a second box for hardware game mode 0. OnCheckClick keeps
    // the two boxes alike.
    if (n == 0)
        addTo(u"low_hardware_gm_list", u"low_hardware_check_0", u"low_hardware_gm_check_style");
}

void CGMEditWnd::ShowAssignedDevices(const std::vector<std::u16string>& high,
                                     const std::vector<std::u16string>& low, bool showHigh,
                                     bool showLow) {
    const auto show = [&](LPCTSTR layout, LPCTSTR text, const std::vector<std::u16string>& models,
                          bool visible) {
        if (dui::CControlUI* box = Find(layout))
            box->SetVisible(visible);
        std::u16string joined;
        // The slash goes in only once there is text before it: "A" and "B" give "A/B", a single
        // model gives just its name.
        for (const std::u16string& model : models)
            joined += (joined.empty() ? u"" : u"/") + model;
        if (dui::CControlUI* label = Find(text))
            label->SetText(LanguageText(u"game_mode_assigned_to_text") + u" " + CDuiString(joined));
    };
    show(u"height_hardware_gm_layout", u"height_game_text", high, showHigh);
    show(u"low_hardware_gm_layout", u"low_game_text", low, showLow);
}

void CGMEditWnd::ShowAssignMode() {
    if (auto* root = dynamic_cast<dui::CContainerUI*>(Find(u"root"))) {
        if (dui::CControlUI* first = root->GetItemAt(0))
            first->SetVisible(false);
    }
    // Here selectchanged is wanted: OnSelectChanged then sets m_bHardwareChecked and, for a
    // software entry with all slots taken, opens the replacement list.
    if (auto* hardware = dynamic_cast<dui::COptionUI*>(Find(u"hardwarecheck")))
        hardware->Selected(true, true);
    // With every slot taken the replacement list stays in view.
    if (m_nHardwareCount < profile::kMaxHardwareGameModes)
        Resize(kFormWidth, kFormHeight);
}

// Clicks and click_handdelete end here; the other notifications also go on to the base class after
// their handler.
void CGMEditWnd::Notify(dui::TNotifyUI& msg) {
    if (msg.sType == u"click") {
        OnClick(msg);
        return;
    }
    if (msg.sType == u"windowinit") {
        if (dui::CControlUI* title = Find(u"title_text"))
            title->SetText(m_bEdit != 0 ? u"edit_game_mode_text" : u"add_new_game_mode_text");
    } else if (msg.sType == u"selectchanged") {
        OnSelectChanged(msg);
    } else if (msg.sType == u"checkclick") {
        OnCheckClick(msg);
    } else if (msg.sType == u"textchanged") {
        OnTextChanged(msg);
    } else if (msg.sType == u"click_handdelete") {
        OnHandImageDelete();
        return;
    }
    WindowImplBase::Notify(msg);
}

void CGMEditWnd::OnClick(dui::TNotifyUI& msg) {
    const CDuiString name = msg.pSender != nullptr ? msg.pSender->GetName() : CDuiString();
    if (Is(name, u"closebtn") || Is(name, u"cancel_btn")) {
        Close(0);
    } else if (Is(name, u"okbtn") || Is(name, u"ok_btn") || Is(name, u"ok_btn1")) {
        // A refused OnOk leaves the dialog open with the input in place, so the user can correct
        // it.
        if (OnOk())
            Close(1);
    } else if (Is(name, u"game_mode_handimage_btn")) {
        PickPicture();
    } else if (Is(name, u"linkfile_edit")) {
        PickLinkedProgram();
    } else if (Is(name, u"linkfile_delete")) {
        ClearLinkedProgram();
    } else if (Is(name, u"lighting_btn")) {
        PickColor();
    }
}

void CGMEditWnd::OnSelectChanged(dui::TNotifyUI& msg) {
    const CDuiString name = msg.pSender->GetName();
    // The count dates from Init and does not change with the user's choices in the dialog.
    const bool full = m_nHardwareCount >= profile::kMaxHardwareGameModes;
    if (Is(name, u"hardwarecheck")) {
        m_bHardwareChecked = 1;
        if (dui::CControlUI* colour = Find(u"game_mode_color_layout"))
            colour->SetVisible(true);
        // An entry that already has a hardware slot keeps it, so no replacement is asked for even
        // when all slots are taken.
        if (m_bHardware != 0 && m_bEdit != 0) {
            Resize(kFormWidth, kFormHeight);
            if (dui::CControlUI* ok = Find(u"ok_btn1"))
                ok->SetVisible(true);
        } else if (full) {
            // A new or software entry finds all slots taken: the window grows to show the rows,
            // and ok_btn1 is hidden while the panel is open.
            Resize(kFormWidth, kListHeight);
            if (dui::CControlUI* ok = Find(u"ok_btn1"))
                ok->SetVisible(false);
            ShowPanelPage(0);
        }
    } else if (Is(name, u"softwarecheck")) {
        if (m_bSoftwareAllowed != 0) {
            m_bHardwareChecked = 0;
            Resize(kFormWidth, kFormHeight);
            if (dui::CControlUI* colour = Find(u"game_mode_color_layout"))
                colour->SetVisible(false);
            if (dui::CControlUI* ok = Find(u"ok_btn1"))
                ok->SetVisible(true);
        } else {
            // Software is not allowed: panel page 1 opens instead of the choice being taken, and
            // m_bHardwareChecked stays as it was.
            Resize(kFormWidth, kListHeight);
            if (dui::CControlUI* ok = Find(u"ok_btn1"))
                ok->SetVisible(false);
            ShowPanelPage(1);
            // Puts the option back to hardware without selectchanged; a second pass through this
            // method could replace page 1 with page 0.
            if (auto* hardware = dynamic_cast<dui::COptionUI*>(Find(u"hardwarecheck")))
                hardware->Selected(true, false);
        }
    }
}

void CGMEditWnd::OnCheckClick(dui::TNotifyUI& msg) {
    const CDuiString name = msg.pSender->GetName();
    auto* box = dynamic_cast<dui::COptionUI*>(msg.pSender);
    auto* low = dynamic_cast<dui::COptionUI*>(Find(u"low_hardware_check_0"));
    auto* first = dynamic_cast<dui::COptionUI*>(Find(u"hardware_check_0"));
    if (box == nullptr)
        return;
    // Tested before the prefix below, which this name also matches. Box 0 and the low box are one
    // choice shown twice, so each copies its state to the other.
    if (Is(name, u"hardware_check_0")) {
        if (low != nullptr)
            low->Selected(box->IsSelected(), false);
    } else if (name.view().starts_with(u"hardware_check_")) {
        // Another row was clicked, so the choice is no longer game mode 0 of the low list.
        if (low != nullptr)
            low->Selected(false, false);
    } else if (Is(name, u"low_hardware_check_0")) {
        if (first != nullptr)
            first->Selected(box->IsSelected(), false);
    }
}

void CGMEditWnd::OnTextChanged(dui::TNotifyUI& msg) {
    if (!Is(msg.pSender->GetName(), u"game_mode_name_edit"))
        return;
    // Only a hint that up to 30 characters are supported; nothing here shortens a longer name.
    if (dui::CControlUI* hint = Find(u"game_mode_name_label"))
        hint->SetText(msg.pSender->GetText().IsEmpty() ? u"" : u"最多支持输入30个字符");
}

// After confirmation the placeholder picture takes the place of the current one, so the entry
// still names a picture.
void CGMEditWnd::OnHandImageDelete() {
    if (ShowMessage(u"message_text_23", ui::MSGWND_CONFIRM_CANCEL) == 1)
        ShowPicture(CDuiString::FromUtf8(kNoImagePicture));
}

void CGMEditWnd::ShowPicture(const CDuiString& picture) {
    auto* button = dynamic_cast<ui::CHandImgButtonUI*>(Find(u"game_mode_handimage_btn"));
    const CDuiString none = CDuiString::FromUtf8(kNoImagePicture);
    // The placeholder is recognised both by its relative name and by its full path under the
    // resource folder, since a picture may arrive in either form.
    const bool empty = Is(picture, none) ||
                       Is(picture, (dui::CPaintManagerUI::GetResourcePath() + none).GetData());
    if (button != nullptr) {
        button->SetNoImage(empty);
        button->SetHandImage(picture);
    }
    // Kept exactly as given, even when the button is missing, because OnOk saves this string.
    m_strImagePath = picture;
}

void CGMEditWnd::TakePicture(const CDuiString& picture) {
    ShowPicture(picture);
}

void CGMEditWnd::PickPicture() {
    const std::optional<CDuiString> path = PickPictureFile(m_hWnd);
    if (!path)
        return;
    ui::CHandSelectImgWnd picker;
    if (picker.Create(m_hWnd, u"HandSelectImgWnd", kPopupStyle, kToolWindowStyle, 0, 0, 400, 460) ==
        nullptr)
        return;
    picker.SetImageData(*path, m_nDpi, m_hWnd);
    picker.CenterWindow();
    // A picker closed with another result, or without an image string, leaves the current picture
    // alone.
    if (picker.ShowModal() == 1 && !picker.GetImageString().IsEmpty())
        ShowPicture(picker.GetImageString());
    m_pm.SetDPI(m_nDpi);
}

// Name, path and link flag change together. A path that names no program returns first and leaves
// an earlier link untouched.
void CGMEditWnd::TakeLinkedProgram(const CDuiString& path) {
    // Linked by the executable's path; a path without a separator names no program.
    const CDuiString name = ProgramName(path);
    if (name.IsEmpty())
        return;
    m_strAppName = name.ToUtf8();
    m_strAppPath = path.ToUtf8();
    m_bAppLink = 1;
    if (dui::CControlUI* link = Find(u"linkname_edit"))
        link->SetText(name);
    if (dui::CControlUI* remove = Find(u"linkfile_delete"))
        remove->SetEnabled(true);
}

void CGMEditWnd::PickLinkedProgram() {
    if (const std::optional<CDuiString> path = PickProgramFile(m_hWnd))
        TakeLinkedProgram(*path);
}

// Undoes all that TakeLinkedProgram sets; the list copy keeps the old link until OnOk.
void CGMEditWnd::ClearLinkedProgram() {
    if (dui::CControlUI* remove = Find(u"linkfile_delete"))
        remove->SetEnabled(false);
    if (dui::CControlUI* link = Find(u"linkname_edit"))
        link->SetText(u"");
    m_strAppName.clear();
    m_strAppPath.clear();
    m_bAppLink = 0;
}

// The top byte is ignored and the swatch made opaque: 0x00123456 shows as 0xFF123456 and is stored
// as 18, 52, 86.
void CGMEditWnd::TakeColor(win::DWORD color) {
    if (dui::CControlUI* swatch = Find(u"lighting_btn"))
        swatch->SetBkColor(0xFF000000u | (color & 0xFFFFFFu));
    m_nRed = static_cast<int>((color >> 16) & 0xFF);
    m_nGreen = static_cast<int>((color >> 8) & 0xFF);
    m_nBlue = static_cast<int>(color & 0xFF);
}

void CGMEditWnd::PickColor() {
    dui::CControlUI* swatch = Find(u"lighting_btn");
    win::RECT rect{};
    win::GetWindowRect(m_hWnd, &rect);
    const int gap = m_pm.GetDPIObj()->Scale(5);
    // The picker starts from the swatch's colour, or without a swatch from the member defaults 0,
    // 153, 255. It opens just below the dialog, and cancelling keeps the colour.
    if (const std::optional<win::DWORD> color =
            PickLedColor(m_hWnd, m_nDpi, swatch != nullptr ? swatch->GetBkColor() : 0xFF0099FFu,
                         rect.left, rect.bottom + gap))
        TakeColor(*color);
}

// The lowest ticked row wins: with rows 1 and 3 ticked the result is 1. It is -1 when none is
// ticked; the low list's box is not read.
int CGMEditWnd::CheckedReplacementRow() const {
    for (int n = 0; n < m_nReplacementRows; ++n) {
        auto* box = dynamic_cast<dui::COptionUI*>(
            m_pm.FindControl(dui::FormatString(u"hardware_check_%d", n)));
        if (box != nullptr && box->IsSelected())
            return n;
    }
    return -1;
}

// Returns true only once the entry has a place in the list copy. Each refusal shows a message and
// returns false, which keeps the dialog open.
bool CGMEditWnd::OnOk() {
    dui::CControlUI* nameEdit = Find(u"game_mode_name_edit");
    const CDuiString text = nameEdit != nullptr ? nameEdit->GetText() : CDuiString();
    if (text.IsEmpty()) {
        (void)ShowMessage(u"gm_name_empty_text", ui::MSGWND_CONFIRM_CANCEL);
        // Puts back the name held in the member, which is empty for a new game mode until a name
        // has been entered.
        if (nameEdit != nullptr)
            nameEdit->SetText(CDuiString::FromUtf8(m_strGameModeName));
        return false;
    }
    m_strGameModeName = text.ToUtf8();
    for (const std::string& other : m_vecOtherNames) {
        // Case does not count: "Game" and "GAME" are the same name here.
        if (win::EqualsNoCase(std::string_view(other), std::string_view(m_strGameModeName))) {
            (void)ShowMessage(u"gm_name_taken_text", ui::MSGWND_CONFIRM);
            return false;
        }
    }
    // An edited entry keeps the members the window does not edit.
    Json::Value entry = m_bEdit != 0 ? m_jsonGameMode : Json::Value(Json::objectValue);
    auto set = [&entry](const char* key, Json::Value value) {
        profile::JsonMutableMember(entry, key) = std::move(value);
    };
    set("AppLink", m_bAppLink);
    set("AppPath", m_strAppPath);
    set("AppName", m_strAppName);
    set("GameImagePath",
        m_strImagePath.IsEmpty() ? std::string(kNoImagePicture) : m_strImagePath.ToUtf8());
    set("game_mode", m_strGameModeName);
    set("GameLEDColourRed", m_nRed);
    set("GameLEDColourGreen", m_nGreen);
    set("GameLEDColourBlue", m_nBlue);
    // Only a new entry gets an identifier; an edited one keeps its own through the copied
    // m_jsonGameMode.
    if (m_bEdit == 0)
        set("game_uuid", profile::CJsonFile().GetTimeStampText());
    // Ticks left from an earlier hardware choice do not count once software is selected.
    const int row = m_bHardwareChecked != 0 ? CheckedReplacementRow() : -1;
    PlaceRequest request;
    request.use = m_bEdit != 0 ? PlaceUse::kEdit : PlaceUse::kAdd;
    request.index = m_nIndex;
    request.hardware = m_bHardwareChecked != 0;
    request.checkedRow = row;
    // Five hardware game modes and none to replace: a new one from a software add button stays
    // software; one from the hardware add button finds no place.
    if (m_bEdit == 0 && request.hardware && row < 0 &&
        m_nHardwareCount >= profile::kMaxHardwareGameModes && m_bSoftwareAllowed != 0)
        request.hardware = false;
    // A reference into m_jsonGameModeList, so the placing changes the very copy that
    // GetGameModeList returns.
    Json::Value& entries = profile::JsonMutableMember(m_jsonGameModeList, "gamemodeinfo");
    const PlaceResult placed = PlaceGameMode(entries, entry, request);
    if (!placed.placed) {
        (void)ShowMessage(u"message_text_gm_full", ui::MSGWND_CONFIRM);
        return false;
    }
    m_bHardware = placed.hardware ? 1 : 0;
    // Uses the position the placing reported, not m_nIndex, because a new or moved entry can stand
    // elsewhere.
    SaveGameModeProfile(profile::JsonAt(entries, static_cast<Json::ArrayIndex>(placed.position)));
    return true;
}

// An edited game mode's profile is made from its own existing file, a new one's from the installed
// DefaultGame.json.
void CGMEditWnd::SaveGameModeProfile(const Json::Value& entry) {
    const profile::GameModeInfo info = profile::ParseGameModeInfo(entry);
    const CDuiString folder = ui::GetUserDataFolder();
    const std::u16string source =
        m_bEdit != 0
            ? profile::GameModeProfilePath(folder.str(), info)
            : (dui::CPaintManagerUI::GetInstancePath() + u"DefaultData/DefaultGame.json").str();
    // A missing source writes nothing; the device side falls back to the default profile.
    (void)profile::CreateGameModeProfile(profile::CJsonFile(), source, info, folder.str());
}

// Keeps the top left corner, so a change of height moves only the lower edge. Does nothing before
// the window exists.
void CGMEditWnd::Resize(int width, int height) {
    if (m_hWnd == nullptr)
        return;
    const dui::CDPI* dpi = m_pm.GetDPIObj();
    win::RECT rect{};
    win::GetWindowRect(m_hWnd, &rect);
    win::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, dpi->Scale(width), dpi->Scale(height),
                      win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

void CGMEditWnd::ShowPanelPage(int page) {
    if (auto* panel = dynamic_cast<dui::CTabLayoutUI*>(Find(u"funtion_select_layout"))) {
        panel->SetVisible(true);
        panel->SelectItem(page);
    }
}

// Setting the key as the hidden control's text and reading it back gives the text in the current
// language. Without that control the key itself is returned.
CDuiString CGMEditWnd::LanguageText(LPCTSTR key) {
    dui::CControlUI* probe = Find(u"str_test");
    if (probe == nullptr)
        return key;
    probe->SetText(key);
    return probe->GetText();
}

int CGMEditWnd::ShowMessage(LPCTSTR key, int mode) {
    return static_cast<int>(ui::ShowMsgWnd(m_hWnd, u"", key, m_nDpi, 1, mode));
}

win::LRESULT CGMEditWnd::OnSysCommand(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                      win::BOOL& bHandled) {
    // Windows uses the low four bits of a system command itself, so they are masked off before
    // comparing. Closing this way counts as cancelling.
    if ((wParam & 0xFFF0) == win::SC_CLOSE) {
        Close(0);
        bHandled = win::TRUE;
        return 0;
    }
    return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
}

// On every return `openWindow` is null again, and the result's list is filled only when the dialog
// closed with a result other than 0.
GameModeEditResult RunGameModeEditor(win::HWND owner, const GameModeEditRequest& request,
                                     win::HWND& openWindow) {
    GameModeEditResult outcome;
    CGMEditWnd wnd;
    openWindow = wnd.Create(owner, u"GmEditWnd", kPopupStyle, kToolWindowStyle, 0, 0, 800, 572);
    if (openWindow == nullptr)
        return outcome;
    wnd.Init(request.edit, request.index, request.list, request.dpi, request.softwareAllowed,
             request.deviceBound);
    // Follows Init, since ShowAssignMode depends on the hardware count and edit state set there. A
    // layout without connected models is hidden.
    if (request.assign) {
        wnd.ShowAssignedDevices(request.highModels, request.lowModels, !request.highModels.empty(),
                                !request.lowModels.empty());
        wnd.ShowAssignMode();
    }
    // Centred last, because Init and the assign mode may have changed the window's size.
    wnd.CenterWindow();
    outcome.result = static_cast<int>(wnd.ShowModal());
    if (outcome.result != 0)
        outcome.list = wnd.GetGameModeList();
    openWindow = nullptr;
    return outcome;
}

}  // namespace gamemode
