// The game-mode writers against a device that records what it is sent: the two passes, the
// macro renumbering and its fall-backs, single-profile devices, and files that are missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gamemode/game_mode_writer.h"
#include "platform/win/codepage.h"
#include "platform/win/file_notices.h"
#include "profile/key_code.h"

namespace gamemode {
namespace {

using Calls = std::vector<std::string>;

// Runs ApplyGameModes against a device that records uploads, with profiles and a macro list in a
// temporary folder. The recorded calls show the flow: first each slot gets its key table and
// record, then the tables go out a second time, and the macros come last; pads get records alone.
// A test sets the device's kind, profile support and capacity answer before the call, then reads
// the recorded calls and the outcome. A profile that can be neither read nor made stops the upload
// before the first slot.
class RecordingDevice : public IGameModeDevice {
  public:
    GameModeDeviceKind kind = GameModeDeviceKind::kMouse;
    bool multi = true;
    // Tables are sized to this number, so a profile that lists two keys still gives a table of
    // four entries.
    int keyCount = 4;
    // The answer to the capacity check: with 0, keys that start a macro fall back to their default
    // assignment in the second pass.
    int fits = 1;
    int macroAnswer = 0;
    Calls calls;
    // Both passes follow each other here: with three slots, tables 0 to 2 are the first pass and 3
    // to 5 the second.
    std::vector<std::vector<profile::KeyAssignmentEntry>> tables;
    std::vector<std::vector<win::BYTE>> records;
    std::vector<int> macros;

    [[nodiscard]] GameModeDeviceKind Kind() const override { return kind; }
    [[nodiscard]] bool IsMultiProfile() const override { return multi; }
    // Index 1 is the second element of a profile's Device list, where Profile puts the settings;
    // element 0 stays an empty object.
    [[nodiscard]] int DeviceIndex() const override { return 1; }
    [[nodiscard]] int KeyCount() const override { return keyCount; }
    int UploadKeyTable(int slot, std::vector<profile::KeyAssignmentEntry> keys) override {
        calls.push_back("keys " + std::to_string(slot));
        tables.push_back(std::move(keys));
        return 1;
    }
    int WriteRecord(int slot, std::span<const win::BYTE> record) override {
        calls.push_back("record " + std::to_string(slot));
        // The span only borrows the writer's bytes, so they are copied to outlive the call.
        records.emplace_back(record.begin(), record.end());
        return 1;
    }
    int CheckMacroCapacity(std::vector<int>) override { return fits; }
    int UploadMacros(std::vector<int> used) override {
        calls.push_back("macros");
        macros = std::move(used);
        return macroAnswer;
    }
    int SelectProfile(win::BYTE) override { return 1; }
};

// A key list element: assignment type/p1 and default assignment.
std::string Key(int type, int p1) {
    // Shifts bind tighter than |, so Key(0, 4) gives 0x000400. The default is type 0x10 with p1 1;
    // the tests know it by that type.
    return "{\"Assignment\":" + std::to_string(type << 16 | p1 << 8) +
           ",\"DefaultAssignment\":" + std::to_string(0x10 << 16 | 1 << 8) + "}";
}

// `keys` goes between the brackets as it stands, so the caller joins several keys with commas.
std::string Profile(const std::string& keys, int red = 0) {
    return "{\"Device\":[{},{\"KeyList\":[" + keys +
           "],\"LightInfo\":{\"SelectItem\":2,\"Light\":1,\"Speed\":1,\"Red\":" +
           std::to_string(red) + "}}]}";
}

// SetUp only names the default profile and the macro list. The files exist once a test writes
// them, so a test that writes no default runs without one.
class GameModeWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests apart that run at the same time.
        folder = std::filesystem::temp_directory_path() /
                 ("velmo-gm-writer-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        context.defaultProfilePath = Path("DefaultGame.json");
        context.macroListPath = Path("velmo_macro.config");
        context.selectedGm = 1;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::u16string Path(const std::string& name) {
        return win::Utf8ToUtf16((folder / name).string());
    }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(folder / name) << text;
    }
    // With a null `profile` the entry still names a file that was not written, which is how a
    // missing profile is set up.
    void AddGameMode(const std::string& name, const std::string* profile) {
        if (profile != nullptr)
            Write(name + ".json", *profile);
        context.gameModes.push_back({Path(name + ".json"), 0xFF102030});
    }
    // Valid macro indexes are 0 to count - 1, so with five macros a key that names 7 points at
    // none.
    void Macros(int count) {
        std::string list = "{\"MacroInfo\":[";
        for (int i = 0; i < count; ++i)
            list += std::string(i ? "," : "") + "{\"MacroName\":\"m\",\"Guid\":\"m\"}";
        Write("velmo_macro.config", list + "]}");
    }

    std::filesystem::path folder;
    ApplyContext context;
    profile::CJsonFile file;
    RecordingDevice device;
};

TEST_F(GameModeWriterTest, MultiProfileMouseGetsEverySlotTwiceThenOneMacroBuffer) {
    Macros(4);
    const std::string a = Profile(Key(profile::KEYTYPE_MACRO, 3) + "," + Key(0, 4));
    const std::string b = Profile(Key(profile::KEYTYPE_MACRO_REPEAT, 1));
    const std::string c = Profile(Key(profile::KEYTYPE_MACRO, 3), 200);
    AddGameMode("a", &a);
    AddGameMode("b", &b);
    AddGameMode("c", &c);
    const ApplyOutcome outcome = ApplyGameModes(device, context, file);
    EXPECT_EQ(device.calls, (Calls{"keys 0", "record 0", "keys 1", "record 1", "keys 2", "record 2",
                                   "keys 0", "keys 1", "keys 2", "macros"}));
    // Macros are listed once each, in order of first use: the three game modes name 3, 1 and 3
    // again, which gives 3, 1.
    EXPECT_EQ(device.macros, (std::vector<int>{3, 1}));
    // Macro 3 is the buffer's first, macro 1 its second, in every table.
    EXPECT_EQ(device.tables[0][0].byP1, 0);
    // Table 1 belongs to the first pass, so the new numbers are in place there already; table 5
    // below is slot 2's in the second pass.
    EXPECT_EQ(device.tables[1][0].byP1, 1);
    EXPECT_EQ(device.tables[5][0].byP1, 0);
    EXPECT_EQ(device.tables[0].size(), 4u);  // sized to the device's keys
    ASSERT_EQ(device.records.size(), 3u);
    // The length depends on the kind of device: 74 bytes for a mouse, 25 for a keyboard and 21 for
    // a pad in the tests below.
    ASSERT_EQ(device.records[2].size(), 74u);
    EXPECT_EQ(device.records[2][0], 1);    // the selected game mode
    EXPECT_EQ(device.records[2][59], 3);   // hardware game modes
    EXPECT_EQ(device.records[2][6], 200);  // this game mode's red
    EXPECT_EQ(device.records[2][71], 0x10);
    // Each record is built afresh: game mode 0's red does not carry into 1.
    EXPECT_EQ(device.records[1][6], 0);
    // Six tables were sent, but a slot counts once however many passes it takes.
    EXPECT_EQ(outcome.slotsWritten, 3);
    EXPECT_FALSE(outcome.missingProfile);
}

TEST_F(GameModeWriterTest, MacrosThatAreGoneOrDoNotFitTakeTheDefaultAssignment) {
    Macros(5);
    const std::string p =
        Profile(Key(profile::KEYTYPE_MACRO, 7) + "," + Key(profile::KEYTYPE_MACRO, 2));
    AddGameMode("a", &p);
    device.kind = GameModeDeviceKind::kKeyboard;
    device.fits = 0;
    (void)ApplyGameModes(device, context, file);
    // One game mode gives one table per pass. Key 0 named macro 7 and key 1 macro 2.
    ASSERT_EQ(device.tables.size(), 2u);
    // Macro 7 of 5 never exists: default assignment in both passes.
    EXPECT_EQ(device.tables[0][0].byType, 0x10);
    EXPECT_EQ(device.tables[1][0].byType, 0x10);
    // Macro 2 exists but does not fit: kept in the first pass, default in the second.
    EXPECT_EQ(device.tables[0][1].byType, profile::KEYTYPE_MACRO);
    EXPECT_EQ(device.tables[1][1].byType, 0x10);
    EXPECT_EQ(device.records[0].size(), 25u);
}

TEST_F(GameModeWriterTest, SingleProfileDevicesCarryGameModeZeroAlone) {
    const std::string a = Profile(Key(0, 4), 11);
    const std::string b = Profile(Key(0, 5), 22);
    AddGameMode("a", &a);
    AddGameMode("b", &b);
    device.multi = false;
    (void)ApplyGameModes(device, context, file);
    // Slot 0 still gets its table twice, and the macro upload is called although no key here
    // starts a macro.
    EXPECT_EQ(device.calls, (Calls{"keys 0", "record 0", "keys 0", "macros"}));
    // A 5 here would mean that game mode b had overwritten the only profile.
    EXPECT_EQ(device.tables[1][0].byP1, 4) << "the last table written is game mode 0's";
}

TEST_F(GameModeWriterTest, AMissingProfileIsMadeFromTheDefaultAndAMissingDefaultWritesNothing) {
    const std::string a = Profile(Key(0, 4));
    AddGameMode("a", &a);
    AddGameMode("b", nullptr);
    ApplyOutcome outcome = ApplyGameModes(device, context, file);
    EXPECT_TRUE(outcome.missingProfile);
    // Game mode a has a good file and could have been sent; that it was not shows that the
    // profiles are looked up before the first write.
    EXPECT_TRUE(device.calls.empty()) << "no slot is written before the stop";

    Write("DefaultGame.json", Profile(Key(0, 9)));
    outcome = ApplyGameModes(device, context, file);
    EXPECT_FALSE(outcome.missingProfile);
    // The default is stored under the missing name as well, not just used for this upload.
    EXPECT_TRUE(std::filesystem::exists(folder / "b.json"));
    // Table 1 is slot 1's in the first pass, and p1 9 occurs only in the default profile.
    EXPECT_EQ(device.tables[1][0].byP1, 9);
}

// What was in a damaged profile is kept under a name of its own before the default takes its
// place, and the user is told.
TEST_F(GameModeWriterTest, ADamagedProfileIsKeptAsideBeforeTheDefaultReplacesIt) {
    // The text breaks off inside the key list, so the file exists but cannot be parsed.
    const std::string torn = "{\"Device\":[{},{\"KeyList\":[";
    AddGameMode("a", &torn);
    Write("DefaultGame.json", Profile(Key(0, 9)));
    (void)win::TakeFileNotices();
    EXPECT_FALSE(ApplyGameModes(device, context, file).missingProfile);
    EXPECT_EQ(device.tables[0][0].byP1, 9);
    EXPECT_EQ(file.ReadJson(Path("a.json")), file.ReadJson(Path("DefaultGame.json")));
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Only the start and end of the kept file's name are fixed, so the folder is searched
        // instead of opening one path.
        if (name.starts_with("a.json.") && name.ends_with(".bak")) {
            std::ifstream in(entry.path());
            kept.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    // Comparing the whole vector asks for exactly one kept copy, with the damaged text unchanged.
    EXPECT_EQ(kept, std::vector<std::string>{torn});
    const std::vector<win::FileNotice> notices = win::TakeFileNotices();
    // Notices from before the upload were taken and dropped above, so the single one here comes
    // from this upload.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, win::FileNotice::Kind::kKeptAside);
}

TEST_F(GameModeWriterTest, PadsGetRecordsOnlyAndNoDefault) {
    const std::string a = Profile("", 7);
    AddGameMode("a", &a);
    AddGameMode("b", nullptr);
    Write("DefaultGame.json", Profile(""));
    device.kind = GameModeDeviceKind::kPad;
    // The default file is there, yet a pad's missing profile is not made from it, and the good
    // game mode a is not sent either.
    EXPECT_TRUE(ApplyGameModes(device, context, file).missingProfile);
    EXPECT_TRUE(device.calls.empty());
    context.gameModes.pop_back();
    EXPECT_FALSE(ApplyGameModes(device, context, file).missingProfile);
    // Without the missing entry the pad gets its one record, with no key table and no macro upload
    // around it.
    EXPECT_EQ(device.calls, (Calls{"record 0"}));
    EXPECT_EQ(device.records[0].size(), 21u);
    EXPECT_EQ(device.records[0][6], 7);
}

TEST_F(GameModeWriterTest, AGameModeWithoutAValidIdentifierIsSkipped) {
    const std::string a = Profile(Key(0, 4));
    AddGameMode("a", &a);
    context.gameModes.push_back({u"", 0});
    // An entry without a valid identifier is passed over, unlike one whose file is missing, which
    // stops the whole upload.
    EXPECT_FALSE(ApplyGameModes(device, context, file).missingProfile);
    EXPECT_EQ(device.calls, (Calls{"keys 0", "record 0", "keys 0", "macros"}));
}

}  // namespace
}  // namespace gamemode
