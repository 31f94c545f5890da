// CDialogBuilder: builds a control tree from an XML layout. A layout is a file name, a res.xml id
// or XML text. The root may be a <Window> (size, caption, fonts, defaults, styles, images, then
// one control) or a control. Tags resolve in this order: built-in tags, the callback's
// CreateControl, the application factory ("C" + tag + "UI"). <Include source="x.xml" count="n"/>
// builds another layout into the current parent.
#pragma once

#include <memory>
#include <string>

#include "platform/dui/control.h"
#include "platform/dui/resource_manager.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace dui {

class CPaintManagerUI;

class CDialogBuilder {
  public:
    CDialogBuilder();
    ~CDialogBuilder();
    CDialogBuilder(const CDialogBuilder&) = delete;
    CDialogBuilder& operator=(const CDialogBuilder&) = delete;

    // Loads and builds; null (with GetLastErrorMessage) when the layout cannot be read or has
    // no control. With a parent, the controls are added to it.
    CControlUI* Create(STRINGorID xml, LPCTSTR type = nullptr,
                       IDialogBuilderCallback* pCallback = nullptr,
                       CPaintManagerUI* pManager = nullptr, CControlUI* pParent = nullptr);
    // Builds again from the layout loaded by the last Create.
    CControlUI* Create(IDialogBuilderCallback* pCallback = nullptr,
                       CPaintManagerUI* pManager = nullptr, CControlUI* pParent = nullptr);

    [[nodiscard]] CDuiString GetLastErrorMessage() const { return m_sError; }
    [[nodiscard]] IDialogBuilderCallback* GetCallback() const { return m_pCallback; }

  private:
    bool Load(const STRINGorID& xml);
    void ApplyWindow(const pugi::xml_node& window, CPaintManagerUI* pManager);
    CControlUI* Parse(const pugi::xml_node& parentNode, CControlUI* pParent,
                      CPaintManagerUI* pManager, int depth);
    CControlUI* CreateForTag(const CDuiString& tag);

    std::unique_ptr<pugi::xml_document> m_doc;
    IDialogBuilderCallback* m_pCallback = nullptr;
    CDuiString m_sError;
    int m_includeDepth = 0;
};

}  // namespace dui
