// The keyboard page against simulated keyboards: what goes over the wire for the connection, the
// record, the key table and the macros, what is taken over from the device, and what is refused.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "page_device_test_support.h"
#include "pages/key_code_table.h"
#include "pages/key_index_maps.h"
#include "pages/sorvanel_keyboard_device.h"
#include "profile/key_code.h"

namespace pages {
namespace {

using Lines = std::vector<std::string>;
using win::BYTE;

// Records the lighting's reactions to a change of light mode.
class RecordingKeyboard : public CSorvanelKeyboardDevice {
  public:
    void ResetRippleBuffers() override { reactions.emplace_back("reset"); }
    void SeedAutoRipple() override { reactions.emplace_back("auto ripple"); }
    void SeedKeyHues() override { reactions.emplace_back("key hues"); }
    std::vector<std::string> reactions;
    using CSorvanelKeyboardDevice::m_vecKeyAssignments;
};

class KeyboardPageTest : public testing::PageDeviceTest {
  protected:
    KeyboardPageTest() : PageDeviceTest("keyboard,keyboard-r58") {}
    RecordingKeyboard page;
};

TEST_F(KeyboardPageTest, ConnectReadsTheConfigurationInOneSessionAndMapsEveryKey) {
    Bind(page, "keyboard-r58");
    page.SetOptionIndex(5);
    page.OnConnect();
    Settle(page);
    // 126 keys: 378 bytes of key table and 126 LED positions, in chunks of 56.
    const Lines expected = {"01 0@0",    "03 37@0",   "07 56@0",   "07 56@56",  "07 56@112",
                            "07 56@168", "07 56@224", "07 56@280", "07 42@336", "1B 56@0",
                            "1B 56@56",  "1B 14@112", "02 0@0"};
    EXPECT_EQ(Log("keyboard-r58"), expected);
    const std::vector<int>& positions = page.GetKeyPositions();
    ASSERT_EQ(positions.size(), 126u);
    for (std::size_t k = 0; k < positions.size(); ++k)
        EXPECT_NE(positions[k], kUnmappedKeyPosition) << "key index " << k;
    // The simulated keyboard lists its keys by code, the empty code first; LED k at position k.
    EXPECT_EQ(positions[18], 0);
    EXPECT_EQ(page.GetKeyLeds().size(), 126u);
    EXPECT_EQ(page.GetKeyLeds()[0], positions[0]);
    EXPECT_EQ(messages, (std::vector<testing::SentMessage>{{UWM_DEVICE_CONNECTED_MSG, 5, 0}}));
}

TEST_F(KeyboardPageTest, AFailedLedReadKeepsTheTableButNotItsBytesAsLeds) {
    Bind(page, "keyboard-r58");
    set.Device("keyboard-r58")->Commands().AddFault({sim::Fault::Kind::kStatus, 0xFF, 0, 0x1B});
    EXPECT_EQ(OnWorker(page, [&] { return page.ReadDeviceConfig(); }), 0);
    EXPECT_EQ(Log("keyboard-r58").back(), "02 0@0");  // the session is closed all the same
    EXPECT_NE(page.GetKeyPositions()[0], kUnmappedKeyPosition);
    for (BYTE led : page.GetKeyLeds())
        EXPECT_EQ(led, 0);  // never the key table's type byte 0x20
}

TEST_F(KeyboardPageTest, RecordWriteAtProfileThreeInDeviceForm) {
    Bind(page, "keyboard");
    page.SetMultiProfile(1);
    profile::KeyboardSettingsRecord record{};
    record[0] = 3;
    record[1] = 4;
    record[3] = 0;  // interface speed 0
    record[19] = 1;
    record[22] = 2;
    const profile::KeyboardSettingsRecord kept = record;
    EXPECT_EQ(OnWorker(page, [&] { return page.WriteSettingsRecord(3, record); }), 1);
    EXPECT_EQ(record, kept);
    EXPECT_EQ(Log("keyboard"), (Lines{"01 0@0", "06 25@75", "02 0@0"}));
    const auto memory = set.Model("keyboard")->SettingsMemory();
    profile::KeyboardSettingsRecord sent{};
    std::copy_n(memory.begin() + 75, 25, sent.begin());
    record[3] = 2;
    EXPECT_EQ(sent, record);
}

TEST_F(KeyboardPageTest, RecordWritesRefusedBeforeAnyAddressIsFormed) {
    Bind(page, "keyboard");
    page.SetMultiProfile(1);
    EXPECT_EQ(page.WriteSettingsRecord(-1, {}), 0);
    EXPECT_EQ(page.WriteSettingsRecord(10, {}), 0);
    EXPECT_EQ(page.UploadSettingsRecord(-1, 0, 0, 0, 0), 0);
    EXPECT_EQ(page.UploadKeyTable(10, {}), 0);
    EXPECT_TRUE(Log("keyboard").empty());
    testing::CloseWired(*page.GetChannel());
    EXPECT_EQ(page.WriteSettingsRecord(0, {}), 0);
    EXPECT_EQ(page.UploadSettingsRecord(0, 0, 0, 0, 0), 0);
    int profileRead = -1;
    EXPECT_EQ(page.ReadSettingsRecord(profileRead), 0);
    EXPECT_EQ(profileRead, -1);
    EXPECT_EQ(page.IsDeviceDataRead(), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(KeyboardPageTest, UploadedRecordIsBuiltFromTheProfileAndWrittenByTheWorker) {
    Bind(page, "keyboard-r58");
    page.ReloadProfile();
    EXPECT_EQ(page.UploadSettingsRecord(4, 7, 0, 0, 0), 1);
    Settle(page);
    // A single-profile keyboard keeps its one record at 0.
    EXPECT_EQ(Log("keyboard-r58"), (Lines{"01 0@0", "06 25@0", "02 0@0"}));
    EXPECT_EQ(set.Model("keyboard-r58")->SettingsMemory()[0], 7);
}

TEST_F(KeyboardPageTest, CurrentProfileReadTakesTheRecordOver) {
    Bind(page, "keyboard");
    page.SetMultiProfile(1);
    auto model = set.Model("keyboard");
    model->SetSettingsBytes(0, {3});
    // Mode 9, brightness 2, device speed 0, direction 1, colour, flags W 1, 6-key 0, Win 1.
    std::vector<BYTE> stored(25, 0);
    stored[1] = 9;
    stored[2] = 2;
    stored[4] = 1;
    stored[6] = 10;
    stored[19] = 1;
    stored[21] = 1;
    stored[22] = 3;
    model->SetSettingsBytes(75, stored);
    page.SetSystemStages(0, 0x00020000, 0);  // polling rate 2
    page.ReadCurrentProfile();
    Settle(page);
    EXPECT_EQ(Log("keyboard"), (Lines{"05 1@0", "05 25@75"}));  // reads carry no session
    const auto& record = page.GetCurrentRecord();
    EXPECT_EQ(record[0], 3);
    EXPECT_EQ(record[1], 9);
    EXPECT_EQ(record[3], 2);  // interface speed
    EXPECT_EQ(page.GetLightState().direction, 1);
    EXPECT_EQ(page.GetLightState().red, 10);
    const profile::KeyboardSystemStages stages = page.GetSystemStages();
    EXPECT_EQ(stages.wWFlag, 1);
    EXPECT_EQ(stages.wWinFlag, 1);
    EXPECT_EQ(stages.wPollingRate, 2);  // not taken from the device
    EXPECT_EQ(page.IsDeviceDataRead(), 1);
    EXPECT_EQ(page.reactions, (std::vector<std::string>{"reset", "auto ripple"}));
    EXPECT_EQ(messages, (std::vector<testing::SentMessage>{{UWM_DEVICE_PROFILE_MSG, 3, 0}}));

    // The same mode again: no restart of the key reactions.
    page.ReadCurrentProfile();
    Settle(page);
    EXPECT_EQ(page.reactions.size(), 2u);
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(KeyboardPageTest, ASilentKeyboardNeitherStallsTheWindowNorChangesThePage) {
    Bind(page, "keyboard");
    page.SetMultiProfile(1);
    set.Device("keyboard")->Commands().AddFault({sim::Fault::Kind::kNoReply, 0, 0, 0x05});
    const auto start = std::chrono::steady_clock::now();
    page.ReadCurrentProfile();
    page.RefreshStatus();
    page.OnConnect();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    Settle(page);
    EXPECT_EQ(page.IsDeviceDataRead(), 0);
    EXPECT_EQ(page.GetCurrentRecord()[0], 0);
    // Only the status and the connection came back.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, UWM_DEVICE_STATUS_MSG);
    EXPECT_EQ(messages[1].message, UWM_DEVICE_CONNECTED_MSG);
}

TEST_F(KeyboardPageTest, StatusIsReportedWithTheWirelessFlagReplaced) {
    Bind(page, "keyboard");
    set.Model("keyboard")->SetStatusBytes(0, {55, 1, 0, 9, 4, 0});
    page.RefreshStatus();
    Settle(page);
    EXPECT_EQ(Log("keyboard"), (Lines{"1A 6@0"}));
    EXPECT_EQ(messages, (std::vector<testing::SentMessage>{{UWM_DEVICE_STATUS_MSG, 4, 0}}));
    set.Device("keyboard")->Commands().AddFault({sim::Fault::Kind::kStatus, 0xFE});
    EXPECT_EQ(OnWorker(page, [&] { return page.ReadDeviceStatus(); }), 0);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(KeyboardPageTest, KeyTableGoesToTheProfilesPlaceWithUnmappedPositionsKept) {
    Bind(page, "keyboard");
    page.SetMultiProfile(1);
    ASSERT_EQ(OnWorker(page, [&] { return page.ReadDeviceConfig(); }), 1);
    const int escape = page.GetKeyPositions()[0];
    ASSERT_NE(escape, kUnmappedKeyPosition);
    std::vector<profile::KeyAssignmentEntry> keys(126);
    keys[0].byType = 0x70;  // Esc starts macro 1
    keys[0].byP1 = 1;
    ClearLog("keyboard");
    EXPECT_EQ(OnWorker(page, [&] { return page.UploadKeyTable(2, keys); }), 1);
    // 104 keys: 312 bytes at 2 x 512, in one session.
    EXPECT_EQ(Log("keyboard"), (Lines{"03 37@0", "01 0@0", "09 56@1024", "09 56@1080", "09 56@1136",
                                      "09 56@1192", "09 56@1248", "09 32@1304", "02 0@0"}));
    const auto table = set.Model("keyboard")->KeyMemory(1024, 312);
    EXPECT_EQ(table[static_cast<std::size_t>(escape) * 3], 0x70);
    EXPECT_EQ(table[static_cast<std::size_t>(escape) * 3 + 1], 1);
    // Positions that no key index maps to keep the code read at connection.
    const auto factory = set.Model("keyboard")->KeyMemory(0, 312);
    for (int p = 0; p < 104; ++p) {
        bool mapped = false;
        for (int position : page.GetKeyPositions())
            mapped = mapped || position == p;
        if (!mapped) {
            EXPECT_EQ(table[static_cast<std::size_t>(p) * 3 + 2],
                      factory[static_cast<std::size_t>(p) * 3 + 2]);
        }
    }
    // A single-profile keyboard is written at 0 whatever the slot.
    page.SetMultiProfile(0);
    ClearLog("keyboard");
    EXPECT_EQ(OnWorker(page, [&] { return page.UploadKeyTable(2, keys); }), 1);
    EXPECT_EQ(Log("keyboard")[2], "09 56@0");
}

class KeyboardMacroTest : public KeyboardPageTest {
  protected:
    void WriteMacro(const std::string& guid, const std::string& events) {
        WriteUserFile(guid + ".mac", "{\"MacroName\":\"" + guid + "\",\"Guid\":\"" + guid +
                                         "\",\"Events\":[" + events + "],\"Version\":64}");
    }
    void WriteList(const std::vector<std::string>& guids) {
        std::string list = "{\"MacroInfo\":[";
        for (std::size_t i = 0; i < guids.size(); ++i)
            list += (i ? "," : "") + std::string("{\"MacroName\":\"") + guids[i] +
                    "\",\"Guid\":\"" + guids[i] + "\"}";
        WriteUserFile("velmo_macro.config", list + "]}");
    }
    static std::string Events(int count) {
        std::string events;
        for (int i = 0; i < count; ++i)
            events += (i ? "," : "") +
                      std::string("{\"Delay\":10,\"Type\":1,\"Action\":\"down\",\"Button\":4}");
        return events;
    }
};

TEST_F(KeyboardMacroTest, ThreeMacrosGoOverAsOneBufferByteForByte) {
    WriteMacro("m0", R"({"Delay":300,"Type":1,"Action":"down","Button":4},)"
                     R"({"Delay":70000,"Type":1,"Action":"up","Button":4})");
    WriteMacro("m1", "");
    WriteMacro("m2", R"({"Delay":"25","Type":2,"Action":"down","Button":1})");
    WriteList({"m0", "m1", "m2"});
    Bind(page, "keyboard");
    // The key assignments number macros by their place in this list.
    EXPECT_EQ(OnWorker(page, [&] { return page.UploadMacros({2, 1, 0}); }), 0);
    // clang-format off
    const std::vector<BYTE> expected = {
        0xAA, 0x55, 46, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // header, reserved bytes zero
        22, 0, 30, 0, 34, 0,                                    // offsets of the three macros
        1, 0, 0, 0,  25, 0, 0x82, 1,                            // m2: one press
        0, 0, 0, 0,                                             // m1: no events
        2, 0, 0, 0,  0x2C, 0x01, 0x81, 4,  0xFF, 0xFF, 0x01, 4,  // m0: 300 ms, then 65535 ms
    };
    // clang-format on
    const auto memory = set.Model("keyboard")->MacroMemory();
    EXPECT_EQ(std::vector<BYTE>(memory.begin(), memory.begin() + 46), expected);
    EXPECT_EQ(Log("keyboard"), (Lines{"03 37@0", "01 0@0", "15 46@0", "02 0@0"}));
}

TEST_F(KeyboardMacroTest, CapacityExactlyAtAndOneEventOver) {
    // The keyboard keeps 32 x 128 = 4096 bytes: two macros of 1017 events fill it exactly.
    WriteMacro("a", Events(1000));
    WriteMacro("b", Events(17));
    WriteMacro("c", Events(18));
    WriteList({"a", "b", "c"});
    Bind(page, "keyboard");
    EXPECT_EQ(OnWorker(page, [&] { return page.CheckMacroCapacity({0, 1}); }), 1);
    EXPECT_EQ(OnWorker(page, [&] { return page.CheckMacroCapacity({0, 2}); }), 0);
    ClearLog("keyboard");
    EXPECT_EQ(OnWorker(page,
                       [&] {
                           return page.UploadMacros({0, 2});
                       }),
              1);  // one event too many; nothing sent
    EXPECT_EQ(Log("keyboard"), (Lines{"03 37@0"}));
    EXPECT_EQ(OnWorker(page, [&] { return page.UploadMacros({0, 1}); }), 0);
    EXPECT_EQ(set.Model("keyboard")->MacroMemory()[2], 0x00);  // L = 4096, low byte first
    EXPECT_EQ(set.Model("keyboard")->MacroMemory()[3], 0x10);
}

TEST_F(KeyboardMacroTest, NothingToWriteOrNowhereToWriteIt) {
    Bind(page, "keyboard");
    EXPECT_EQ(OnWorker(page, [&] { return page.UploadMacros({0}); }), 0);  // no macro list file
    EXPECT_EQ(OnWorker(page, [&] { return page.CheckMacroCapacity({0}); }), 0);
    WriteList({"gone"});
    EXPECT_EQ(OnWorker(page, [&] { return page.UploadMacros({}); }), 0);
    EXPECT_EQ(OnWorker(page, [&] { return page.CheckMacroCapacity({}); }), 0);
    ClearLog("keyboard");
    EXPECT_EQ(OnWorker(page, [&] { return page.UploadMacros({0}); }),
              0);  // a missing file is a macro without events
    EXPECT_EQ(set.Model("keyboard")->MacroMemory()[4], 1);
    // A keyboard that is not there is given nothing: no write, and no failure of the macros.
    const std::vector<BYTE> before = set.Model("keyboard")->MacroMemory();
    testing::CloseWired(*page.GetChannel());
    ClearLog("keyboard");
    EXPECT_EQ(OnWorker(page, [&] { return page.UploadMacros({0}); }), 0);
    EXPECT_EQ(set.Model("keyboard")->MacroMemory(), before);
    EXPECT_TRUE(Log("keyboard").empty());
}

}  // namespace
}  // namespace pages
