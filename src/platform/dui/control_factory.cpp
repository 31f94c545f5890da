// CControlFactory tables and the registration of the core controls' tags.
#include "platform/dui/control_factory.h"

#include "platform/dui/button.h"
#include "platform/dui/container.h"
#include "platform/dui/label.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"

namespace dui {

namespace {

// Maps names to functions that create controls, in two separate tables: built-in tags and
// application classes. The first GetInstance call fills the built-in table through
// EnsureControlTagsRegistered, which works on RawFactory directly. Names are folded both when
// stored and when looked up, so the two sides match whatever their case, and a name that is not
// found gives null.
void RegisterCoreTags(CControlFactory& f) {
    f.RegisterBuiltinTag(u"Control", [] { return new CControlUI; });
    f.RegisterBuiltinTag(u"Container", [] { return new CContainerUI; });
    f.RegisterBuiltinTag(u"VerticalLayout", [] { return new CVerticalLayoutUI; });
    f.RegisterBuiltinTag(u"HorizontalLayout", [] { return new CHorizontalLayoutUI; });
    f.RegisterBuiltinTag(u"TabLayout", [] { return new CTabLayoutUI; });
    f.RegisterBuiltinTag(u"Label", [] { return new CLabelUI; });
    f.RegisterBuiltinTag(u"Text", [] { return new CTextUI; });
    f.RegisterBuiltinTag(u"Button", [] { return new CButtonUI; });
    f.RegisterBuiltinTag(u"Option", [] { return new COptionUI; });
    f.RegisterBuiltinTag(u"CheckBox", [] { return new CCheckBoxUI; });
}

// Gives the instance without triggering registration. The registration code has to use this one,
// because GetInstance would enter EnsureControlTagsRegistered again while it is still running.
CControlFactory& RawFactory() {
    static CControlFactory instance;
    return instance;
}

}  // namespace

CControlFactory* CControlFactory::GetInstance() {
    EnsureControlTagsRegistered();
    return &RawFactory();
}

void EnsureControlTagsRegistered() {
    // The initialiser of a local static runs once, even when several threads arrive first
    // together. Code called from it must use the factory it is handed and not call GetInstance.
    static const bool done = [] {
        RegisterCoreTags(RawFactory());
        RegisterExtraControlTags(RawFactory());
        return true;
    }();
    (void)done;
}

void CControlFactory::RegistControl(CDuiString strClassName, CreateClass pFunc) {
    if (strClassName.IsEmpty() || pFunc == nullptr)
        return;
    // Registering the same name again replaces the earlier creator.
    m_classes[FoldName(strClassName.view())] = pFunc;
}

CControlUI* CControlFactory::CreateControl(CDuiString strClassName) const {
    auto it = m_classes.find(FoldName(strClassName.view()));
    return it == m_classes.end() ? nullptr : it->second();
}

void CControlFactory::RegisterBuiltinTag(LPCTSTR tag, BuiltinCreator creator) {
    if (tag == nullptr || !creator)
        return;
    m_builtins[FoldName(tag)] = std::move(creator);
}

CControlUI* CControlFactory::CreateBuiltin(LPCTSTR tag) const {
    if (tag == nullptr)
        return nullptr;
    auto it = m_builtins.find(FoldName(tag));
    return it == m_builtins.end() ? nullptr : it->second();
}

}  // namespace dui
