// The profile switch and the game-mode uploads against simulated devices: what reaches each
// device's memory, in which order, what is skipped, and that the caller never waits.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "gamemode/game_mode_device_jobs.h"
#include "gamemode/game_modes.h"
#include "page_device_test_support.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"
#include "platform/win/codepage.h"
#include "profile/key_code.h"
#include "profile/settings_records.h"

namespace gamemode {
namespace {

using Lines = std::vector<std::string>;

// Runs profile switches and game-mode uploads against a simulated keyboard, mouse and pad, then
// compares what the simulated devices hold and logged with what was asked. A test binds the pages
// and hands work to CGameModeDeviceJobs, which queues it behind each device's worker, so memory,
// logs and reports are read only after Settle. The upload fixture builds on this with three
// profile files and a macro list on disk, and its ApplyAll turns the queued report into a returned
// outcome.
class GameModeDevicesTest : public pages::testing::PageDeviceTest {
  protected:
    // The names in this string are the ones that Bind, set.Model and Log use below, so a further
    // device has to be added here too.
    GameModeDevicesTest() : PageDeviceTest("keyboard,mouse330,pad") {}

    // Only the keyboard and the mouse are marked multi-profile. The pad tests rely on the pad not
    // being marked: a switch to slot 3 selects its profile 0, and an upload brings it game mode 0
    // alone.
    void BindAll() {
        Bind(keyboard, "keyboard");
        keyboard.SetMultiProfile(1);
        Bind(mouse, "mouse330");
        mouse.SetMultiProfile(1);
        Bind(pad, "pad");  // a single profile
    }
    void SettleAll() {
        for (pages::CSorvanelUSBDevice* page :
             std::initializer_list<pages::CSorvanelUSBDevice*>{&keyboard, &mouse, &pad})
            Settle(*page);
    }
    // The profile-select writes ("06 1@0") a device saw.
    int SelectWrites(std::string_view model) {
        // Only a line equal to the whole text counts, so a record write, which also starts with
        // 06, is not taken for a select.
        int count = 0;
        for (const std::string& line : Log(model))
            count += line == "06 1@0" ? 1 : 0;
        return count;
    }

    pages::CSorvanelKeyboardDevice keyboard;
    pages::CSorvanelMouseDevice mouse;
    pages::CSorvanelMousePadDevice pad;
    CGameModeDeviceJobs jobs;
};

TEST_F(GameModeDevicesTest, EveryOpenDeviceSelectsTheSlotOrItsOnlyProfile) {
    BindAll();
    jobs.SwitchPages(SwitchTargets({&keyboard}, {&mouse}, {&pad}), 3);
    SettleAll();
    EXPECT_EQ(set.Model("keyboard")->SettingsMemory()[0], 3);
    EXPECT_EQ(set.Model("mouse330")->SettingsMemory()[0], 3);
    EXPECT_EQ(set.Model("pad")->SettingsMemory()[0], 0);
    // Byte 0 could have been 0 before the switch, so this count is what proves that the pad was
    // sent a select of its own.
    EXPECT_EQ(SelectWrites("pad"), 1);
    EXPECT_EQ(jobs.Outstanding(), 0);
}

TEST_F(GameModeDevicesTest, AWirelessMouseOutOfReachIsLeftOut) {
    BindAll();
    mouse.GetChannel()->m_bWireless = 1;
    mouse.SetKnownLink(false);
    const auto targets = SwitchTargets({&keyboard}, {&mouse}, {&pad});
    // The mouse is left out while it is wireless and its link is known to be down; the others keep
    // their order.
    EXPECT_EQ(targets, (std::vector<pages::CSorvanelUSBDevice*>{&keyboard, &pad}));
    mouse.SetKnownLink(true);
    EXPECT_EQ(SwitchTargets({}, {&mouse}, {}).size(), 1u);
}

TEST_F(GameModeDevicesTest, ANewerSwitchMakesTheQueuedOlderOneDoNothing) {
    BindAll();
    // Holding the keyboard's worker keeps both switches queued behind it.
    std::atomic<bool> release{false};
    // The job borrows `release` by reference and occupies the worker until it turns true, so the
    // flag must be set before Settle or the job would never end.
    keyboard.PostDeviceJob([&] {
        while (!release.load())
            std::this_thread::yield();
        return pages::CInterfaceMailbox::Step();
    });
    jobs.SwitchPages({&keyboard}, 2);
    jobs.SwitchPages({&keyboard}, 4);
    // The older switch is not taken out of the queue when the newer one arrives; both count as
    // outstanding until the worker gets to them.
    EXPECT_EQ(jobs.Outstanding(), 2);
    release = true;
    Settle(keyboard);
    // Two jobs ran but only one select was sent: by the time the job for slot 2 ran, slot 4 had
    // been asked for, so it sent nothing.
    EXPECT_EQ(SelectWrites("keyboard"), 1);
    EXPECT_EQ(set.Model("keyboard")->SettingsMemory()[0], 4);
    EXPECT_EQ(jobs.Outstanding(), 0);
}

TEST_F(GameModeDevicesTest, ASilentDeviceNeverHoldsTheCaller) {
    BindAll();
    set.Device("keyboard")->Commands().AddFault({sim::Fault::Kind::kNoReply, 0, 0, 0x06});
    const auto start = std::chrono::steady_clock::now();
    jobs.SwitchPages({&keyboard}, 1);
    ApplyContext context;
    context.gameModes.push_back({u"", 0});
    jobs.Apply(keyboard, context, nullptr);
    // The limit covers posting both jobs, not running them. That both are still outstanding on the
    // next line shows that the caller came back before the silent device was done.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(jobs.Outstanding(), 2);
    Settle(keyboard);
    EXPECT_EQ(jobs.Outstanding(), 0);
}

// Adds three game modes whose files differ just enough to tell slots apart: red is 10, 20 or 30,
// and only game mode 1 puts a macro on the first key.
class GameModeUploadTest : public GameModeDevicesTest {
  protected:
    void SetUp() override {
        GameModeDevicesTest::SetUp();
        BindAll();
        // The read goes through OnWorker, since the page's exchanges belong on its device's
        // worker. ASSERT stops the setup if it fails, because the uploads build on this
        // configuration.
        ASSERT_EQ(OnWorker(keyboard, [&] { return keyboard.ReadDeviceConfig(); }), 1);
        keyboard.SetKeyButtonCount(126);  // as its layout would give it
        WriteUserFile("m0.mac",
                      R"({"MacroName":"m0","Guid":"m0","Events":[)"
                      R"({"Delay":10,"Type":1,"Action":"down","Button":4}],"Version":64})");
        // One entry makes 0 the only macro index a key can name; its Guid matches the stem of
        // m0.mac above.
        WriteUserFile("velmo_macro.config", R"({"MacroInfo":[{"MacroName":"m0","Guid":"m0"}]})");
        // Game mode i: Esc starts macro 0 in game mode 1; the light's red is 10 x (i + 1).
        for (int i = 0; i < 3; ++i) {
            // The type sits from bit 16 up and the macro index below it, so KEYTYPE_MACRO << 16
            // means macro 0. The other game modes use 0x0029, the same value as the 41 given as
            // default.
            const std::string esc =
                i == 1 ? std::to_string(profile::KEYTYPE_MACRO << 16) : std::to_string(0x0029);
            const std::string node =
                R"({"KeyList":[{"Assignment":)" + esc +
                R"(,"DefaultAssignment":41}],"LightInfo":{"SelectItem":1,"Red":)" +
                std::to_string(10 * (i + 1)) + "}}";
            // The same node stands in all three Device places, so the keyboard, mouse and pad find
            // equal settings whichever place they read.
            WriteUserFile("gm" + std::to_string(i) + ".json",
                          R"({"Device":[)" + node + "," + node + "," + node + "]}");
            context.gameModes.push_back(
                {win::Utf8ToUtf16(
                     (home.UserFolder() / ("gm" + std::to_string(i) + ".json")).string()),
                 0xFF000000u});
        }
        context.macroListPath =
            win::Utf8ToUtf16((home.UserFolder() / "velmo_macro.config").string());
        context.selectedGm = 1;
    }
    // Every hardware game mode into `page`'s device; the one outcome reported for it.
    ApplyOutcome ApplyAll(pages::CSorvanelUSBDevice& page) {
        std::vector<ApplyOutcome> outcomes;
        // Apply returns before the upload is done and the callback writes into a local vector, so
        // Settle must run before that vector is read or destroyed.
        jobs.Apply(page, context,
                   [&](pages::CSorvanelUSBDevice& target, const ApplyOutcome& outcome) {
                       EXPECT_EQ(&target, &page);
                       outcomes.push_back(outcome);
                   });
        Settle(page);
        // A vector instead of a single variable shows a report that never came as well as one that
        // came twice.
        EXPECT_EQ(outcomes.size(), 1u);
        return outcomes.empty() ? ApplyOutcome{} : outcomes.front();
    }
    ApplyContext context;
};

TEST_F(GameModeUploadTest, EveryHardwareGameModeLandsInItsSlotOfTheKeyboard) {
    const ApplyOutcome outcome = ApplyAll(keyboard);
    EXPECT_EQ(outcome.slotsWritten, 3);
    EXPECT_EQ(outcome.macroResult, 0);
    const auto memory = set.Model("keyboard")->SettingsMemory();
    for (int slot = 0; slot < 3; ++slot) {
        // Keyboard records lie 25 bytes apart with red at byte 6, so slot 2 is read at 56 and must
        // hold 30.
        const std::size_t at = static_cast<std::size_t>(slot) * 25;
        EXPECT_EQ(memory[at + 6], 10 * (slot + 1)) << slot;  // the record's red
    }
    // Game mode 1's table holds the macro as the buffer's first; its buffer went over.
    const int escape = keyboard.GetKeyPositions()[0];
    // Slot 1's table starts at 512 and a key takes three bytes, so the key at position p is found
    // at 3p: its type first, then the macro's number in the buffer.
    const auto table = set.Model("keyboard")->KeyMemory(512, 312);
    EXPECT_EQ(table[static_cast<std::size_t>(escape) * 3], profile::KEYTYPE_MACRO);
    EXPECT_EQ(table[static_cast<std::size_t>(escape) * 3 + 1], 0);
    EXPECT_EQ(set.Model("keyboard")->MacroMemory()[4], 1);  // one macro
}

TEST_F(GameModeUploadTest, EveryHardwareGameModeLandsInItsSlotOfTheMouse) {
    // SetUp reads only the keyboard's configuration, so the mouse's is fetched and taken over
    // here, on its own worker, before the upload.
    OnWorker(mouse, [&] {
        mouse.TakeDeviceConfig(mouse.ExchangeDeviceConfig());
        return 0;
    });
    mouse.SetKeyButtonCount(13);
    // The sensor's calibration result in each slot is the mouse's own and stays.
    const auto recordAt = [](int slot) {
        return profile::SettingsRecordOffset(profile::SettingsRecordKind::Mouse, slot, true);
    };
    // The second byte differs by slot, 0x60 to 0x62, so a pair copied from another slot would be
    // noticed.
    for (int slot = 0; slot < 3; ++slot)
        set.Model("mouse330")
            ->SetSettingsBytes(recordAt(slot) + 66, {0x5A, static_cast<win::BYTE>(0x60 + slot)});
    const ApplyOutcome outcome = ApplyAll(mouse);
    EXPECT_EQ(outcome.slotsWritten, 3);
    EXPECT_EQ(outcome.macroResult, 0);
    const auto memory = set.Model("mouse330")->SettingsMemory();
    for (int slot = 0; slot < 3; ++slot) {
        const std::size_t at = recordAt(slot);
        // Red shows that the record was rewritten; the two checks after it show that the seeded
        // bytes came through that rewrite.
        EXPECT_EQ(memory[at + 6], 10 * (slot + 1)) << slot;
        EXPECT_EQ(memory[at + 66], 0x5A) << slot;
        EXPECT_EQ(memory[at + 67], 0x60 + slot) << slot;
    }
    // The left button starts the macro in game mode 1 only; the buffer holds it. Bound without
    // its device row, this mouse keeps a whole block per profile.
    const int left = mouse.GetKeyPositions()[0];
    for (int slot = 0; slot < 3; ++slot) {
        // With the left button at position p, slot 2 is read at 2 x 512 + 3p.
        const auto entry =
            set.Model("mouse330")
                ->KeyMemory(
                    static_cast<std::size_t>(slot) * 512 + static_cast<std::size_t>(left) * 3, 3);
        // Comparing two truth values catches a macro missing from slot 1 as well as one that
        // strayed into slot 0 or 2.
        EXPECT_EQ(entry[0] == profile::KEYTYPE_MACRO, slot == 1) << slot;
    }
    EXPECT_EQ(set.Model("mouse330")->MacroMemory()[4], 1);
}

TEST_F(GameModeUploadTest, TheSingleProfilePadGetsGameModeZeroOnly) {
    jobs.Apply(pad, context, nullptr);
    Settle(pad);
    // A red of 20 or 30 would mean that a later game mode had overwritten game mode 0 in the only
    // profile.
    EXPECT_EQ(set.Model("pad")->SettingsMemory()[6], 10);
    int records = 0;
    for (const std::string& line : Log("pad"))
        records += line.rfind("06 ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(records, 1) << "one record, game mode 0's";
}

}  // namespace
}  // namespace gamemode
