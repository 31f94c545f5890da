// Rows of the key lists.
#include "pages/key_info_list.h"

#include "platform/dui/controls/list_elements.h"
#include "platform/dui/label.h"

namespace pages {
namespace {

// Fills one row of a two-column list, growing the list on demand, so callers can set rows in any
// order. New rows start hidden, and the caller shows the returned row if it wants it seen.
constexpr int kRowHeight = 25;
constexpr win::DWORD kNameColor = 0xFFFFFFFF;
constexpr win::DWORD kTextColor = 0xFF00AEC7;

dui::CLabelUI* RowLabel(int width, win::DWORD color) {
    auto* label = new dui::CLabelUI;
    label->SetFixedWidth(width);
    label->SetTextColor(color);
    // The row is disabled only so that it cannot be selected; its text keeps its colours.
    label->SetDisabledTextColor(color);
    label->SetTextStyle(win::DT_LEFT | win::DT_VCENTER | win::DT_SINGLELINE | win::DT_END_ELLIPSIS);
    return label;
}

}  // namespace

dui::CContainerUI* SetKeyInfoRow(dui::CListUI& list, int index, const dui::CDuiString& name,
                                 const dui::CDuiString& text, KeyInfoRowWidths widths) {
    if (index < 0)
        return nullptr;
    // With 2 rows present and index 4, rows 2, 3 and 4 are appended. The widths apply only to rows
    // made here; existing rows keep theirs.
    while (list.GetCount() <= index) {
        auto* row = new dui::CListContainerElementUI;
        row->SetFixedHeight(kRowHeight);
        row->Add(RowLabel(widths.name, kNameColor));
        row->Add(RowLabel(widths.text, kTextColor));
        row->SetVisible(false);
        row->SetEnabled(false);
        list.Add(row);
    }
    auto* row = dynamic_cast<dui::CContainerUI*>(list.GetItemAt(index));
    // An item of another kind, or one without both labels, is left untouched.
    if (row == nullptr || row->GetCount() < 2)
        return nullptr;
    row->GetItemAt(0)->SetText(name);
    row->GetItemAt(1)->SetText(text);
    return row;
}

}  // namespace pages
