// Building and reading the action rows of the macro page.
#include "editor/macro_event_row.h"

#include <algorithm>

#include "editor/macro_actions.h"
#include "platform/dui/controls/edit.h"
#include "platform/dui/label.h"
#include "profile/json_file.h"
#include "profile/json_value_access.h"

namespace editor {
namespace {

constexpr win::DWORD kDelayBackground = 0xFF444444;
constexpr int kRowHeight = 30;
constexpr int kDelayHeight = 25;

// Returns null for a null row as well as for a control that is no container, because the cast
// yields null in both cases. Callers need to test only the result.
dui::CControlUI* Child(const dui::CControlUI* row, int index) {
    const auto* container = dynamic_cast<const dui::CContainerUI*>(row);
    return container != nullptr ? container->GetItemAt(index) : nullptr;
}

void ApplyStyle(dui::CPaintManagerUI& pm, dui::CControlUI* control, const char16_t* style) {
    if (control != nullptr && style != nullptr)
        control->ApplyAttributeList(pm.GetStyle(style));
}

}  // namespace

dui::CListContainerElementUI* MakeEventRow(dui::CPaintManagerUI& pm, const Json::Value& event) {
    auto* row = new dui::CListContainerElementUI;
    row->SetName(u"macro_action");
    row->SetChildVAlign(win::DT_VCENTER);
    row->SetFixedHeight(kRowHeight);
    row->SetContextMenuUsed(true);

    auto* name = new dui::CLabelUI;
    name->SetResourceText(true);
    auto* action = new dui::CLabelUI;
    action->SetResourceText(true);
    auto* delay = new dui::CEditUI;
    delay->SetName(u"macro_delay");
    ApplyStyle(pm, delay, u"macro_label_text_style");
    delay->SetBkColor(kDelayBackground);
    delay->SetFixedHeight(kDelayHeight);
    delay->SetMaxChar(6);
    delay->SetNumberOnly(true);
    delay->SetMinNum(0);
    delay->SetMaxNum(kMaxEventDelay);
    // The order of these three calls fixes the child indexes that other functions use:
    // ShowEventName takes the name at 0, SetRowDelay and RowDelay take the edit at 2.
    row->Add(name);
    row->Add(action);
    row->Add(delay);

    const EventRowLook look = LookOfEvent(event);
    ApplyStyle(pm, name, look.pszNameStyle);
    name->SetText(look.strName);
    ApplyStyle(pm, action, look.pszActionStyle);
    // The press and release styles carry their own text; a movement shows its distance.
    if (!look.strActionText.IsEmpty())
        action->SetText(look.strActionText);
    // Only the edit gets the limited value. The stored event keeps its "Delay" as it came: "70000"
    // shows as 65535 while the row's data still says "70000", until SetRowDelay rewrites it.
    delay->SetText(dui::FormatString(u"%d", EventDelay(profile::JsonMember(event, "Delay"))));
    StoreEventInRow(row, event);
    return row;
}

Json::Value EventOfRow(const dui::CControlUI* row) {
    if (row == nullptr)
        return {};
    const std::string text = row->GetUserData().ToUtf8();
    Json::Value event;
    // Text that parses to something other than an object, such as an array, also counts as no
    // event, so callers can rely on isObject().
    if (text.empty() || !profile::ParseJsonText(text, event) || !event.isObject())
        return {};
    return event;
}

void StoreEventInRow(dui::CControlUI* row, const Json::Value& event) {
    if (row != nullptr)
        row->SetUserData(dui::CDuiString::FromUtf8(event.toStyledString()));
}

void SetRowDelay(dui::CControlUI* row, int delay) {
    delay = std::clamp(delay, 0, kMaxEventDelay);
    if (dui::CControlUI* edit = Child(row, 2))
        edit->SetText(dui::FormatString(u"%d", delay));
    // A row without a readable event still gets the new number in its edit, but nothing is written
    // to its data.
    Json::Value event = EventOfRow(row);
    if (event.isObject()) {
        profile::JsonMutableMember(event, "Delay") = std::to_string(delay);
        StoreEventInRow(row, event);
    }
}

int RowDelay(const dui::CControlUI* row) {
    const dui::CControlUI* edit = Child(row, 2);
    if (edit == nullptr)
        return 0;
    long long value = 0;
    const dui::CDuiString text = edit->GetText();
    for (char16_t c : text.view()) {
        if (c < u'0' || c > u'9')
            break;
        // The limit applies after each digit, so the value cannot overflow however long the text
        // is: "70000" runs through 7, 70, 700 and 7000 and ends at 65535.
        value = std::min<long long>(value * 10 + (c - u'0'), kMaxEventDelay);
    }
    return static_cast<int>(value);
}

// Changes the label only. The event in the row's data stays as it was, so a caller that means to
// change the event must also call StoreEventInRow.
void ShowEventName(dui::CPaintManagerUI& pm, dui::CControlUI* row, const Json::Value& event) {
    dui::CControlUI* name = Child(row, 0);
    if (name == nullptr)
        return;
    const EventRowLook look = LookOfEvent(event);
    // A null style leaves the label's previous style in place, while the text is replaced either
    // way.
    ApplyStyle(pm, name, look.pszNameStyle);
    name->SetText(look.strName);
}

}  // namespace editor
