// The interface language: the offered languages, the remembered choice (a registry value), and
// the font face each language needs.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "profile/json_file.h"
#include "profile/language_list.h"

namespace app {

// Under HKEY_CURRENT_USER; the installer creates the key, the program only opens it.
inline constexpr std::u16string_view kLanguageRegistryKey = u"SOFTWARE\\DrennockTessaloom";
inline constexpr std::u16string_view kLanguageValueName = u"LANGUAGE";

// The language used when no choice is remembered.
constexpr int kDefaultLanguageIndex = 1;
// No language applied yet.
constexpr int kNoLanguageIndex = -1;

// The languages of "Language.config" in the default data folder; empty when it cannot be read.
std::vector<profile::LanguageEntry> ReadLanguageList(const profile::CJsonFile& file,
                                                     std::u16string_view defaultFolder);
// The entry at `index`, nothing when `index` is not a position in the list.
std::optional<profile::LanguageEntry> LanguageEntryAt(
    const std::vector<profile::LanguageEntry>& list, int index);

// The remembered language as a position in the language list: 1 when the key or its value is
// missing or no entry carries the remembered id, 0 when the language list cannot be read.
int ReadLanguageIndex(const profile::CJsonFile& file, std::u16string_view defaultFolder);
// Remembers `id` as decimal text. Nothing is written, and false returned, when the key does not
// exist.
bool WriteLanguageId(int id);
// Creates the key, as the installer does, so that the choice can be remembered. True when the
// key exists afterwards.
bool InstallLanguageKey();

// The face of every interface font for the language at `index`.
std::u16string_view LanguageFontFace(int index);
// The face to reset the fonts to when the language changes from `previousIndex` (or
// kNoLanguageIndex) to `index`; nothing when the fonts already have the right face (the same
// language, or a change between two languages of the common face).
std::optional<std::u16string> FontFaceForLanguageChange(int previousIndex, int index);

// One interface font; all share the language's face and every window of the process.
struct InterfaceFont {
    int nId = 0;
    int nSize = 0;  // pixels
    bool bBold = false;
    bool bUnderline = false;
};
// Font 0 is also the default font.
constexpr int kDefaultFontId = 0;
// The fonts in the order they are added: 0 .. 11, then 50.
std::span<const InterfaceFont> InterfaceFonts();

// The UI library's fixed control texts: "titletext" and "hometext" (any case) by the current
// language name; nothing for other ids, so the control keeps its own text.
std::optional<std::u16string_view> QueryControlText(std::u16string_view languageName,
                                                    std::u16string_view textId);

}  // namespace app
