// Language list, remembered language and font faces per language.
#include "app/data/language_settings.h"

#include <array>
#include <cstdint>

#include "platform/win/codepage.h"
#include "platform/win/constants.h"
#include "platform/win/no_case.h"
#include "platform/win/registry.h"
#include "platform/win/trace.h"
#include "profile/data_files.h"
#include "profile/text_conversion.h"

namespace app {

namespace {

// Ties the language id kept in the registry to a position in the shipped language list, and picks
// font faces by language index. ReadLanguageIndex reads the stored id and searches the list for
// its position; LanguageEntryAt turns a position back into an entry. Ids and positions are
// separate numbers, and WriteLanguageId takes an id. It only opens the registry key, so the key
// must already exist; InstallLanguageKey creates it.
constexpr std::array<InterfaceFont, 13> kInterfaceFonts = {{
    {0, 15, false, false},
    {1, 14, false, true},
    {2, 18, false, false},
    {3, 30, false, false},
    {4, 16, false, false},
    {5, 20, false, false},
    {6, 22, false, false},
    {7, 14, false, false},
    {8, 12, false, false},
    {9, 11, false, false},
    {10, 10, false, false},
    {11, 28, false, false},
    {50, 18, true, false},
}};

constexpr std::u16string_view kCommonFace = u"Drennock";

// Languages whose script needs a face of its own.
bool HasOwnFace(int index) {
    // Keep in step with the cases of LanguageFontFace. An index given a face there but left out
    // here would be treated as using the common face, and a switch between it and another such
    // language would change nothing.
    return index == 0 || index == 2 || index == 15;
}

// The remembered id; nothing when the key or a text value is missing.
std::optional<int> ReadLanguageId() {
    win::HKEY key = nullptr;
    const std::u16string keyName(kLanguageRegistryKey);
    if (win::RegOpenKeyExW(win::HKEY_CURRENT_USER, keyName.c_str(), 0, win::KEY_READ, &key) !=
        static_cast<win::LONG>(win::ERROR_SUCCESS)) {
        return std::nullopt;
    }
    std::array<win::WCHAR, win::MAX_PATH> text{};
    // Goes in as the buffer's size in bytes and comes back as the size of the value.
    win::DWORD bytes = sizeof(text);
    win::DWORD type = 0;
    const std::u16string valueName(kLanguageValueName);
    const win::LONG status = win::RegQueryValueExW(
        key, valueName.c_str(), nullptr, &type, reinterpret_cast<win::BYTE*>(text.data()), &bytes);
    (void)win::RegCloseKey(key);
    if (status != static_cast<win::LONG>(win::ERROR_SUCCESS) || type != win::REG_SZ) {
        return std::nullopt;
    }
    // The length comes from the returned byte count, so a value stored without a terminator is
    // still read within bounds. Stored "12" with its terminator is 6 bytes, 3 units, and the cut
    // at the first null leaves "12".
    std::u16string_view value(text.data(), bytes / sizeof(win::WCHAR));
    value = value.substr(0, value.find(u'\0'));
    return profile::LeadingInt(value);
}

}  // namespace

std::vector<profile::LanguageEntry> ReadLanguageList(const profile::CJsonFile& file,
                                                     std::u16string_view defaultFolder) {
    if (defaultFolder.empty()) {
        return {};
    }
    return profile::ParseLanguageList(
        file.ReadJson(profile::DataFilePath(defaultFolder, profile::kLanguageListFile)));
}

std::optional<profile::LanguageEntry> LanguageEntryAt(
    const std::vector<profile::LanguageEntry>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return std::nullopt;
    }
    return list[static_cast<std::size_t>(index)];
}

// With no stored id the result is the default index. With an id but a null list document it is 0,
// and an id absent from the list gives the default index again. If an id occurs twice, the first
// position wins.
int ReadLanguageIndex(const profile::CJsonFile& file, std::u16string_view defaultFolder) {
    const std::optional<int> id = ReadLanguageId();
    if (!id) {
        return kDefaultLanguageIndex;
    }
    const Json::Value document =
        defaultFolder.empty()
            ? Json::Value()
            : file.ReadJson(profile::DataFilePath(defaultFolder, profile::kLanguageListFile));
    if (document.isNull()) {
        return 0;
    }
    const std::vector<profile::LanguageEntry> list = profile::ParseLanguageList(document);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].nId == *id) {
            return static_cast<int>(i);
        }
    }
    return kDefaultLanguageIndex;
}

bool WriteLanguageId(int id) {
    win::HKEY key = nullptr;
    const std::u16string keyName(kLanguageRegistryKey);
    if (win::RegOpenKeyExW(win::HKEY_CURRENT_USER, keyName.c_str(), 0, win::KEY_ALL_ACCESS, &key) !=
        static_cast<win::LONG>(win::ERROR_SUCCESS)) {
        return false;
    }
    const std::u16string text = win::Utf8ToUtf16(std::to_string(id));
    const std::u16string valueName(kLanguageValueName);
    // Counted in bytes with the terminator: id 12 gives (2 + 1) * 2 = 6.
    const auto bytes = static_cast<win::DWORD>((text.size() + 1) * sizeof(win::WCHAR));
    const bool written = win::RegSetValueExW(key, valueName.c_str(), 0, win::REG_SZ,
                                             reinterpret_cast<const win::BYTE*>(text.c_str()),
                                             bytes) == static_cast<win::LONG>(win::ERROR_SUCCESS);
    (void)win::RegCloseKey(key);
    if (written) {
        win::Trace("写成功！");
    }
    return written;
}

bool InstallLanguageKey() {
    win::HKEY key = nullptr;
    const std::u16string keyName(kLanguageRegistryKey);
    // Opens the key if it is already there, so repeating the call keeps a remembered language.
    if (win::RegCreateKeyExW(win::HKEY_CURRENT_USER, keyName.c_str(), 0, nullptr,
                             win::REG_OPTION_NON_VOLATILE, win::KEY_ALL_ACCESS, nullptr, &key,
                             nullptr) != static_cast<win::LONG>(win::ERROR_SUCCESS)) {
        return false;
    }
    (void)win::RegCloseKey(key);
    return true;
}

std::u16string_view LanguageFontFace(int index) {
    switch (index) {
        case 0:
            return u"微软雅黑";
        case 2:
            return u"Noto Sans CJK TC Regular";
        case 15:
            return u"Noto Sans Thai";
        default:
            return kCommonFace;
    }
}

// An empty result means the fonts stay as they are. From 1 to 3 nothing changes, from 0 to 1 the
// common face must be put back, and from kNoLanguageIndex a face is returned for any other index,
// since none has been set yet.
std::optional<std::u16string> FontFaceForLanguageChange(int previousIndex, int index) {
    if (previousIndex == index) {
        return std::nullopt;
    }
    if (!HasOwnFace(index) && !HasOwnFace(previousIndex) && previousIndex != kNoLanguageIndex) {
        return std::nullopt;  // the fonts already have the common face
    }
    return std::u16string(LanguageFontFace(index));
}

std::span<const InterfaceFont> InterfaceFonts() {
    return kInterfaceFonts;
}

std::optional<std::u16string_view> QueryControlText(std::u16string_view languageName,
                                                    std::u16string_view textId) {
    // The language name must match exactly, while text ids are compared without regard to case;
    // "EN" gets the other texts.
    const bool english = languageName == u"en";
    if (win::EqualsNoCase(textId, u"titletext")) {
        return english ? u"Duilib Demo v1.1" : u"mouse";
    }
    if (win::EqualsNoCase(textId, u"hometext")) {
        return english ? u"{a}Home Page{/a}" : u"{a}演示官网{/a}";
    }
    return std::nullopt;
}

}  // namespace app
