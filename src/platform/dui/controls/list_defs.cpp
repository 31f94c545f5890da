// The "item..." attributes of list owners, and the row lookup.
#include "platform/dui/controls/list_defs.h"

#include "platform/dui/colour.h"
#include "platform/dui/label.h"

namespace dui {

// Fills a list owner's drawing settings from attribute strings and finds the row interface behind
// a control. Names match without regard to case: the first four characters must be "item", and the
// rest picks the field to write. A bare "item" or an unknown rest answers false and leaves the
// settings untouched, so a caller can try the name elsewhere.
bool ApplyListInfoAttribute(TListInfoUI& info, LPCTSTR pstrName, LPCTSTR pstrValue) {
    std::u16string_view name = pstrName != nullptr ? pstrName : u"";
    if (name.size() <= 4 || !EqualsNoCase(name.substr(0, 4), u"item"))
        return false;
    const std::u16string_view rest = name.substr(4);
    const std::u16string_view value = pstrValue != nullptr ? pstrValue : u"";
    auto is = [&](std::u16string_view n) { return EqualsNoCase(rest, n); };
    if (is(u"font")) {
        info.nFont = ParseInt(pstrValue, -1);
    } else if (is(u"align") || is(u"valign") || is(u"endellipsis") || is(u"wordbreak") ||
               is(u"singleline")) {
        // The style helper takes names without the prefix: "itemvalign" arrives as "valign" and
        // works on the owner's style bits.
        const CDuiString plain(rest);
        ApplyTextStyleAttribute(info.uTextStyle, plain, pstrValue);
    } else if (is(u"textpadding")) {
        info.rcTextPadding = ParseRect(pstrValue);
    } else if (is(u"textcolor")) {
        info.dwTextColor = ParseColour(value);
    } else if (is(u"bkcolor")) {
        info.dwBkColor = ParseColour(value);
    } else if (is(u"bkimage")) {
        info.sBkImage = pstrValue;
    } else if (is(u"selectedtextcolor")) {
        info.dwSelectedTextColor = ParseColour(value);
    } else if (is(u"selectedbkcolor")) {
        info.dwSelectedBkColor = ParseColour(value);
    } else if (is(u"selectedimage")) {
        info.sSelectedImage = pstrValue;
    } else if (is(u"hottextcolor")) {
        info.dwHotTextColor = ParseColour(value);
    } else if (is(u"hotbkcolor")) {
        info.dwHotBkColor = ParseColour(value);
    } else if (is(u"hotimage")) {
        info.sHotImage = pstrValue;
    } else if (is(u"disabledtextcolor")) {
        info.dwDisabledTextColor = ParseColour(value);
    } else if (is(u"disabledbkcolor")) {
        info.dwDisabledBkColor = ParseColour(value);
    } else if (is(u"disabledimage")) {
        info.sDisabledImage = pstrValue;
    } else if (is(u"linecolor")) {
        info.dwLineColor = ParseColour(value);
    } else if (is(u"alternatebk")) {
        info.bAlternateBk = ParseBool(pstrValue);
    } else if (is(u"showhtml")) {
        info.bShowHtml = ParseBool(pstrValue);
    } else {
        return false;
    }
    return true;
}

// The cast is right only because rows convert themselves to IListItemUI* before returning a void
// pointer; with several base classes that address can differ from the control's. A null control,
// or one that answers null for "ListItem", gives null.
IListItemUI* AsListItem(CControlUI* pControl) {
    if (pControl == nullptr)
        return nullptr;
    return static_cast<IListItemUI*>(pControl->GetInterface(u"ListItem"));
}

}  // namespace dui
