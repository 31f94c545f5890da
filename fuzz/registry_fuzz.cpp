// libFuzzer target: any text as the registry settings file, through the registry calls the program
// reads and writes its settings with (the language and the service host under its own key). Nothing
// may crash; a value read fits the buffer it was given; a value written reads back as written,
// from the same handle and from one opened after the file is read anew.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_scratch.h"
#include "platform/win/constants.h"
#include "platform/win/registry.h"

namespace {

constexpr char16_t kKey[] = u"SOFTWARE\\DrennockTessaloom";

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// XDG_CONFIG_HOME of this process.
const std::filesystem::path& ConfigFolder() {
    return fuzz_support::ScratchFolder();
}

// A value read as the language and host readers read it: a text buffer with room for a terminator.
void ReadAsTheProgramDoes(win::HKEY key, const char16_t* name) {
    std::array<win::WCHAR, 260> text{};
    win::DWORD bytes = sizeof(text) - sizeof(win::WCHAR);
    win::DWORD type = 0;
    const win::LONG status = win::RegQueryValueExW(
        key, name, nullptr, &type, reinterpret_cast<win::BYTE*>(text.data()), &bytes);
    if (status == static_cast<win::LONG>(win::ERROR_SUCCESS)) {
        Check(bytes <= sizeof(text) - sizeof(win::WCHAR));
        Check(type == win::REG_SZ || type == win::REG_DWORD);
        Check(type != win::REG_DWORD || bytes == sizeof(std::uint32_t));
    }
    win::DWORD needed = 0;
    (void)win::RegQueryValueExW(key, name, nullptr, &type, nullptr, &needed);
}

std::u16string ReadText(win::HKEY key, const char16_t* name) {
    std::array<win::WCHAR, 64> text{};
    win::DWORD bytes = sizeof(text) - sizeof(win::WCHAR);
    win::DWORD type = 0;
    if (win::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<win::BYTE*>(text.data()),
                              &bytes) != static_cast<win::LONG>(win::ERROR_SUCCESS) ||
        type != win::REG_SZ)
        return u"<none>";
    return std::u16string(text.data());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("XDG_CONFIG_HOME", ConfigFolder().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = ConfigFolder() / "DrennockTessaloom";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "registry.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    win::HKEY key = nullptr;
    if (win::RegOpenKeyExW(win::HKEY_CURRENT_USER, kKey, 0, win::KEY_READ, &key) ==
        static_cast<win::LONG>(win::ERROR_SUCCESS)) {
        for (const char16_t* name :
             {u"LANGUAGE", u"Host", u"", static_cast<const char16_t*>(nullptr)})
            ReadAsTheProgramDoes(key, name);
        Check(win::RegCloseKey(key) == static_cast<win::LONG>(win::ERROR_SUCCESS));
    } else {
        Check(key == nullptr);
    }

    // Written as the language is written, then read back twice.
    if (win::RegCreateKeyExW(win::HKEY_CURRENT_USER, kKey, 0, nullptr, 0, win::KEY_ALL_ACCESS,
                             nullptr, &key, nullptr) != static_cast<win::LONG>(win::ERROR_SUCCESS))
        return 0;
    const std::u16string text = u"12";
    const win::LONG written = win::RegSetValueExW(
        key, u"LANGUAGE", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(text.c_str()),
        static_cast<win::DWORD>((text.size() + 1) * sizeof(win::WCHAR)));
    if (written == static_cast<win::LONG>(win::ERROR_SUCCESS))
        Check(ReadText(key, u"language") == text);
    (void)win::RegCloseKey(key);
    if (written == static_cast<win::LONG>(win::ERROR_SUCCESS)) {
        Check(win::RegOpenKeyExW(win::HKEY_CURRENT_USER, kKey, 0, win::KEY_READ, &key) ==
              static_cast<win::LONG>(win::ERROR_SUCCESS));
        Check(ReadText(key, u"LANGUAGE") == text);
        (void)win::RegCloseKey(key);
    }
    return 0;
}
