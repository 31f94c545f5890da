// The main window's game-mode uploads into its built-in keyboard and mouse, against simulated
// devices: the requests in order, what lands in the device's memories, the macro numbering
// shared by every slot, and what is refused before anything is sent.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "page_device_test_support.h"
#include "pages/builtin_device_reads.h"
#include "pages/builtin_profile_upload.h"
#include "pages/key_code_table.h"
#include "pages/mouse_button_code_table.h"
#include "pages/page_device_worker.h"
#include "platform/win/file_notices.h"
#include "profile/key_code.h"

namespace pages {
namespace {

using Lines = std::vector<std::string>;
using win::BYTE;

constexpr int kMacroKeyIndex = 64;   // "A" on the keyboard
constexpr int kSecondMacroKey = 85;  // "B"
constexpr int kGoneMacroKey = 87;    // "C"

// The requests of one chunked transfer: `command` `total` bytes from `base`, `chunk` a request.
Lines Chunks(const char* command, int total, int base, int chunk = 56) {
    Lines lines;
    for (int at = 0; at < total; at += chunk) {
        char line[32];
        std::snprintf(line, sizeof line, "%s %d@%d", command, std::min(chunk, total - at),
                      base + at);
        lines.emplace_back(line);
    }
    return lines;
}

Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A profile whose keyboard node assigns `macros` (key index, library position) and whose light
// is mode 1 with multicolour, speed `speed`.
Json::Value KeyboardProfile(std::vector<std::pair<int, int>> macros, int speed, int repeat) {
    Json::Value document;
    Json::Value& node = document["Device"][0];
    for (int k = 0; k < kKeyboardKeyIndexCount; ++k) {
        node["KeyList"][k]["Assignment"] = static_cast<int>(g_KeyCodeTable[k]);
        node["KeyList"][k]["DefaultAssignment"] = static_cast<int>(g_KeyCodeTable[k]);
    }
    for (const auto& [key, position] : macros)
        node["KeyList"][key]["Assignment"] =
            static_cast<int>(profile::MakeKeyCode(profile::KEYTYPE_MACRO, position, 1));
    node["LightInfo"]["SelectItem"] = 1;
    node["LightInfo"]["MultiColor"] = true;
    node["LightInfo"]["Speed"] = speed;
    node["LightInfo"]["Light"] = 3;
    node["SystemStages"]["Repeat"] = repeat;
    node["SystemStages"]["RepeatDelay"] = 2;
    node["SystemStages"]["WFlag"] = true;
    node["SystemStages"]["PollingRate"] = 3;
    return document;
}

class BuiltinUploadTest : public testing::PageDeviceTest {
  protected:
    BuiltinUploadTest() : PageDeviceTest("keyboard,mouse,receiver") {}

    void SetUp() override {
        PageDeviceTest::SetUp();
        // Five macros; macro m has m + 1 events.
        Json::Value library;
        for (int m = 0; m < 5; ++m) {
            const std::string guid = "macro" + std::to_string(m);
            library["MacroInfo"][m]["MacroName"] = guid;
            library["MacroInfo"][m]["Guid"] = guid;
            Json::Value macro;
            for (int e = 0; e <= m; ++e) {
                macro["Events"][e]["Action"] = "down";
                macro["Events"][e]["Type"] = 1;
                macro["Events"][e]["Button"] = 4 + m;
                macro["Events"][e]["Delay"] = "10";
            }
            WriteJson(guid + ".mac", macro);
        }
        WriteJson("velmo_macro.config", library);
        for (int g = 0; g < 3; ++g)
            files.gameModeList["gamemodeinfo"][g]["game_uuid"] = "gm" + std::to_string(g);
        files.hardwareCount = 2;
        files.userFolder = dui::CDuiString::FromUtf8(home.UserFolder().string() + "/").str();
    }

    void WriteJson(const std::string& name, const Json::Value& value) {
        WriteUserFile(name, value.toStyledString());
    }

    void OpenKeyboard() { ASSERT_TRUE(testing::OpenWired(keyboard, PathOf("keyboard"))); }
    std::u16string PathOf(std::string_view model) {
        return backend->PathsOf(*set.Device(model))[sim::ModelDevice::kCommandCollection];
    }

    // Runs `job` on a device worker as the main window does, moving the clock meanwhile.
    template <typename F>
    auto OnWorker(F job) {
        std::optional<decltype(job())> result;
        worker.Post([&] {
            result = job();
            return CInterfaceMailbox::Step();
        });
        for (int i = 0; i < 2000 && !worker.WaitIdle(1); ++i)
            driver.AdvanceClock(10);
        driver.Pump();
        EXPECT_TRUE(result.has_value());
        return result.value_or(decltype(job()){});
    }

    void ReadKeyMap() {
        const KeyMapRead read = OnWorker([&] { return ReadBuiltinKeyMap(keyboard); });
        ASSERT_EQ(read.result, 1);
        images.TakeKeyTable(read.info, read.table, g_KeyCodeTable);
        ClearLog("keyboard");
    }

    std::vector<BYTE> KeyAt(int slot, int key) {
        const int position = images.keyIndexMap[static_cast<std::size_t>(key)];
        return set.Model("keyboard")
            ->KeyMemory(static_cast<std::size_t>(slot * 512 + position * 3), 3);
    }

    GameModeFiles files;
    device::CHidReportChannel keyboard;
    CPageDeviceWorker worker;
    BuiltinDeviceImages images{kBuiltinKeyboardKeys};
    profile::CJsonFile json;
};

TEST_F(BuiltinUploadTest, AllSlotsShareOneMacroBufferNumberedByFirstUse) {
    OpenKeyboard();
    ReadKeyMap();
    // Game mode 0 uses macros 4 then 1; game mode 1 uses 1, and macro 9, which is gone.
    WriteJson("gm0.json", KeyboardProfile({{kMacroKeyIndex, 4}, {kSecondMacroKey, 1}}, 0, 20));
    WriteJson("gm1.json", KeyboardProfile({{kMacroKeyIndex, 1}, {kGoneMacroKey, 9}}, 2, 7));

    const PreparedUpload prepared = PrepareKeyboardUpload(json, {0, true, 3, files}, images);
    ASSERT_EQ(prepared.status, PrepareStatus::kReady);
    const UploadResult result =
        OnWorker([&] { return SendProfileUpload(keyboard, prepared.upload); });
    EXPECT_EQ(result.status, UploadStatus::kSent);

    // 104 keys: 312 bytes of key table per slot. Macros: 16 + 2 x 6 + 4 x (5 + 2 events).
    EXPECT_EQ(Log("keyboard"), Join({{"01 0@0", "03 37@0", "15 56@0"},
                                     Chunks("09", 312, 0),
                                     {"06 25@0"},
                                     Chunks("09", 312, 512),
                                     {"06 25@25", "02 0@0"}}));
    const std::vector<BYTE> macros = set.Model("keyboard")->MacroMemory();
    EXPECT_EQ(macros[4], 2);                   // two macros
    EXPECT_EQ(macros[16 + 4 + 4 + 3], 4 + 4);  // number 0 is library macro 4
    EXPECT_EQ(KeyAt(0, kMacroKeyIndex), (std::vector<BYTE>{0x70, 0, 1}));
    EXPECT_EQ(KeyAt(0, kSecondMacroKey), (std::vector<BYTE>{0x70, 1, 1}));
    EXPECT_EQ(KeyAt(1, kMacroKeyIndex), (std::vector<BYTE>{0x70, 1, 1}));
    EXPECT_EQ(KeyAt(1, kGoneMacroKey), (std::vector<BYTE>{0x20, 0x00, 0x06}));  // its default

    const std::vector<BYTE> memory = set.Model("keyboard")->SettingsMemory();
    // Slot 0: selected game mode, mode 1 keeps its multicolour, speed 0 goes as 2, repeat 20/2.
    EXPECT_EQ(memory[0], 3);
    EXPECT_EQ(memory[1], 1);
    EXPECT_EQ(memory[3], 2);
    EXPECT_EQ(memory[5], 1);
    EXPECT_EQ(memory[19], 1);
    EXPECT_EQ(memory[22], 3);
    EXPECT_EQ(memory[23], 20);
    EXPECT_EQ(memory[24], 2);
    EXPECT_EQ(memory[25 + 3], 0);  // speed 2 goes as 0
    EXPECT_EQ(memory[25 + 23], 7);
    // The images stay in device form and are not turned again.
    EXPECT_EQ(images.records[0][3], 2);
}

TEST_F(BuiltinUploadTest, OneSlotKeepsTheOtherSlotsMacroNumbersAndNamesTheCurrentProfile) {
    OpenKeyboard();
    ReadKeyMap();
    WriteJson("gm0.json", KeyboardProfile({{kMacroKeyIndex, 4}}, 1, 0));
    WriteJson("gm1.json", KeyboardProfile({{kMacroKeyIndex, 1}}, 1, 0));

    // Nothing prepared slot 0 yet: only its current-profile byte goes.
    PreparedUpload prepared = PrepareKeyboardUpload(json, {1, false, 1, files}, images);
    ASSERT_EQ(prepared.status, PrepareStatus::kReady);
    OnWorker([&] { return SendProfileUpload(keyboard, prepared.upload); });
    EXPECT_EQ(Log("keyboard"), Join({{"01 0@0", "03 37@0", "15 56@0"},
                                     Chunks("09", 312, 512),
                                     {"06 25@25", "06 1@0", "02 0@0"}}));
    // The buffer holds slot 0's macro too, so slot 1's key is number 1.
    EXPECT_EQ(KeyAt(1, kMacroKeyIndex), (std::vector<BYTE>{0x70, 1, 1}));
    EXPECT_EQ(set.Model("keyboard")->SettingsMemory()[0], 1);

    // Once slot 0 was prepared, a one-slot upload of slot 1 rewrites record 0 whole.
    prepared = PrepareKeyboardUpload(json, {0, false, 0, files}, images);
    OnWorker([&] { return SendProfileUpload(keyboard, prepared.upload); });
    ClearLog("keyboard");
    prepared = PrepareKeyboardUpload(json, {1, false, 1, files}, images);
    OnWorker([&] { return SendProfileUpload(keyboard, prepared.upload); });
    EXPECT_EQ(Log("keyboard").at(Log("keyboard").size() - 2), "06 25@0");
    const std::vector<BYTE> memory = set.Model("keyboard")->SettingsMemory();
    EXPECT_EQ(memory[0], 1);
    EXPECT_EQ(memory[3], 1);  // speed 1 stays 1 however often record 0 is written
}

TEST_F(BuiltinUploadTest, SlotsAndFilesRefusedBeforeAnythingIsSent) {
    OpenKeyboard();
    WriteJson("gm0.json", KeyboardProfile({}, 0, 0));
    WriteJson("gm1.json", KeyboardProfile({}, 0, 0));
    struct Case {
        int slot;
        bool all;
        int hardware;
        PrepareStatus status;
    };
    const Case cases[] = {
        {-1, false, 2, PrepareStatus::kRefused},   // no active game mode
        {3, false, 2, PrepareStatus::kRefused},    // beyond the hardware modes, below 5
        {10, false, 2, PrepareStatus::kRefused},   // past the device's slots
        {0, true, 0, PrepareStatus::kRefused},     // no hardware game mode at all
        {7, false, 2, PrepareStatus::kNoProfile},  // special slot without a special list
        {1, false, 3, PrepareStatus::kReady},      // game mode 2's file is missing, not needed
        {0, true, 3, PrepareStatus::kNoProfile},   // ... but needed when all are written
    };
    for (const Case& c : cases) {
        files.hardwareCount = c.hardware;
        EXPECT_EQ(PrepareKeyboardUpload(json, {c.slot, c.all, 0, files}, images).status, c.status)
            << "slot " << c.slot << " all " << c.all;
    }
    EXPECT_TRUE(Log("keyboard").empty());

    // Slot 7 with two hardware game modes: the special list's selected entry.
    Json::Value special;
    special["SpecialGmSelectIndex"] = 1;
    special["gamemodeinfo"][1]["game_uuid"] = "sp1";
    WriteJson("velmo_special_gm.config", special);
    WriteJson("sp1.json", KeyboardProfile({}, 0, 42));
    files.hardwareCount = 2;
    const PreparedUpload prepared = PrepareKeyboardUpload(json, {7, false, 7, files}, images);
    ASSERT_EQ(prepared.status, PrepareStatus::kReady);
    ASSERT_EQ(prepared.upload.slots.size(), 1u);
    EXPECT_EQ(prepared.upload.slots[0].slot, 7);
    EXPECT_EQ(prepared.upload.slots[0].record[23], 42);
    EXPECT_FALSE(prepared.upload.slots[0].keyTable);  // the key map was never read
}

// A game mode whose profile is missing or damaged gets the default profile, as the user is told
// (a damaged one is kept aside first); only without a default is the upload refused.
TEST_F(BuiltinUploadTest, AMissingOrDamagedProfileGivesWayToTheDefault) {
    OpenKeyboard();
    WriteJson("gm0.json", KeyboardProfile({}, 0, 11));
    WriteUserFile("gm1.json", "{\"Device\": [ torn");
    files.hardwareCount = 3;  // gm2.json is missing
    (void)win::TakeFileNotices();
    EXPECT_EQ(PrepareKeyboardUpload(json, {0, true, 0, files}, images).status,
              PrepareStatus::kNoProfile);
    EXPECT_FALSE(std::filesystem::exists(home.UserFolder() / "gm1.json"));
    const std::vector<win::FileNotice> notices = win::TakeFileNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, win::FileNotice::Kind::kKeptAside);

    WriteJson("DefaultGame.json", KeyboardProfile({}, 0, 33));
    files.defaultProfilePath =
        dui::CDuiString::FromUtf8(home.UserFolder().string() + "/DefaultGame.json").str();
    const PreparedUpload prepared = PrepareKeyboardUpload(json, {0, true, 0, files}, images);
    ASSERT_EQ(prepared.status, PrepareStatus::kReady);
    ASSERT_EQ(prepared.upload.slots.size(), 3u);
    EXPECT_EQ(prepared.upload.slots[0].record[23], 11);
    EXPECT_EQ(prepared.upload.slots[1].record[23], 33);
    EXPECT_EQ(prepared.upload.slots[2].record[23], 33);
    EXPECT_TRUE(Log("keyboard").empty());
}

TEST_F(BuiltinUploadTest, DeviceInformationThatFailsOrNamesNoKeysStopsTheUpload) {
    OpenKeyboard();
    ReadKeyMap();
    WriteJson("gm0.json", KeyboardProfile({{kMacroKeyIndex, 0}}, 0, 0));
    WriteJson("gm1.json", KeyboardProfile({}, 0, 0));
    const PreparedUpload prepared = PrepareKeyboardUpload(json, {0, true, 0, files}, images);
    set.Device("keyboard")->Commands().AddFault({sim::Fault::Kind::kStatus, 0xFF, 0, 0x03});
    const UploadResult result =
        OnWorker([&] { return SendProfileUpload(keyboard, prepared.upload); });
    EXPECT_EQ(result.status, UploadStatus::kNoDeviceInfo);
    EXPECT_EQ(Log("keyboard"), (Lines{"01 0@0", "03 37@0", "02 0@0"}));

    // A closed channel sends nothing at all.
    ClearLog("keyboard");
    testing::CloseWired(keyboard);
    EXPECT_EQ(OnWorker([&] { return SendProfileUpload(keyboard, prepared.upload); }).status,
              UploadStatus::kUnreachable);
    EXPECT_TRUE(Log("keyboard").empty());
}

TEST_F(BuiltinUploadTest, MacrosBeyondTheReportedSpaceAreRefusedWithTheirExcess) {
    OpenKeyboard();
    ReadKeyMap();
    WriteJson("gm0.json", KeyboardProfile({{kMacroKeyIndex, 0}}, 0, 0));
    WriteJson("gm1.json", KeyboardProfile({}, 0, 0));
    // The keyboard reports 32 x 128 bytes; one macro of 1019 events takes 4098.
    Json::Value macro;
    for (int e = 0; e < 1019; ++e)
        macro["Events"][e]["Type"] = 1;
    WriteJson("macro0.mac", macro);
    const PreparedUpload prepared = PrepareKeyboardUpload(json, {0, true, 0, files}, images);
    const UploadResult result =
        OnWorker([&] { return SendProfileUpload(keyboard, prepared.upload); });
    EXPECT_EQ(result.status, UploadStatus::kMacrosTooLarge);
    EXPECT_EQ(result.eventsOver, 1);  // 2 bytes over: one event too many
    EXPECT_EQ(Log("keyboard"), (Lines{"01 0@0", "03 37@0", "02 0@0"}));
}

TEST_F(BuiltinUploadTest, MouseUploadThroughTheReceiverWritesItsRecordsAt128) {
    device::CHidReportChannel receiver;
    ASSERT_TRUE(receiver.OpenRecord(device::CHidReportChannel::Record::kReceiver,
                                    PathOf("receiver"),
                                    device::CHidReportChannel::kWirelessLinkMode));
    BuiltinDeviceImages mouse{kBuiltinMouseButtons};
    const KeyMapRead read = OnWorker([&] { return ReadBuiltinKeyMap(receiver); });
    ASSERT_EQ(read.result, 1);
    mouse.TakeKeyTable(read.info, read.table,
                       std::span(g_MouseButtonCodeTable).first(kBuiltinMouseButtons));
    EXPECT_EQ(mouse.keyIndexMap[0], 0);  // left click
    ClearLog("receiver");
    // The calibration the mouse holds in record 1: every record write carries it over.
    set.Model("mouse")->SetSettingsBytes(128 + 66, {0x12, 0x34});

    Json::Value document;
    Json::Value& node = document["Device"][1];
    node["KeyList"][1]["Assignment"] = static_cast<int>(profile::MakeKeyCode(0x70, 3, 0));
    node["KeyList"][1]["DefaultAssignment"] = static_cast<int>(g_MouseButtonCodeTable[1]);
    node["DPIStages"]["StageActive"] = 2;
    node["CorrectInfo"][0]["CorrectSelect"] = false;
    node["CorrectInfo"][0]["CorrectMinSq"] = 9;
    WriteJson("gm0.json", document);
    WriteJson("gm1.json", document);
    profile::MouseRecordExtras extras;
    extras.byHardwareModeCount = 2;
    const PreparedUpload prepared = PrepareMouseUpload(json, {1, false, 1, files}, extras, mouse);
    ASSERT_EQ(prepared.status, PrepareStatus::kReady);
    EXPECT_EQ(prepared.upload.macros.size(), 1u);
    const UploadResult result =
        OnWorker([&] { return SendProfileUpload(receiver, prepared.upload); });
    EXPECT_EQ(result.status, UploadStatus::kSent);
    // Through the receiver: its link asked first, chunks of 24, record 1 at 128.
    const Lines log = Log("receiver");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "AA 0@0");
    EXPECT_NE(std::find(log.begin(), log.end(), "06 24@128"), log.end());
    EXPECT_EQ(log.back(), "02 0@0");
    const std::vector<BYTE> memory = set.Model("mouse")->SettingsMemory();
    EXPECT_EQ(memory[128 + 12], 2);
    EXPECT_EQ(memory[128 + 59], 2);
    EXPECT_EQ(memory[128 + 64], 0);  // no calibration selected
    EXPECT_EQ(memory[128 + 66], 0x12);
    EXPECT_EQ(memory[128 + 67], 0x34);
    EXPECT_EQ(memory[0], 1);  // the current profile names game mode 1
}

TEST_F(BuiltinUploadTest, KeyMapReadMatchesTheFactoryTable) {
    OpenKeyboard();
    const KeyMapRead read = OnWorker([&] { return ReadBuiltinKeyMap(keyboard); });
    ASSERT_EQ(read.result, 1);
    EXPECT_EQ(Log("keyboard"), Join({{"01 0@0", "03 37@0"}, Chunks("07", 312, 0), {"02 0@0"}}));
    images.keyIndexMap.assign(images.keyIndexMap.size(), 3);  // a stale map is reset first
    images.TakeKeyTable(read.info, read.table, g_KeyCodeTable);
    int mapped = 0;
    for (std::size_t k = 0; k < images.keyIndexMap.size(); ++k) {
        const int p = images.keyIndexMap[k];
        if (p == kUnmappedKeyPosition)
            continue;
        ++mapped;
        const win::DWORD code = g_KeyCodeTable[k];
        EXPECT_EQ(read.table[p * 3], profile::KeyCodeType(code)) << k;
        EXPECT_EQ(read.table[p * 3 + 1], profile::KeyCodeP1(code)) << k;
        EXPECT_EQ(read.table[p * 3 + 2], profile::KeyCodeP2(code)) << k;
    }
    EXPECT_GT(mapped, 90);
    EXPECT_LT(mapped, 126);  // 104 keys: some key indexes have no key on this keyboard
    // The slots' tables start from the device's own codes.
    EXPECT_EQ(images.keyTables[6], read.table);

    // A silent keyboard: nothing read, and the window's side takes nothing.
    set.Device("keyboard")->Commands().AddFault({sim::Fault::Kind::kNoReply, 0, 0, 0x03});
    EXPECT_EQ(OnWorker([&] { return ReadBuiltinKeyMap(keyboard); }).result, 0);
}

}  // namespace
}  // namespace pages
