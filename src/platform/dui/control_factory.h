// The builder's two class tables: built-in tags ("Button" -> CButtonUI) that control files add
// to, and the application's factory, keyed "C" + tag + "UI" (RegistControl).
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/dui/control.h"

namespace dui {

using CreateClass = CControlUI* (*)();
using BuiltinCreator = std::function<CControlUI*()>;

class CControlFactory {
  public:
    static CControlFactory* GetInstance();

    // Application classes, looked up by their class name ("CDeviceOptionUI"), case-insensitive.
    void RegistControl(CDuiString strClassName, CreateClass pFunc);
    [[nodiscard]] CControlUI* CreateControl(CDuiString strClassName) const;

    // Built-in tags of the library ("Button"), case-insensitive.
    void RegisterBuiltinTag(LPCTSTR tag, BuiltinCreator creator);
    [[nodiscard]] CControlUI* CreateBuiltin(LPCTSTR tag) const;

  private:
    std::map<std::u16string, CreateClass> m_classes;
    std::map<std::u16string, BuiltinCreator> m_builtins;
};

// Registers every built-in tag once (core controls, then the other control families through
// RegisterExtraControlTags). Called by the factory and the containers before first use.
void EnsureControlTagsRegistered();

// Defined by the file of the other control families (edit, list, combo, slider, ...): adds their
// tags to the factory and sets the scroll-bar maker.
void RegisterExtraControlTags(CControlFactory& factory);

}  // namespace dui
