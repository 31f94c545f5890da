// CDuiString: the UI library's UTF-16 string, also used for paths and attribute values.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/win/types.h"

namespace dui {

using win::WCHAR;
using TCHAR = WCHAR;
using LPCTSTR = const WCHAR*;
using LPTSTR = WCHAR*;

// A value type over std::u16string with the operations the application's code calls. Indexes
// are in UTF-16 units; Find answers -1 when nothing is found.
class CDuiString {
  public:
    CDuiString() = default;
    CDuiString(const WCHAR* text);  // NOLINT: converts like the string it stands for
    CDuiString(const WCHAR* text, int length);
    CDuiString(std::u16string text) : m_text(std::move(text)) {}  // NOLINT
    CDuiString(std::u16string_view text) : m_text(text) {}        // NOLINT
    CDuiString(WCHAR ch) : m_text(1, ch) {}                       // NOLINT

    [[nodiscard]] int GetLength() const { return static_cast<int>(m_text.size()); }
    [[nodiscard]] bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    [[nodiscard]] const WCHAR* GetData() const { return m_text.c_str(); }
    operator const WCHAR*() const { return m_text.c_str(); }  // NOLINT
    [[nodiscard]] const std::u16string& str() const { return m_text; }
    [[nodiscard]] std::u16string_view view() const { return m_text; }
    // UTF-8 copy, for logging and file paths.
    [[nodiscard]] std::string ToUtf8() const;
    static CDuiString FromUtf8(std::string_view text);

    [[nodiscard]] WCHAR GetAt(int index) const;
    void SetAt(int index, WCHAR ch);
    WCHAR operator[](int index) const { return GetAt(index); }

    void Assign(const WCHAR* text, int length = -1);
    void Append(const WCHAR* text);

    CDuiString& operator=(const WCHAR* text);
    CDuiString& operator=(WCHAR ch);
    CDuiString& operator+=(const CDuiString& other);
    CDuiString& operator+=(const WCHAR* text);
    CDuiString& operator+=(WCHAR ch);

    friend CDuiString operator+(const CDuiString& a, const CDuiString& b) {
        return CDuiString(a.m_text + b.m_text);
    }
    friend CDuiString operator+(const CDuiString& a, const WCHAR* b) { return a + CDuiString(b); }
    friend CDuiString operator+(const WCHAR* a, const CDuiString& b) { return CDuiString(a) + b; }
    friend bool operator==(const CDuiString& a, const CDuiString& b) {
        return a.m_text == b.m_text;
    }
    friend bool operator==(const CDuiString& a, const WCHAR* b) { return a.Compare(b) == 0; }
    friend bool operator<(const CDuiString& a, const CDuiString& b) { return a.m_text < b.m_text; }

    // <0, 0, >0 like wcscmp; the NoCase form folds ASCII letters only.
    [[nodiscard]] int Compare(const WCHAR* text) const;
    [[nodiscard]] int CompareNoCase(const WCHAR* text) const;

    void MakeUpper();
    void MakeLower();
    [[nodiscard]] CDuiString Left(int length) const;
    [[nodiscard]] CDuiString Mid(int pos, int length = -1) const;
    [[nodiscard]] CDuiString Right(int length) const;
    [[nodiscard]] int Find(WCHAR ch, int pos = 0) const;
    [[nodiscard]] int Find(const WCHAR* text, int pos = 0) const;
    [[nodiscard]] int ReverseFind(WCHAR ch) const;
    // Replaces every occurrence; returns how many were replaced.
    int Replace(const WCHAR* from, const WCHAR* to);
    void TrimLeft();
    void TrimRight();

    // printf-style formatting with the conventions of the original platform: %s takes a UTF-16
    // string (const WCHAR*), %S a narrow UTF-8 one, %c a UTF-16 unit. Returns the new length.
    int Format(const WCHAR* format, ...);
    int FormatV(const WCHAR* format, va_list args);
    // Appends formatted text (same conventions).
    int AppendFormat(const WCHAR* format, ...);

  private:
    std::u16string m_text;
};

// Formats into a new string (same conventions as CDuiString::Format).
CDuiString FormatString(const WCHAR* format, ...);

// Case-insensitive (ASCII) comparison used for control names, tags and attribute names.
[[nodiscard]] bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
// Lower-cased (ASCII) copy, the key under which names are indexed.
[[nodiscard]] std::u16string FoldName(std::u16string_view name);

}  // namespace dui
