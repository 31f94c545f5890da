// CResourceManager: res.xml ids, language tables and text lookup.
#include "platform/dui/resource_manager.h"

#include <pugixml.hpp>

#include "platform/dui/paint_manager.h"
#include "platform/win/file_contents.h"
#include "platform/win/path.h"

namespace dui {

namespace {

// Loads two kinds of XML table, resource ids to file paths and language keys to texts, and answers
// lookups from them. Both loaders read through ReadResourceFile, which resolves the name first,
// and take attributes through Attr. Resource kinds and ids are folded on storing and on lookup,
// while language keys must match exactly. Loading a language repaints nothing; ReloadText does
// that afterwards.
CDuiString Attr(const pugi::xml_node& node, const char* name) {
    // Names compare without regard to case and the first match wins. A missing attribute looks the
    // same as an empty one.
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        if (EqualsNoCase(CDuiString::FromUtf8(a.name()).view(),
                         CDuiString::FromUtf8(name).view())) {
            return CDuiString::FromUtf8(a.value());
        }
    }
    return {};
}

void InvalidateTree(CControlUI* control) {
    if (control == nullptr)
        return;
    // The callback returns null for each control, so none counts as a match that would end the
    // search early.
    control->FindControl(
        [](CControlUI* c, void*) -> CControlUI* {
            c->Invalidate();
            return nullptr;
        },
        nullptr, UIFIND_ALL);
}

}  // namespace

CDuiString ResolveResourceFile(const CDuiString& name) {
    if (name.IsEmpty())
        return name;
    // "/a", "\a" and "C:a" count as absolute.
    if (name[0] == u'/' || name[0] == u'\\' || (name.GetLength() > 1 && name[1] == u':')) {
        return name;
    }
    // No separator is added here, so the resource path has to end in one.
    return CPaintManagerUI::GetResourcePath() + name;
}

bool ReadResourceFile(const CDuiString& name, std::string* contents) {
    auto read = win::ReadFileContents(win::ToNativePath(ResolveResourceFile(name).view()));
    if (!read.ok())
        return false;
    *contents = std::move(read.data);
    // The output is written only on success; a failed read leaves it as it was.
    return true;
}

CResourceManager* CResourceManager::GetInstance() {
    static CResourceManager instance;
    return &instance;
}

// Adds to the entries already held, and a repeated id of the same kind takes the newer path. Call
// ResetResourceMap first to start afresh.
bool CResourceManager::LoadResource(STRINGorID xml, LPCTSTR) {
    std::string data;
    if (!ReadResourceFile(xml.str(), &data))
        return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(data.data(), data.size()))
        return false;
    pugi::xml_node root = doc.document_element();
    for (pugi::xml_node node : root.children()) {
        if (node.type() != pugi::node_element)
            continue;
        CDuiString id = Attr(node, "id");
        CDuiString path = Attr(node, "path");
        if (id.IsEmpty() || path.IsEmpty())
            continue;
        // The element name becomes the kind, so <Image id="logo"> lands in the map that
        // GetImagePath searches.
        m_resources[FoldName(CDuiString::FromUtf8(node.name()).view())][FoldName(id.view())] = path;
    }
    return true;
}

void CResourceManager::ResetResourceMap() {
    m_resources.clear();
}

void CResourceManager::Release() {
    m_resources.clear();
    m_texts.clear();
    m_sLanguage.Empty();
    // The interface is only forgotten, not deleted: it belongs to whoever set it.
    m_pQuerypInterface = nullptr;
}

CDuiString CResourceManager::GetXmlPath(LPCTSTR name) const {
    auto kind = m_resources.find(u"xml");
    // The kind is written in its folded form, since the keys were folded when stored. Using find
    // keeps a lookup from creating an empty kind.
    if (kind == m_resources.end() || name == nullptr)
        return {};
    auto it = kind->second.find(FoldName(name));
    return it == kind->second.end() ? CDuiString() : it->second;
}

CDuiString CResourceManager::GetImagePath(LPCTSTR name) const {
    auto kind = m_resources.find(u"image");
    if (kind == m_resources.end() || name == nullptr)
        return {};
    auto it = kind->second.find(FoldName(name));
    return it == kind->second.end() ? CDuiString() : it->second;
}

CDuiString CResourceManager::ResolveXml(LPCTSTR name) const {
    CDuiString path = GetXmlPath(name);
    return path.IsEmpty() ? CDuiString(name) : path;
}

bool CResourceManager::LoadLanguage(LPCTSTR pstrXml) {
    std::string data;
    if (!ReadResourceFile(CDuiString(pstrXml), &data))
        return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(data.data(), data.size()))
        return false;
    pugi::xml_node root = doc.document_element();
    // Filled apart from the live table, so a file that fails to load cannot leave it half
    // replaced.
    std::map<std::u16string, CDuiString> texts;
    for (pugi::xml_node node : root.children()) {
        if (node.type() != pugi::node_element)
            continue;
        CDuiString id = Attr(node, "id");
        if (id.IsEmpty())
            continue;
        // A later duplicate wins. An entry without "value" stores an empty text, which GetText
        // returns instead of the key.
        texts[id.str()] = Attr(node, "value");
    }
    m_texts = std::move(texts);
    CDuiString name = Attr(root, "name");
    if (!name.IsEmpty())
        m_sLanguage = name;
    return true;
}

void CResourceManager::ResetTextMap() {
    m_texts.clear();
}

CDuiString CResourceManager::GetText(LPCTSTR lpstrId, LPCTSTR lpstrType) const {
    if (lpstrId == nullptr)
        return {};
    // A null answer falls through to the table, but an empty string counts as an answer.
    if (m_pQuerypInterface != nullptr) {
        if (LPCTSTR text = m_pQuerypInterface->QueryControlText(lpstrId, lpstrType))
            return text;
    }
    auto it = m_texts.find(lpstrId);
    // An unknown key comes back as itself, so plain text can be passed in too.
    return it == m_texts.end() ? CDuiString(lpstrId) : it->second;
}

void CResourceManager::ReloadText() {
    for (CPaintManagerUI* pm : CPaintManagerUI::GetPaintManagers()) {
        InvalidateTree(pm->GetRoot());
        // New texts may need different room, so a layout update is requested besides the repaint.
        if (pm->GetRoot() != nullptr)
            pm->GetRoot()->NeedUpdate();
        pm->NeedUpdate();
        pm->Invalidate();
    }
}

}  // namespace dui
