// File-backed registry: round trips, Windows size protocol, missing keys, corrupt files, threads.
#include "platform/win/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/win/constants.h"
#include "platform/win/file_notices.h"
#include "platform/win/scoped_env.h"
#include "platform/win/temp_dir.h"
#include "support/param_name.h"

namespace win {
namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

// Drives the registry functions against a JSON file inside a temporary configuration folder. The
// fixture redirects XDG_CONFIG_HOME, so each test starts with no settings and cannot touch the
// user's own. Tests usually create a key, write through its handle and read the value back, while
// others change the file directly between calls to see how the next open reacts. File problems
// show up twice: as an error code from the call and as a notice fetched with TakeFileNotices,
// which some tests empty beforehand so that only their own notices are counted.
constexpr const WCHAR* kProductKey = u"SOFTWARE\\DrennockTessaloom";

class Registry : public testing::Test {
  protected:
    TempDir m_dir;
    // Must be declared after m_dir, because its initializer builds the path from it.
    ScopedEnv m_config{"XDG_CONFIG_HOME", (m_dir / "config").c_str()};

    std::string StoreFile() const { return m_dir / "config/DrennockTessaloom/registry.json"; }

    static std::string ReadText(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Creates the key or opens an existing one with full access. A failure is recorded without
    // ending the test and gives a null handle; the caller closes what it gets.
    static HKEY Create(HKEY root, const WCHAR* subKey, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                  nullptr, &key, disposition),
                  static_cast<LONG>(ERROR_SUCCESS));
        return key;
    }

    // The byte count includes the terminator, so u"2" is stored as 4 bytes. The text must
    // therefore be followed by a null character, as literals are; a view of part of a string would
    // store the character after it.
    static LONG SetString(HKEY key, const WCHAR* name, std::u16string_view text) {
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
    }
};

TEST_F(Registry, StringAndDwordRoundTripWithCaseInsensitiveNames) {
    DWORD disposition = 0;
    HKEY key = Create(HKEY_CURRENT_USER, kProductKey, &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    ASSERT_EQ(SetString(key, u"LANGUAGE", u"2"), static_cast<LONG>(ERROR_SUCCESS));
    const DWORD number = 0xA1B2C3D4;
    ASSERT_EQ(RegSetValueExW(key, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                             sizeof number),
              static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(RegCloseKey(key), static_cast<LONG>(ERROR_SUCCESS));

    HKEY again = nullptr;
    // Opened in lower case although created in mixed case, so key names have to match without
    // regard to case, like the value names below.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\drennocktessaloom", 0, KEY_READ, &again),
              static_cast<LONG>(ERROR_SUCCESS));
    DWORD type = REG_NONE;
    DWORD size = 0;
    // With no buffer the call succeeds and reports only the type and the size needed, here one
    // character plus terminator, 4 bytes.
    ASSERT_EQ(RegQueryValueExW(again, u"language", nullptr, &type, nullptr, &size),
              static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 2 * sizeof(WCHAR));
    WCHAR text[8] = {u'#', u'#', u'#'};
    // The size from the query before is passed on as the capacity, so this also checks that a
    // buffer of exactly the needed size is enough.
    ASSERT_EQ(
        RegQueryValueExW(again, u"language", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
        static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(std::u16string(text), u"2");

    DWORD read = 0;
    // The size is both input and output: it must be set to the capacity again before reading
    // another value.
    size = sizeof read;
    ASSERT_EQ(
        RegQueryValueExW(again, u"COUNT", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size),
        static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(read, number);
    RegCloseKey(again);

    DWORD disposition2 = 0;
    // A third spelling of the same key must find the existing one rather than add a second beside
    // it.
    RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\DRENNOCKTESSALOOM", &disposition2));
    EXPECT_EQ(disposition2, REG_OPENED_EXISTING_KEY);
}

TEST_F(Registry, TooSmallBufferGivesMoreDataAndTheSize) {
    HKEY key =
        Create(HKEY_LOCAL_MACHINE,
               u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\DrennockTessaloom");
    // Six characters and the terminator need 14 bytes, while the buffer below holds 8.
    ASSERT_EQ(SetString(key, u"DisplayVersion", u"1.2.10"), static_cast<LONG>(ERROR_SUCCESS));
    WCHAR small[4] = {u'#', u'#', u'#', u'#'};
    DWORD size = sizeof small;
    EXPECT_EQ(RegQueryValueExW(key, u"DisplayVersion", nullptr, nullptr,
                               reinterpret_cast<BYTE*>(small), &size),
              static_cast<LONG>(ERROR_MORE_DATA));
    EXPECT_EQ(size, 7 * sizeof(WCHAR));
    // Nothing is copied in part: the marks written beforehand are all still there.
    EXPECT_EQ(std::u16string(small, 4), u"####");
    // A buffer without a size is refused, since the call could not know how much may be written.
    EXPECT_EQ(RegQueryValueExW(key, u"DisplayVersion", nullptr, nullptr,
                               reinterpret_cast<BYTE*>(small), nullptr),
              static_cast<LONG>(ERROR_INVALID_PARAMETER));
    RegCloseKey(key);

    HKEY user = nullptr;
    // The Uninstall key was created under the machine root only; the two roots must not share
    // keys.
    EXPECT_EQ(
        RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                      0, KEY_READ, &user),
        static_cast<LONG>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Registry, MissingKeyIsNeverCreatedByOpen) {
    // Starts as a non-null value so that the check below proves the failed open cleared it.
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &key),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(key, nullptr);
    EXPECT_FALSE(std::filesystem::exists(StoreFile()));

    key = Create(HKEY_CURRENT_USER, kProductKey);
    // An existing key without the value gives the same code as a missing key.
    EXPECT_EQ(RegQueryValueExW(key, u"LANGUAGE", nullptr, nullptr, nullptr, nullptr),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    RegCloseKey(key);
}

TEST_F(Registry, AccessFollowsTheRightsAskedFor) {
    RegCloseKey(Create(HKEY_CURRENT_USER, kProductKey));
    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &readOnly),
              static_cast<LONG>(ERROR_SUCCESS));
    // The rights are fixed when the handle is opened: the same key accepts this write through a
    // handle opened with KEY_WRITE.
    EXPECT_EQ(SetString(readOnly, u"LANGUAGE", u"1"), static_cast<LONG>(ERROR_ACCESS_DENIED));
    RegCloseKey(readOnly);

    HKEY writeOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_WRITE, &writeOnly),
              static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(SetString(writeOnly, u"LANGUAGE", u"1"), static_cast<LONG>(ERROR_SUCCESS));
    // Write access does not include reading, even for a value just written through this handle.
    EXPECT_EQ(RegQueryValueExW(writeOnly, u"LANGUAGE", nullptr, nullptr, nullptr, nullptr),
              static_cast<LONG>(ERROR_ACCESS_DENIED));
    RegCloseKey(writeOnly);
}

TEST_F(Registry, BadHandlesAndValueTypes) {
    HKEY key = Create(HKEY_CURRENT_USER, kProductKey);
    const BYTE three[3] = {1, 2, 3};
    // A REG_DWORD must be exactly four bytes; three are refused instead of being padded.
    EXPECT_EQ(RegSetValueExW(key, u"x", 0, REG_DWORD, three, 3),
              static_cast<LONG>(ERROR_INVALID_PARAMETER));
    // REG_BINARY is refused for its type: the store takes strings and DWORDs in these tests.
    EXPECT_EQ(RegSetValueExW(key, u"x", 0, REG_BINARY, three, 3),
              static_cast<LONG>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(RegCloseKey(key), static_cast<LONG>(ERROR_SUCCESS));
    // A closed handle is recognized as such, so a second close and a later write give an error
    // code.
    EXPECT_EQ(RegCloseKey(key), static_cast<LONG>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(SetString(key, u"x", u"y"), static_cast<LONG>(ERROR_INVALID_HANDLE));
    HKEY out = nullptr;
    // A root the registry does not serve counts as an invalid handle, not as a missing key.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"x", 0, KEY_READ, &out),
              static_cast<LONG>(ERROR_INVALID_HANDLE));
}

TEST_F(Registry, StringWithoutTerminatorAndDefaultValue) {
    HKEY key = Create(HKEY_CURRENT_USER, kProductKey);
    const std::u16string text = u"abc";
    // Stores 6 bytes with no terminator. The null name means the key's default value, which the
    // query below reaches through an empty name.
    ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                             static_cast<DWORD>(text.size() * sizeof(WCHAR))),
              static_cast<LONG>(ERROR_SUCCESS));
    WCHAR buf[8] = {};
    DWORD size = sizeof buf;
    ASSERT_EQ(RegQueryValueExW(key, u"", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size),
              static_cast<LONG>(ERROR_SUCCESS));
    // Four characters, 8 bytes: the terminator missing from the input is supplied when reading.
    EXPECT_EQ(size, 4 * sizeof(WCHAR));
    EXPECT_EQ(std::u16string(buf), u"abc");
    RegCloseKey(key);
}

// The settings file's kept copies ("registry.json.<stamp>[_n].bak"), their texts by name.
std::vector<std::string> KeptCopies(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("registry.json.") && name.ends_with(".bak"))
            names.push_back(name);
    }
    // Directory order is unspecified, and callers take the last name as the newest. For equal
    // stamps the sort still works, as ".bak" comes before "_1.bak".
    std::sort(names.begin(), names.end());
    return names;
}

struct DamagedSettingsCase {
    const char* name;
    // Puts the damaged file (or folder) at `path`.
    std::function<void(const std::string& path)> damage;
};

class DamagedSettings : public Registry, public testing::WithParamInterface<DamagedSettingsCase> {};

// Whatever is there instead of a settings file: it is kept aside under a name of its own (a
// second damage keeps the first copy), the user is told, the settings start from nothing and the
// next change writes a new file.
TEST_P(DamagedSettings, AreKeptAsideToldAndStartOver) {
    (void)TakeFileNotices();
    const std::string folder = m_dir / "config/DrennockTessaloom";
    std::filesystem::create_directories(folder);
    // The second round damages the valid file that the first round wrote, so two copies must exist
    // after it.
    for (int round = 1; round <= 2; ++round) {
        GetParam().damage(StoreFile());
        HKEY key = nullptr;
        // Opening a key is what makes the file be read, so the damage is found and moved aside
        // here; the key is then simply missing.
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &key),
                  static_cast<LONG>(ERROR_FILE_NOT_FOUND));
        ASSERT_EQ(KeptCopies(folder).size(), static_cast<std::size_t>(round));
        // Taking the notices also empties the list, which is why each round expects exactly one.
        const std::vector<FileNotice> notices = TakeFileNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].kind, FileNotice::Kind::kKeptAside);
        EXPECT_EQ(notices[0].path, StoreFile());
        EXPECT_EQ(notices[0].keptAs, folder + "/" + KeptCopies(folder).back());

        key = Create(HKEY_CURRENT_USER, kProductKey);
        ASSERT_EQ(SetString(key, u"LANGUAGE", u"3"), static_cast<LONG>(ERROR_SUCCESS));
        WCHAR buf[4] = {};
        DWORD size = sizeof buf;
        EXPECT_EQ(RegQueryValueExW(key, u"LANGUAGE", nullptr, nullptr, reinterpret_cast<BYTE*>(buf),
                                   &size),
                  static_cast<LONG>(ERROR_SUCCESS));
        EXPECT_EQ(std::u16string(buf), u"3");
        RegCloseKey(key);
        // Matters most for the folder case, where a directory stood at this path until it was
        // moved aside.
        EXPECT_TRUE(std::filesystem::is_regular_file(StoreFile()));
    }
}

// Whatever is at the path is removed first, so a folder left there can be replaced too. The
// temporary stream closes at the end of its statement, so the text is on file when this returns.
void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::remove_all(path);
    std::ofstream(path, std::ios::binary) << text;
}

// Builds a settings text with the given number of keys named k inside each other. Depth 1 gives
// {"HKEY_CURRENT_USER": {"keys": {"k": {}}}}, so each key adds two levels of JSON nesting.
std::string Nested(int depth) {
    std::string text = R"({"HKEY_CURRENT_USER": )";
    for (int i = 0; i < depth; ++i)
        text += R"({"keys": {"k": )";
    text += "{}";
    for (int i = 0; i < depth; ++i)
        text += "}}";
    return text + "}";
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSettings,
    testing::Values(
        DamagedSettingsCase{
            "Torn", [](const std::string& p) { WriteFile(p, R"({ "HKEY_CURRENT_USER": [1, 2)"); }},
        DamagedSettingsCase{"WrongShape",
                            [](const std::string& p) {
                                WriteFile(p, R"({"HKEY_CURRENT_USER": {"keys": {"A": {"values": )"
                                             R"({"v": 1}}}}}})");
                            }},
        DamagedSettingsCase{"NestedAThousandDeep",
                            [](const std::string& p) { WriteFile(p, Nested(1000)); }},
        DamagedSettingsCase{
            "Binary",
            [](const std::string& p) { WriteFile(p, std::string("\x01\xff\0\x7f{", 5)); }},
        DamagedSettingsCase{"AboveItsSize",
                            [](const std::string& p) {
                                WriteFile(p, "{}");
                                // Extends the two-byte file with zero bytes to 100 MiB, 104857600
                                // bytes, without having to write them.
                                std::filesystem::resize_file(p, 100u << 20);
                            }},
        DamagedSettingsCase{"AFolder",
                            [](const std::string& p) {
                                // In the second round a regular file is at this path, and
                                // create_directory would not replace it.
                                std::filesystem::remove_all(p);
                                std::filesystem::create_directory(p);
                            }}),
    test_support::ParamName());

// A settings file of the right shape, however deep its keys, is read; beyond the depth the reader
// allows it is damage (above).
TEST_F(Registry, DeepButSoundSettingsAreRead) {
    std::filesystem::create_directories(m_dir / "config/DrennockTessaloom");
    WriteFile(StoreFile(), Nested(100));
    std::u16string path = u"k";
    // Starts at 1 because the path already holds one k; it ends with 100 parts, matching
    // Nested(100).
    for (int i = 1; i < 100; ++i)
        path += u"\\k";
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key),
              static_cast<LONG>(ERROR_SUCCESS));
    RegCloseKey(key);
}

// Settings read once stay in memory; a change made to the file by anyone else is still seen.
TEST_F(Registry, AFileChangedOnDiskIsReadAgain) {
    HKEY key = Create(HKEY_CURRENT_USER, kProductKey);
    ASSERT_EQ(SetString(key, u"LANGUAGE", u"1"), static_cast<LONG>(ERROR_SUCCESS));
    RegCloseKey(key);
    std::string text = ReadText(StoreFile());
    // The quotes are part of the match so that a bare digit elsewhere is not hit. Both texts are
    // three characters long, so the file keeps its size and a comparison of sizes alone would miss
    // the change.
    text.replace(text.find("\"1\""), 3, "\"7\"");
    WriteFile(StoreFile(), text);
    // The new open is the point at which the changed file must be noticed; the old handle is
    // already closed.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &key),
              static_cast<LONG>(ERROR_SUCCESS));
    WCHAR buf[4] = {};
    DWORD size = sizeof buf;
    EXPECT_EQ(
        RegQueryValueExW(key, u"LANGUAGE", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size),
        static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(std::u16string(buf), u"7");
    RegCloseKey(key);
}

// A settings file its owner made read-only is left as it is, and the user is told once.
TEST_F(Registry, AReadOnlyFileIsNotReplaced) {
    HKEY key = Create(HKEY_CURRENT_USER, kProductKey);
    ASSERT_EQ(SetString(key, u"LANGUAGE", u"1"), static_cast<LONG>(ERROR_SUCCESS));
    const std::string before = ReadText(StoreFile());
    // Replaces all permission bits with owner read, so the owner loses the right to write as well.
    // The handle opened earlier still has full access, so the refusal comes from the file and not
    // from the handle.
    std::filesystem::permissions(StoreFile(), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    (void)TakeFileNotices();
    for (int click = 0; click < 3; ++click)
        EXPECT_EQ(SetString(key, u"LANGUAGE", u"2"), static_cast<LONG>(ERROR_ACCESS_DENIED));
    RegCloseKey(key);
    // The contents must be identical after the failed saves, not merely still readable.
    EXPECT_EQ(ReadText(StoreFile()), before);
    const std::vector<FileNotice> notices = TakeFileNotices();
    // Three failed writes give one notice, so repeated clicks do not repeat the message.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, FileNotice::Kind::kSaveFailed);
    EXPECT_EQ(notices[0].errnoValue, EACCES);
}

TEST_F(Registry, ConcurrentWritersLoseNoValue) {
    // The key exists before the threads start, so they compete only in writing values, not in
    // creating the key.
    RegCloseKey(Create(HKEY_CURRENT_USER, kProductKey));
    constexpr int kThreads = 4;
    constexpr int kValuesEach = 5;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Captures t by value, since the loop changes it while the threads run.
        threads.emplace_back([t] {
            HKEY key = nullptr;
            // Returns without reporting; the values this thread did not write then fail the checks
            // after the join.
            if (RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_ALL_ACCESS, &key) != 0) {
                return;
            }
            for (int i = 0; i < kValuesEach; ++i) {
                // Each pair gets its own number and name: thread 2 with i = 3 writes 203 under
                // "vcd". A lost or swapped value can therefore be traced to its writer.
                const DWORD v = static_cast<DWORD>(t * 100 + i);
                const std::u16string name =
                    u"v" + std::u16string(1, u'a' + t) + std::u16string(1, u'a' + i);
                RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v),
                               sizeof v);
            }
            RegCloseKey(key);
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &key),
              static_cast<LONG>(ERROR_SUCCESS));
    // Rebuilds the same 20 names and numbers. If a writer saved an outdated copy of the store over
    // another's change, a value would be missing here.
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kValuesEach; ++i) {
            const std::u16string name =
                u"v" + std::u16string(1, u'a' + t) + std::u16string(1, u'a' + i);
            DWORD v = 0;
            DWORD size = sizeof v;
            EXPECT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(&v), &size),
                      static_cast<LONG>(ERROR_SUCCESS));
            EXPECT_EQ(v, static_cast<DWORD>(t * 100 + i));
        }
    }
    RegCloseKey(key);
    // Only the store itself is left in its folder: no temporary files.
    int entries = 0;
    for ([[maybe_unused]] const auto& e :
         std::filesystem::directory_iterator(m_dir / "config/DrennockTessaloom")) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace win
