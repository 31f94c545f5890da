// CResourceManager: the resource list (res.xml ids -> files) and the language table.
//
// res.xml:   <Res> <Xml id="XML_MAIN" path="main.xml"/> <Image id="logo" path="a/logo.png"/> </Res>
//            (any element with "id" and "path" attributes; the element name is the kind)
// Language:  <Language name="en"> <Text id="confirm_text" value="Confirm"/> ... </Language>
//            Loading a file replaces the table; "name" becomes the current language unless
//            SetLanguage named one. Values keep their text as written (XML escapes apply).
// Relative file names resolve against the paint manager's resource path.
#pragma once

#include <map>
#include <string>

#include "platform/dui/dui_string.h"
#include "platform/dui/ui_defs.h"

namespace dui {

// A resource named by text (a file name or a res.xml id) or by number.
class STRINGorID {
  public:
    STRINGorID(LPCTSTR text) : m_text(text) {}                // NOLINT
    STRINGorID(const CDuiString& text) : m_text(text) {}      // NOLINT
    STRINGorID(UINT id) : m_text(FormatString(u"%u", id)) {}  // NOLINT
    [[nodiscard]] const CDuiString& str() const { return m_text; }

  private:
    CDuiString m_text;
};

class CResourceManager {
  public:
    static CResourceManager* GetInstance();

    // Reads a resource list; false when the file cannot be read or parsed.
    bool LoadResource(STRINGorID xml, LPCTSTR type = nullptr);
    void ResetResourceMap();
    // Drops everything (resources, language, query interface).
    void Release();
    // The file of a res.xml id, empty when the id is unknown.
    [[nodiscard]] CDuiString GetXmlPath(LPCTSTR name) const;
    [[nodiscard]] CDuiString GetImagePath(LPCTSTR name) const;
    // The id's file, or the name itself when it is not an id.
    [[nodiscard]] CDuiString ResolveXml(LPCTSTR name) const;

    void SetLanguage(LPCTSTR pstrLanguage) { m_sLanguage = pstrLanguage; }
    [[nodiscard]] CDuiString GetLanguage() const { return m_sLanguage; }
    // Replaces the text table from a language file; false (table unchanged) on a read or parse
    // failure.
    bool LoadLanguage(LPCTSTR pstrXml);
    void ResetTextMap();
    // Asked before the table; the window's answer wins.
    void SetTextQueryInterface(IQueryControlText* pInterface) { m_pQuerypInterface = pInterface; }
    [[nodiscard]] IQueryControlText* GetTextQueryInterface() const { return m_pQuerypInterface; }
    // Text of a language key: the query interface's, else the table's, else the key itself.
    [[nodiscard]] CDuiString GetText(LPCTSTR lpstrId, LPCTSTR lpstrType = nullptr) const;
    // Every window repaints and lays out again, so resource-text controls show the new texts.
    void ReloadText();

  private:
    std::map<std::u16string, std::map<std::u16string, CDuiString>>
        m_resources;  // kind -> id -> path
    std::map<std::u16string, CDuiString> m_texts;
    CDuiString m_sLanguage;
    IQueryControlText* m_pQuerypInterface = nullptr;
};

// Full path of a resource file: absolute names stay, others go under the resource path.
[[nodiscard]] CDuiString ResolveResourceFile(const CDuiString& name);
// Reads a resource file (backslashes allowed); false when it cannot be read.
bool ReadResourceFile(const CDuiString& name, std::string* contents);

}  // namespace dui
