// libFuzzer target: any text as an INI file, through the private-profile calls the program keeps
// its INI files with. Nothing may crash; every answer fits its buffer and ends in its terminators;
// a written key reads back as written while every other value reads as before, and deleting it
// again leaves every value as it was.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_scratch.h"
#include "platform/win/codepage.h"
#include "platform/win/ini.h"
#include "platform/win/no_case.h"

namespace {

constexpr win::DWORD kListChars = 2048;
constexpr win::DWORD kValueChars = 256;
constexpr std::size_t kMostNames = 16;
constexpr char16_t kWrittenKey[] = u"velmo_fuzz_key";
constexpr char16_t kWrittenValue[] = u"written value";

void Check(bool condition) {
    if (!condition)
        std::abort();
}

const std::u16string& File() {
    static const std::u16string file =
        win::Utf8ToUtf16((fuzz_support::ScratchFolder() / "fuzz.ini").string());
    return file;
}

// A list of names (sections, or the keys of one): each name ends with a terminator, the list with
// a second one, and the count returned stops before the last.
std::vector<std::u16string> Names(const char16_t* section) {
    std::vector<win::WCHAR> out(kListChars, u'#');
    const win::DWORD n = win::GetPrivateProfileStringW(section, nullptr, u"", out.data(),
                                                       kListChars, File().c_str());
    Check(n <= kListChars - 2);
    Check(out[n] == 0 && (n == 0 || out[n - 1] == 0 || out[n + 1] == 0));
    std::vector<std::u16string> names;
    for (win::DWORD at = 0; at < n && names.size() < kMostNames;) {
        std::u16string name(out.data() + at);
        at += static_cast<win::DWORD>(name.size()) + 1;
        if (!name.empty())
            names.push_back(std::move(name));
    }
    return names;
}

std::u16string Value(const std::u16string& section, const std::u16string& key, win::DWORD size) {
    std::vector<win::WCHAR> out(size, u'#');
    const win::DWORD n = win::GetPrivateProfileStringW(section.c_str(), key.c_str(), u"<missing>",
                                                       out.data(), size, File().c_str());
    Check(n < size && out[n] == 0);
    return std::u16string(out.data(), n);
}

using Values = std::map<std::pair<std::u16string, std::u16string>, std::u16string>;

Values ReadAll() {
    Values values;
    for (const std::u16string& section : Names(nullptr)) {
        for (const std::u16string& key : Names(section.c_str()))
            values[{section, key}] = Value(section, key, kValueChars);
    }
    return values;
}

bool SameName(const std::u16string& a, const std::u16string& b) {
    return win::EqualsNoCase(std::u16string_view(a), std::u16string_view(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(win::Utf16ToUtf8(File()), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const Values before = ReadAll();
    // A value cut to a small buffer: at most size - 1 characters and the terminator.
    if (!before.empty()) {
        const auto& [name, value] = *before.begin();
        const win::DWORD small = 1 + static_cast<win::DWORD>(size % 8);
        Check(Value(name.first, name.second, small) == value.substr(0, small - 1));
        (void)win::GetPrivateProfileIntW(name.first.c_str(), name.second.c_str(), 7,
                                         File().c_str());
    }

    const std::u16string section = before.empty() ? u"Fuzz" : before.begin()->first.first;
    for (const auto& [name, value] : before) {
        if (SameName(name.first, section) && SameName(name.second, kWrittenKey))
            return 0;  // the file has the key already
    }
    if (!win::WritePrivateProfileStringW(section.c_str(), kWrittenKey, kWrittenValue,
                                         File().c_str()))
        return 0;
    const Values written = ReadAll();
    for (const auto& [name, value] : before) {
        const auto found = written.find(name);
        // A name beyond the first sixteen may have moved out of the listing; it reads the same.
        Check((found != written.end() ? found->second
                                      : Value(name.first, name.second, kValueChars)) == value);
    }
    Check(Value(section, kWrittenKey, kValueChars) == kWrittenValue);

    Check(win::WritePrivateProfileStringW(section.c_str(), kWrittenKey, nullptr, File().c_str()));
    Check(Value(section, kWrittenKey, kValueChars) == u"<missing>");
    for (const auto& [name, value] : before)
        Check(Value(name.first, name.second, kValueChars) == value);
    return 0;
}
