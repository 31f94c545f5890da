// CRichEditUI: the rich edit names over the plain edit.
#include "platform/dui/controls/rich_edit.h"

namespace dui {

LPCTSTR CRichEditUI::GetClass() const {
    return u"RichEditUI";
}

void* CRichEditUI::GetInterface(LPCTSTR pstrName) {
    if (EqualsNoCase(pstrName, u"RichEdit"))
        return static_cast<CRichEditUI*>(this);
    return CEditUI::GetInterface(pstrName);
}

void CRichEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    std::u16string_view name = pstrName != nullptr ? pstrName : u"";
    // Rich-text switches of layouts have no meaning for a plain field.
    if (EqualsNoCase(name, u"multiline") || EqualsNoCase(name, u"rich") ||
        EqualsNoCase(name, u"wantreturn") || EqualsNoCase(name, u"wantctrlreturn") ||
        EqualsNoCase(name, u"autovscroll") || EqualsNoCase(name, u"autohscroll") ||
        EqualsNoCase(name, u"vscrollbar") || EqualsNoCase(name, u"hscrollbar")) {
        return;
    }
    if (EqualsNoCase(name, u"limittext")) {
        CEditUI::SetAttribute(u"maxchar", pstrValue);
        return;
    }
    CEditUI::SetAttribute(pstrName, pstrValue);
}

}  // namespace dui
