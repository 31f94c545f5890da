// Every loader of the user's files, as the program runs it (read, then change and save), fed
// every kind of damage: nothing throws or aborts, a damaged file is kept aside under a name of its
// own before anything replaces it and the user is told, and no other file changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/data/data_test_support.h"
#include "app/data/user_data_bootstrap.h"
#include "cloud/session_store.h"
#include "platform/win/codepage.h"
#include "platform/win/constants.h"
#include "platform/win/file_notices.h"
#include "platform/win/registry.h"
#include "profile/keyboard_profile_data.h"
#include "profile/light_library.h"
#include "profile/macro_library.h"
#include "profile/mouse_profile_data.h"
#include "sim/device_model.h"
#include "sim/model_traits.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A table of loaders is crossed with a list of damages, and one parameterised test runs once for
// each pair. The fixture first writes sound companion files, then puts the damage at the loader's
// own path. The test records the bytes of the files around it, calls the loader's run function and
// compares the kept copies, the notices and those files with the outcome worked out from kind and
// damage. That record must be taken after the damage and before the run, or changes made by the
// run would go unseen. The macro and light identifiers tie list entries to the files named after
// them.
constexpr char kMacroGuid[] = "2024_01_01_00_00_00_000";
constexpr char kLightGuid[] = "2024_01_01_00_00_00_001";
// RunSettings opens this key under the current user. The Settings row's valid file nests the same
// two names, so the three spellings must change together.
constexpr std::u16string_view kSettingsKey = u"SOFTWARE\\DrennockTessaloom";

// A file that cannot be opened gives an empty string, the same as an empty file; no error is
// raised.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is closed at the end of the statement, so the bytes are written out before
// the function returns. The parent folder must exist, and a failed open goes unreported.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A simulated model's state file after one settings write, as the program leaves it.
std::string SimulatorState(const char* model) {
    // The process id keeps test processes that run at the same time from sharing one state file.
    const fs::path path =
        fs::temp_directory_path() / ("velmo-state-" + std::to_string(::getpid()) + "-" + model);
    {
        // The inner block ends the device's life before its file is read and removed. The traits
        // pointer is dereferenced unchecked, so the model must be one that FindModelTraits knows.
        sim::DeviceModel device(*sim::FindModelTraits(model));
        EXPECT_TRUE(device.KeepStateIn(path.string(), true));
        // The braces zero the whole report, so each byte not set below is sent as 0.
        sim::CommandReport write{};
        write[3] = 0x06;  // settings
        write[4] = 1;
        write[sim::kPayloadOffset] = 7;
        (void)device.Serve(write);
        // This second report is sent after the write and carries no payload. RunSimulatorState
        // sends its two reports in the same order.
        sim::CommandReport close{};
        close[3] = 0x02;
        (void)device.Serve(close);
    }
    std::string bytes = ReadBytes(path);
    // The path is the same for each call with this model in this process, and one test calls the
    // function more than once. A file left behind would be there when the next call's device
    // starts.
    fs::remove(path);
    return bytes;
}

// Loader's run function takes a LoaderTest, and LoaderTest takes a Loader as its parameter, so one
// of the two has to be declared ahead.
class LoaderTest;

// How a loader treats a file it cannot use: a JSON data file, the settings, a settings file in
// INI form (which keeps the lines it does not know) or a simulated device's state.
enum class Kind { kJson, kSettings, kIni, kState };

// One row of kLoaders. The contents are functions rather than strings, so shipped files are read
// and devices are run when a test asks, not while the table is built during static initialisation.
struct Loader {
    // Becomes the first half of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    Kind kind;
    std::string file;  // under the test's root (the user folder is "data/user")
    std::function<std::string()> valid;
    // The file's form with members of the wrong types (for a state: another model's).
    std::function<std::string()> wronglyTyped;
    // Inflict makes a file one byte larger than this, so the value must be the exact limit the
    // loader applies.
    std::function<std::size_t()> cap;  // larger files are not read
    // What the program does with the file: read it, use it, change it and save it.
    std::function<void(LoaderTest&)> run;
};

// A new kind of damage needs a case in Expected, Inflict and DamageName, and an entry in the list
// at the end of the file. Without that entry no test runs with it.
enum class Damage {
    kWronglyTyped,
    kTruncated,
    kEmpty,
    kBinary,
    kOverCap,
    kDeep,
    kFolder,
    kLinkOutOfTheFolder,
    kMode000,
};

// What becomes of the file.
enum class Outcome {
    kUsed,         // read (or taken as missing) and, where the loader saves, replaced
    kKeptAside,    // renamed under a name of its own before anything replaced it; the user told
    kLeftInPlace,  // neither read nor replaced: what it holds stays where it is
};

// Decides by the damage first and by the kind second. An empty file, for example, is used when the
// kind is kJson or kIni, but kept aside for kSettings and kState.
Outcome Expected(Kind kind, Damage damage) {
    // Root reads any file; one its owner made read-only is not replaced, by anyone.
    const bool root = ::geteuid() == 0;
    switch (damage) {
        // The link's target holds the loader's valid text, so there is nothing to keep aside.
        // Reading through the link and taking the file as missing both count as used.
        case Damage::kLinkOutOfTheFolder:
            return Outcome::kUsed;
        case Damage::kMode000:
            // The condition groups as (root or INI) before the question mark. Root therefore gets
            // kLeftInPlace for every kind, and another user gets it only for the INI file.
            return root || kind == Kind::kIni ? Outcome::kLeftInPlace : Outcome::kKeptAside;
        // The size limit comes before any question of form, so even the INI file, which tolerates
        // unknown lines, is kept aside here.
        case Damage::kOverCap:
            return Outcome::kKeptAside;
        case Damage::kFolder:
            return kind == Kind::kIni ? Outcome::kLeftInPlace : Outcome::kKeptAside;
        case Damage::kWronglyTyped:
        case Damage::kEmpty:
            // A JSON document of the right form reads what it can; the others are no settings.
            if (kind == Kind::kJson || kind == Kind::kIni)
                return Outcome::kUsed;
            return Outcome::kKeptAside;
        case Damage::kTruncated:
        case Damage::kBinary:
        case Damage::kDeep:
            // Half a JSON document or binary bytes cannot be parsed, and the deep one is balanced
            // JSON that is refused for its nesting. An INI reader meets only lines it does not
            // know.
            return kind == Kind::kIni ? Outcome::kUsed : Outcome::kKeptAside;
    }
    // Each enumerator returns above, so only a value outside the enumeration gets here.
    return Outcome::kUsed;
}

// WithParamInterface adds the parameter without bringing in a second testing::Test base beside the
// one UserDataTest supplies. The using lines make the base's helpers public, because the run
// functions are free functions. Inside this namespace plain "testing" means app::testing, so
// GoogleTest's own names need the leading colons.
class LoaderTest : public testing::UserDataTest,
                   public ::testing::WithParamInterface<std::tuple<Loader, Damage>> {
  public:
    using UserDataTest::Default;
    using UserDataTest::DefaultFolder;
    using UserDataTest::Path;
    using UserDataTest::User;
    using UserDataTest::UserFolder;
    std::u16string UserPath(const std::string& name) const { return Path(User(name)); }
    std::string NativeOf(const std::string& name) const { return NativePath(name).string(); }
    // Names the same place as the file entry of the Settings row, so the two must change together.
    std::string SettingsFile() const {
        return (Root() / "XDG_CONFIG_HOME/DrennockTessaloom/registry.json").string();
    }
    // parent_path treats a trailing slash as an empty last element: "r/data/" gives "r/data"
    // first, and only the second call gives "r".
    fs::path Root() const { return NativePath("").parent_path().parent_path(); }
    profile::CJsonFile& File() { return m_file; }
    testing::FakeSmartEyesSettings& SmartEyes() { return m_smartEyes; }

  protected:
    void SetUp() override {
        UserDataTest::SetUp();
        const Loader& loader = std::get<0>(GetParam());
        // The files a loader reads beside its own, all sound.
        WriteText(
            User("velmo_macro.config"),
            std::string(R"({"MacroInfo": [{"MacroName": "m", "Guid": ")") + kMacroGuid + "\"}]}");
        // For the Macro row this is the loader's own file; Inflict removes it again before it puts
        // the damage there.
        WriteText(User(std::string(kMacroGuid) + ".mac"), Valid("macro"));
        WriteText(
            User("velmo_light.config"),
            std::string(R"({"LightInfo": [[{"LightName": "l", "Guid": ")") + kLightGuid + "\"}]]}");
        WriteText(User(std::string(kLightGuid) + ".light"), Valid("light"));
        fs::create_directories(fs::path(SettingsFile()).parent_path());
        // This folder lies outside the user folder but still under the root, so OtherFiles records
        // the target and a write through the link would show as a changed file.
        fs::create_directories(Root() / "outside");
        WriteBytes(Root() / "outside" / "target", loader.valid());
        m_path = (Root() / loader.file).string();
        // Inflict and KeptCopies both need the parent folder: one writes into it, the other lists
        // it.
        fs::create_directories(fs::path(m_path).parent_path());
    }

    void TearDown() override {
        // The loader may have renamed the file away, so the overload with an error code is used;
        // the other one would throw out of TearDown.
        std::error_code ignored;
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::replace, ignored);
        (void)win::TakeFileNotices();
        UserDataTest::TearDown();
    }

    // Anything but "macro" gives the light effect. The identifiers are written out inside the raw
    // strings and must match kMacroGuid and kLightGuid.
    static std::string Valid(const std::string& kind) {
        if (kind == "macro")
            return R"({"MacroName": "m", "Guid": "2024_01_01_00_00_00_000", "Version": 64,
                       "Events": [{"Action": "down", "Type": 10, "Button": 4, "Delay": "20"},
                                  {"Action": "up", "Type": 10, "Button": 4, "Delay": "0"}]})";
        return R"({"LightName": "l", "Guid": "2024_01_01_00_00_00_001", "LEDEffectList": [
                   {"LEDREGMode": 1, "LEDBrightness": 3, "LEDSpeed": 2, "LEDDirection": 1,
                    "LEDMultiColor": 0, "red": 1, "green": 2, "blue": 3, "Time": 500,
                    "Cyle": 0, "CyleTime": 1, "ActualCyle": 0}]})";
    }

    // Puts the damage at the loader's file.
    void Inflict(const Loader& loader, Damage damage) {
        const std::string valid = loader.valid();
        // Clears whatever SetUp wrote at this path. create_symlink fails on a path that exists,
        // and a folder could not take the place of a file.
        fs::remove_all(m_path);
        switch (damage) {
            case Damage::kWronglyTyped:
                WriteBytes(m_path, loader.wronglyTyped());
                break;
            case Damage::kTruncated:
                // The 70 bytes of the valid macro list are cut to 35, which ends just after the
                // quote that opens "Guid". The session file's 17 bytes become 8, ending at "0="
                // with no value.
                WriteBytes(m_path, valid.substr(0, valid.size() / 2));
                break;
            case Damage::kEmpty:
                WriteBytes(m_path, "");
                break;
            case Damage::kBinary:
                // The literal is split because the hex escape would otherwise take in the
                // following E as another digit. The length is given because zeros inside would end
                // a C string; 15 counts the fourteen bytes written and the literal's closing zero.
                WriteBytes(m_path, std::string("\x7F"
                                               "ELF\x02\x01\x01\0\0\xFF\xFE{\x80\x81",
                                               15));
                break;
            case Damage::kOverCap:
                WriteBytes(m_path, valid);
                // Growing a file this way fills it with zero bytes. The Settings file becomes
                // 65537 bytes against a limit of 65536, and the simulator's state one byte longer
                // than a valid one.
                fs::resize_file(m_path, loader.cap() + 1);
                break;
            case Damage::kDeep:
                // The text is only 4007 bytes long and its brackets balance, so for the JSON files
                // neither size nor syntax explains a refusal, only the depth.
                WriteBytes(m_path,
                           "{\"a\": " + std::string(2000, '[') + std::string(2000, ']') + "}");
                break;
            case Damage::kFolder:
                fs::create_directory(m_path);
                // A file inside lets the test show that the folder's contents survived, whether
                // the folder was renamed or left alone.
                WriteBytes(fs::path(m_path) / "inside", "kept");
                break;
            case Damage::kLinkOutOfTheFolder:
                // The target is stored as given, and a relative one would be looked up from the
                // link's own folder, so Root() has to be absolute.
                fs::create_symlink(Root() / "outside" / "target", m_path);
                break;
            case Damage::kMode000:
                // The bytes go in before the permissions are taken away; afterwards an ordinary
                // user could not open the file.
                WriteBytes(m_path, valid);
                fs::permissions(m_path, fs::perms::none, fs::perm_options::replace);
                break;
        }
    }

    // Every file under the root but the loader's own and its kept copies, with its bytes.
    std::map<std::string, std::string> OtherFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(Root())) {
            const std::string path = entry.path().string();
            // The prefix test drops the file, its kept copies and, for a folder, everything
            // inside. is_regular_file follows links, so links have to be excluded by a question of
            // their own.
            if (path.starts_with(m_path) || !entry.is_regular_file() || entry.is_symlink())
                continue;
            files[path] = ReadBytes(entry.path());
        }
        return files;
    }

    // The loader's file as it was kept aside: "<file>.<stamp>[_n].bak".
    std::vector<fs::path> KeptCopies() const {
        std::vector<fs::path> kept;
        const fs::path file(m_path);
        for (const auto& entry : fs::directory_iterator(file.parent_path())) {
            const std::string name = entry.path().filename().string();
            // The added dot keeps out files whose names merely begin alike: for g.json,
            // "g.json.<stamp>.bak" matches and "g.json2.bak" does not. The entry's type is not
            // asked, so a folder that was renamed aside is found too.
            if (name.starts_with(file.filename().string() + ".") && name.ends_with(".bak"))
                kept.push_back(entry.path());
        }
        return kept;
    }

    std::string m_path;
};

TEST_P(LoaderTest, DamageIsKeptAsideToldAndTouchesNothingElse) {
    const auto& [loader, damage] = GetParam();
    Inflict(loader, damage);
    const std::string before = fs::is_regular_file(m_path) ? ReadBytes(m_path) : std::string();
    const std::map<std::string, std::string> others = OtherFiles();
    (void)win::TakeFileNotices();

    // An expectation rather than an assertion, so the state of the files is still checked after a
    // throw.
    EXPECT_NO_THROW(loader.run(*this));

    const std::vector<win::FileNotice> notices = win::TakeFileNotices();
    const std::vector<fs::path> kept = KeptCopies();
    // The notice must carry the file's original path, not the name of the kept copy.
    const auto keptNotice = [&] {
        for (const win::FileNotice& notice : notices) {
            if (notice.kind == win::FileNotice::Kind::kKeptAside && notice.path == m_path)
                return true;
        }
        return false;
    };
    switch (Expected(loader.kind, damage)) {
        case Outcome::kUsed:
            // The streamed part is evaluated only when the check fails, and then there is a first
            // element, so front() is not called on an empty list.
            EXPECT_TRUE(kept.empty()) << kept.front();
            EXPECT_FALSE(keptNotice());
            break;
        case Outcome::kKeptAside:
            // Has to be an assertion because kept[0] is read below. More than one copy would mean
            // that a sound replacement had been put aside as well.
            ASSERT_EQ(kept.size(), 1u);
            if (damage == Damage::kFolder) {
                EXPECT_EQ(ReadBytes(kept[0] / "inside"), "kept");
            } else {
                // A rename keeps the mode, so a copy of the mode 000 file has to be given read
                // permission before it can be opened here.
                fs::permissions(kept[0], fs::perms::owner_read, fs::perm_options::add);
                EXPECT_EQ(ReadBytes(kept[0]), before) << "what was kept is what was there";
            }
            EXPECT_TRUE(keptNotice());
            break;
        case Outcome::kLeftInPlace:
            EXPECT_TRUE(kept.empty());
            // Of the loaders, only the INI one is expected to leave a folder where it is.
            if (damage == Damage::kFolder) {
                EXPECT_EQ(ReadBytes(fs::path(m_path) / "inside"), "kept");
            } else {
                fs::permissions(m_path, fs::perms::owner_read, fs::perm_options::add);
                EXPECT_EQ(ReadBytes(m_path), before);
            }
            break;
    }
    // Nothing outside the loader's own file changed; the link's target least of all.
    for (const auto& [path, bytes] : others)
        EXPECT_EQ(ReadBytes(path), bytes) << path;
    for (const win::FileNotice& notice : notices)
        win::NoteSaveSucceeded(notice.path);
}

// The loaders' runs.

void RunProfile(LoaderTest& t) {
    // Sets the paths and the device before loading, then calls the getters, which meet the wrongly
    // typed members. The results are dropped because the test judges only exceptions, files and
    // notices.
    profile::CMouseProfiledata data;
    data.SetDefaultProfilePath(t.Path(t.Default("DefaultGame.json")));
    data.SetLightConfigPath(t.UserPath("velmo_light.config"));
    // This row's wrongly typed text has two Device entries and the key assignments' text has one,
    // in step with the indexes 1 and 0 that the two runs set.
    data.SetDeviceIndex(1);
    data.SetProfilePath(t.UserPath("g.json"));
    (void)data.LoadDeviceNode(t.UserPath("g.json"));
    profile::LightInfoRecord light = data.GetLightInfo();
    (void)data.GetLightList();
    (void)data.GetKeyList();
    (void)data.GetDPIStages();
    (void)data.GetCorrectInfo();
    (void)data.LoadLightConfig(t.UserPath("velmo_light.config"));
    (void)data.GetCustomLightEffect();
    // Changes one colour in the record read from the file, so the save passes on whatever the
    // damaged light settings were read as.
    light.byRed = 200;
    data.SetLightInfo(light);
    (void)data.SaveCurrentDevice();
}

void RunKeyAssignments(LoaderTest& t) {
    profile::CKeyboardProfiledata data;
    data.SetDefaultProfilePath(t.Path(t.Default("DefaultGame.json")));
    data.SetDeviceIndex(0);
    data.SetProfilePath(t.UserPath("keys.json"));
    (void)data.LoadDeviceNode(t.UserPath("keys.json"));
    (void)data.GetKeyList();
    (void)data.SaveCurrentDevice();
}

void RunGameModeList(LoaderTest& t) {
    (void)BootstrapUserData(t.File(), t.DefaultFolder(), t.UserFolder(), t.SmartEyes());
}

void RunMacroList(LoaderTest& t) {
    const profile::CJsonFile& file = t.File();
    (void)profile::ParseMacroLibrary(file.ReadJson(t.UserPath("velmo_macro.config")));
    (void)profile::LoadMacroEventLists(file, t.UserFolder(), {0, 1});
    (void)profile::AddMacro(file, t.UserFolder(), "new", Json::Value(Json::arrayValue));
}

void RunMacro(LoaderTest& t) {
    const profile::CJsonFile& file = t.File();
    (void)profile::ReadMacroEvents(file, t.UserFolder(), kMacroGuid);
    // ReadJsonForUpdate is used where the value is changed and written back, and plain ReadJson
    // where it is only parsed. JsonCpp allows access by member name only on an object or null, so
    // an array returned here would make the next line fail.
    Json::Value macro = file.ReadJsonForUpdate(t.UserPath(std::string(kMacroGuid) + ".mac"));
    macro["MacroName"] = "edited";
    (void)file.WriteJson(t.UserPath(std::string(kMacroGuid) + ".mac"), macro);
}

void RunLightList(LoaderTest& t) {
    const profile::CJsonFile& file = t.File();
    (void)profile::ParseLightLibrary(file.ReadJson(t.UserPath("velmo_light.config")), 0);
    (void)profile::AddLightEffect(file, t.UserPath("velmo_light.config"), 0, "new", {});
}

void RunLightEffect(LoaderTest& t) {
    const profile::CJsonFile& file = t.File();
    (void)profile::ReadLightEffectSteps(file, t.UserFolder(), kLightGuid);
    Json::Value effect = file.ReadJsonForUpdate(t.UserPath(std::string(kLightGuid) + ".light"));
    // As with the macro, this needs an object or null from the read, whatever the file held.
    effect["LightName"] = "edited";
    (void)file.WriteJson(t.UserPath(std::string(kLightGuid) + ".light"), effect);
}

void RunSettings(LoaderTest&) {
    win::HKEY key = nullptr;
    const std::u16string name(kSettingsKey);
    if (win::RegCreateKeyExW(win::HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0,
                             win::KEY_ALL_ACCESS, nullptr, &key, nullptr) != 0)
        return;
    win::WCHAR text[16] = {};
    // The registry functions count bytes, not characters, so the size of the whole array is
    // passed.
    win::DWORD size = sizeof text;
    (void)win::RegQueryValueExW(key, u"LANGUAGE", nullptr, nullptr,
                                reinterpret_cast<win::BYTE*>(text), &size);
    // Differs from the "1" in the valid file, so the save really changes the value. The size
    // passed below includes the terminator: two characters of two bytes make 4.
    const std::u16string value = u"2";
    (void)win::RegSetValueExW(key, u"LANGUAGE", 0, win::REG_SZ,
                              reinterpret_cast<const win::BYTE*>(value.c_str()),
                              static_cast<win::DWORD>((value.size() + 1) * sizeof(char16_t)));
    win::RegCloseKey(key);
}

void RunSessionFile(LoaderTest& t) {
    // The store is given only the folder and chooses the file name itself; the SessionFile row has
    // to name that same file.
    const cloud::CSessionStore store(t.NativeOf(t.User("")));
    (void)store.ReadUserName();
    (void)store.ReadToken();
    (void)store.Keep("someone", "token");
}

void RunSimulatorState(LoaderTest& t) {
    // Always a keyboard, so the row's wrongly typed text, a mouse's state, is a state of the wrong
    // model.
    sim::DeviceModel device(*sim::FindModelTraits("keyboard"));
    (void)device.KeepStateIn(t.NativeOf(t.User("keyboard.state")), false);
    sim::CommandReport write{};
    write[3] = 0x06;
    write[4] = 1;
    // The valid state was written with 7 here, so a 9 asks for a real change.
    write[sim::kPayloadOffset] = 9;
    (void)device.Serve(write);
    sim::CommandReport close{};
    close[3] = 0x02;
    (void)device.Serve(close);
}

std::string ShippedText(const char* name) {
    return ReadBytes(testing::ShippedDefaultData() / name);
}

// The lambda keeps the pointer, not a copy of the text, so the argument must outlive the table.
// The string literals passed below do.
std::function<std::string()> Text(const char* text) {
    return [text] { return std::string(text); };
}

// Wraps a fixed limit to fit the cap field; the simulator row works its limit out from a valid
// state when asked.
std::function<std::size_t()> Size(std::size_t size) {
    return [size] { return size; };
}

// Each row follows the field order of Loader: name, kind, file, valid text, wrongly typed text,
// limit and run. A file name must be the one its run function opens, or the damage would never be
// met.
const Loader kLoaders[] = {
    {"Profile", Kind::kJson, "data/user/g.json", [] { return ShippedText("DefaultGame.json"); },
     Text(R"({"Device": [{"LightInfo": [], "LightList": "x"},
                    {"LightInfo": {"SelectItem": "x", "Red": {}}, "LightList": [5, "x"],
                     "DPIStages": 5, "CorrectInfo": {"a": []}, "SystemStages": []}],
        "SynchroLight": 7})"),
     Size(profile::kMaxProfileFileBytes), RunProfile},
    {"KeyAssignments", Kind::kJson, "data/user/keys.json",
     [] { return ShippedText("DefaultGame.json"); },
     Text(R"({"Device": [{"KeyList": [{"Assignment": "x", "DefaultAssignment": []}, 7, null,
                                 {"Assignment": 1e10}, {"Assignment": -1}]}]})"),
     Size(profile::kMaxProfileFileBytes), RunKeyAssignments},
    {"GameModeList", Kind::kJson, "data/user/velmo_gm.config",
     [] { return ShippedText("velmo_gm.config"); },
     Text(R"({"gamemodeinfo": {"game_uuid": []}, "GmHardwareSelectIndex": "x"})"),
     Size(profile::kMaxListFileBytes), RunGameModeList},
    {"MacroList", Kind::kJson, "data/user/velmo_macro.config",
     [] {
         return std::string(R"({"MacroInfo": [{"MacroName": "m", "Guid": ")") + kMacroGuid +
                "\"}]}";
     },
     Text(R"({"MacroInfo": [5, {"MacroName": {}, "Guid": []}, "x"]})"),
     Size(profile::kMaxListFileBytes), RunMacroList},
    {"Macro", Kind::kJson, std::string("data/user/") + kMacroGuid + ".mac",
     [] {
         return std::string(R"({"MacroName": "m", "Events": [{"Action": "down", "Type": 10,
                                  "Button": 4, "Delay": "20"}], "Version": 64})");
     },
     Text(R"({"Events": [5, {"Type": "x", "Button": {}, "Delay": []}, {"Action": 7}],
        "Version": "x"})"),
     Size(profile::kMaxMacroFileBytes), RunMacro},
    {"LightList", Kind::kJson, "data/user/velmo_light.config",
     [] {
         return std::string(R"({"LightInfo": [[{"LightName": "l", "Guid": ")") + kLightGuid +
                "\"}]]}";
     },
     Text(R"({"LightInfo": [[5, {"LightName": [], "Guid": 7}], {"a": 1}]})"),
     Size(profile::kMaxListFileBytes), RunLightList},
    {"LightEffect", Kind::kJson, std::string("data/user/") + kLightGuid + ".light",
     [] { return std::string(R"({"LightName": "l", "LEDEffectList": [{"Time": 500}]})"); },
     Text(R"({"LEDEffectList": [5, {"Time": 1e10, "LEDMultiColor": "yes", "red": []}],
        "LightName": 3})"),
     Size(profile::kMaxLightFileBytes), RunLightEffect},
    {"Settings", Kind::kSettings, "XDG_CONFIG_HOME/DrennockTessaloom/registry.json",
     [] {
         // Each part of the registry key is a level under "keys", and the values sit under
         // "values" at the last one.
         return std::string(
             R"({"HKEY_CURRENT_USER": {"keys": {"SOFTWARE": {"keys": {"DrennockTessaloom":
                 {"values": {"LANGUAGE": {"type": "REG_SZ", "data": "1"}}}}}}}})");
     },
     Text(R"({"HKEY_CURRENT_USER": {"keys": [], "values": {"v": {"type": 5}}}})"), Size(64u << 10),
     RunSettings},
    {"SessionFile", Kind::kIni, "data/user/LoginCloud.ini", Text("[ID]\r\n0=someone\r\n"),
     Text("[ID]\n0\n=\n[TOKEN\n0=[]\n"), Size(256u << 10), RunSessionFile},
    {"SimulatorState", Kind::kState, "data/user/keyboard.state",
     [] { return SimulatorState("keyboard"); }, [] { return SimulatorState("mouse"); },
     [] { return SimulatorState("keyboard").size(); }, RunSimulatorState},
};

const char* DamageName(Damage damage) {
    switch (damage) {
        case Damage::kWronglyTyped:
            return "WronglyTyped";
        case Damage::kTruncated:
            return "Truncated";
        case Damage::kEmpty:
            return "Empty";
        case Damage::kBinary:
            return "Binary";
        case Damage::kOverCap:
            return "OverCap";
        // The number repeats the nesting used in Inflict and has to change with it.
        case Damage::kDeep:
            return "TwoThousandDeep";
        case Damage::kFolder:
            return "AFolder";
        case Damage::kLinkOutOfTheFolder:
            return "ALinkOutOfTheFolder";
        case Damage::kMode000:
            return "Mode000";
    }
    return "";
}

// Joins the two halves, giving for example Profile_WronglyTyped.
struct CaseName {
    std::string operator()(const ::testing::TestParamInfo<std::tuple<Loader, Damage>>& c) const {
        return std::string(std::get<0>(c.param).name) + "_" + DamageName(std::get<1>(c.param));
    }
};

// Ten loaders and nine damages make 90 tests.
INSTANTIATE_TEST_SUITE_P(
    Files, LoaderTest,
    ::testing::Combine(::testing::ValuesIn(kLoaders),
                       ::testing::Values(Damage::kWronglyTyped, Damage::kTruncated, Damage::kEmpty,
                                         Damage::kBinary, Damage::kOverCap, Damage::kDeep,
                                         Damage::kFolder, Damage::kLinkOutOfTheFolder,
                                         Damage::kMode000)),
    CaseName());

}  // namespace
}  // namespace app
