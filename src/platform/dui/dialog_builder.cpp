// CDialogBuilder: XML layouts to control trees through pugixml.
#include "platform/dui/dialog_builder.h"

#include <pugixml.hpp>

#include "platform/dui/container.h"
#include "platform/dui/control_factory.h"
#include "platform/dui/paint_manager.h"
#include "platform/win/window.h"

namespace dui {

namespace {

// Includes nest; a layout that includes itself must not recurse forever.
constexpr int kMaxDepth = 64;

CDuiString Utf16(const char* text) {
    return CDuiString::FromUtf8(text != nullptr ? text : "");
}

bool NameIs(const pugi::xml_node& node, std::u16string_view name) {
    return EqualsNoCase(Utf16(node.name()).view(), name);
}

// Names match without regard to case and the first match wins. A missing attribute and an empty
// one both answer an empty string, so callers cannot tell them apart.
CDuiString Attr(const pugi::xml_node& node, std::u16string_view name) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        if (EqualsNoCase(Utf16(a.name()).view(), name))
            return Utf16(a.value());
    }
    return {};
}

}  // namespace

CDialogBuilder::CDialogBuilder() = default;
CDialogBuilder::~CDialogBuilder() = default;

// Fills m_doc from XML text or from a file and leaves it null on failure, so a later Create
// without a source reports that no layout is loaded instead of building from a broken tree.
bool CDialogBuilder::Load(const STRINGorID& xml) {
    m_sError.Empty();
    m_doc = std::make_unique<pugi::xml_document>();
    const CDuiString& source = xml.str();
    CDuiString trimmed = source;
    trimmed.TrimLeft();
    pugi::xml_parse_result result;
    // The first character after leading blanks decides: '<' means the string is the layout itself,
    // anything else is a name for the resource manager to resolve. The file branch passes the
    // untrimmed source.
    if (!trimmed.IsEmpty() && trimmed[0] == u'<') {
        const std::string text = trimmed.ToUtf8();
        result = m_doc->load_buffer(text.data(), text.size());
    } else {
        const CDuiString file = CResourceManager::GetInstance()->ResolveXml(source);
        std::string data;
        if (!ReadResourceFile(file, &data)) {
            m_sError = CDuiString(u"cannot read layout ") + file;
            m_doc.reset();
            return false;
        }
        result = m_doc->load_buffer(data.data(), data.size());
    }
    if (!result) {
        m_sError = CDuiString(u"layout is not valid XML: ") + Utf16(result.description());
        m_doc.reset();
        return false;
    }
    return true;
}

CControlUI* CDialogBuilder::Create(STRINGorID xml, LPCTSTR, IDialogBuilderCallback* pCallback,
                                   CPaintManagerUI* pManager, CControlUI* pParent) {
    if (!Load(xml))
        return nullptr;
    return Create(pCallback, pManager, pParent);
}

// Builds from the document kept in m_doc, so one load can serve several calls, each making new
// controls. The callback is replaced each time, also by null. The error text is not cleared here,
// only in Load.
CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* pCallback, CPaintManagerUI* pManager,
                                   CControlUI* pParent) {
    m_pCallback = pCallback;
    if (!m_doc) {
        m_sError = u"no layout loaded";
        return nullptr;
    }
    pugi::xml_node root = m_doc->document_element();
    if (!root) {
        m_sError = u"layout has no root element";
        return nullptr;
    }
    // The window settings go to the manager before Parse runs, because Parse asks the manager for
    // the default attributes of each tag. Without a manager the settings are skipped and only the
    // controls are built.
    if (NameIs(root, u"Window")) {
        if (pManager != nullptr)
            ApplyWindow(root, pManager);
        return Parse(root, pParent, pManager, m_includeDepth);
    }
    // A bare control: parse the document so the root element is the first child.
    return Parse(*m_doc, pParent, pManager, m_includeDepth);
}

// Passes the setup elements directly under the window to the manager, then the window's own
// attributes. Elements and attributes that match no branch are ignored here; the controls among
// the children are left to Parse.
void CDialogBuilder::ApplyWindow(const pugi::xml_node& window, CPaintManagerUI* pm) {
    for (pugi::xml_node node : window.children()) {
        if (node.type() != pugi::node_element)
            continue;
        if (NameIs(node, u"Font")) {
            const CDuiString face = Attr(node, u"name");
            // A font without an id gets -1 and is not registered by number, yet it can still
            // become the default font through its "default" attribute.
            const int id = ParseInt(Attr(node, u"id"), -1);
            const int size = ParseInt(Attr(node, u"size"), 12);
            const bool bold = ParseBool(Attr(node, u"bold"));
            const bool underline = ParseBool(Attr(node, u"underline"));
            const bool italic = ParseBool(Attr(node, u"italic"));
            const bool shared = ParseBool(Attr(node, u"shared"));
            if (id >= 0)
                pm->AddFont(id, face, size, bold, underline, italic, shared);
            if (ParseBool(Attr(node, u"default"))) {
                pm->SetDefaultFont(face, size, bold, underline, italic, shared);
            }
        } else if (NameIs(node, u"Default")) {
            pm->AddDefaultAttributeList(Attr(node, u"name"), Attr(node, u"value"),
                                        ParseBool(Attr(node, u"shared")));
        } else if (NameIs(node, u"Style")) {
            pm->AddStyle(Attr(node, u"name"), Attr(node, u"value"),
                         ParseBool(Attr(node, u"shared")));
        } else if (NameIs(node, u"Image")) {
            CDuiString name = Attr(node, u"name");
            CDuiString value = Attr(node, u"value");
            // "value" takes precedence; "file" is read only when "value" is missing or empty.
            if (value.IsEmpty())
                value = Attr(node, u"file");
            pm->AddImage(name, value, ParseBool(Attr(node, u"shared")));
        }
    }
    for (pugi::xml_attribute a = window.first_attribute(); a; a = a.next_attribute()) {
        const CDuiString name = Utf16(a.name());
        const CDuiString value = Utf16(a.value());
        if (EqualsNoCase(name.view(), u"size")) {
            const SIZE sz = ParseSize(value);
            pm->SetInitSize(sz.cx, sz.cy);
        } else if (EqualsNoCase(name.view(), u"caption")) {
            pm->SetCaptionRect(ParseRect(value));
        } else if (EqualsNoCase(name.view(), u"sizebox")) {
            pm->SetSizeBox(ParseRect(value));
        } else if (EqualsNoCase(name.view(), u"roundcorner")) {
            const SIZE sz = ParseSize(value);
            pm->SetRoundCorner(sz.cx, sz.cy);
        } else if (EqualsNoCase(name.view(), u"mininfo")) {
            const SIZE sz = ParseSize(value);
            pm->SetMinInfo(sz.cx, sz.cy);
        } else if (EqualsNoCase(name.view(), u"maxinfo")) {
            const SIZE sz = ParseSize(value);
            pm->SetMaxInfo(sz.cx, sz.cy);
        } else if (EqualsNoCase(name.view(), u"disabledfontcolor")) {
            pm->SetDefaultDisabledColor(ParseColour(value.view()));
        } else if (EqualsNoCase(name.view(), u"defaultfontcolor")) {
            pm->SetDefaultFontColor(ParseColour(value.view()));
        }
    }
}

// The factory is asked twice, first by the plain tag and last by class name: a tag "Foo" that
// neither the built-in tags nor the callback know is looked up as "CFooUI". The answer is null
// when that fails too.
CControlUI* CDialogBuilder::CreateForTag(const CDuiString& tag) {
    CControlFactory* factory = CControlFactory::GetInstance();
    if (CControlUI* control = factory->CreateBuiltin(tag))
        return control;
    if (m_pCallback != nullptr) {
        if (CControlUI* control = m_pCallback->CreateControl(tag))
            return control;
    }
    return factory->CreateControl(CDuiString(u"C") + tag + u"UI");
}

// Builds the element children of parentNode and calls itself for their subtrees. With a parent it
// adds each control and returns the last one built at this level; without one it returns the first
// control as the root. Null means that nothing was built. Attached controls belong to the tree, so
// the returned pointer is then only a reference into it.
CControlUI* CDialogBuilder::Parse(const pugi::xml_node& parentNode, CControlUI* pParent,
                                  CPaintManagerUI* pManager, int depth) {
    // depth counts nested includes, not nested elements, since the call for a subtree passes it on
    // unchanged. The outermost layout runs at 0, an include at 64 still builds and one at 65 stops
    // with the error.
    if (depth > kMaxDepth) {
        m_sError = u"layouts include each other too deeply";
        return nullptr;
    }
    auto* container = pParent != nullptr
                          ? static_cast<IContainerUI*>(pParent->GetInterface(u"IContainer"))
                          : nullptr;
    CControlUI* last = nullptr;
    for (pugi::xml_node node : parentNode.children()) {
        if (node.type() != pugi::node_element)
            continue;
        const CDuiString tag = Utf16(node.name());
        // These are settings, not controls. Skipping them here keeps them from being looked up as
        // tags when the children of a window are walked.
        if (NameIs(node, u"Window") || NameIs(node, u"Font") || NameIs(node, u"Default") ||
            NameIs(node, u"Style") || NameIs(node, u"Image")) {
            continue;
        }
        if (NameIs(node, u"Include")) {
            const CDuiString source = Attr(node, u"source");
            if (source.IsEmpty())
                continue;
            int count = ParseInt(Attr(node, u"count"), 1);
            if (count < 1)
                count = 1;
            for (int i = 0; i < count; ++i) {
                // Each round loads the layout into its own builder, so this builder's m_doc, which
                // the loop is still walking, stays untouched. The depth is handed over because the
                // new builder would otherwise start counting at 0 and a layout including itself
                // would never reach the limit.
                CDialogBuilder sub;
                sub.m_includeDepth = depth + 1;
                if (!sub.Load(STRINGorID(source))) {
                    m_sError = sub.m_sError;
                    break;
                }
                // The nested builder adds its controls to pParent itself, so they must not be
                // added again here; the result only updates the last control.
                CControlUI* built = sub.Create(m_pCallback, pManager, pParent);
                if (!sub.m_sError.IsEmpty())
                    m_sError = sub.m_sError;
                if (built != nullptr) {
                    last = built;
                    if (container == nullptr && pParent == nullptr)
                        return built;
                }
            }
            continue;
        }

        CControlUI* control = CreateForTag(tag);
        if (control == nullptr)
            continue;  // unknown tag: skipped with its subtree

        if (pManager != nullptr)
            control->SetManager(pManager, nullptr, false);
        if (pManager != nullptr) {
            // Defaults are applied before the element's own attributes, so a value written in the
            // layout comes later and can override the default for its tag.
            CDuiString defaults = pManager->GetDefaultAttributeList(tag);
            if (!defaults.IsEmpty())
                control->ApplyAttributeList(defaults);
        }
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            control->SetAttribute(Utf16(a.name()), Utf16(a.value()));
        }
        // The subtree is built into the control before the control joins its own parent. The
        // result is not needed, because the nested call attaches what it builds.
        if (node.first_child())
            Parse(node, control, pManager, depth);

        if (container != nullptr) {
            container->Add(control);
        } else if (pParent != nullptr) {
            // A parent that holds no children: the control stays unattached and is dropped.
            delete control;
            continue;
        }
        // Without a parent there is nowhere to put siblings, so the walk ends at the first control
        // and later elements are not built.
        if (pParent == nullptr)
            return control;  // the root control of the layout
        last = control;
    }
    return last;
}

}  // namespace dui
