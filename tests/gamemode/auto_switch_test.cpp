// The automatic switch's match on the interface thread: linked programs select their game mode,
// leaving them returns once to the selection before, and nothing switches without a
// multi-profile device or while a key cover holds a special game mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamemode/game_modes.h"
#include "recording_host.h"

namespace gamemode {
namespace {

using Calls = std::vector<std::string>;
using testing::RecordingHost;

class AutoSwitchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Four hardware game modes; 1 and 3 link the same program, 2 another.
        state.m_nHardwareGmCount = 4;
        state.m_bGameModeActive = 1;
        Link("/opt/games/Arena", 1);
        Link("/opt/games/arena", 3);
        Link("/usr/bin/racer", 2);
    }
    void Link(const std::string& path, int gameMode) {
        state.m_mapGameListToGm[static_cast<int>(state.m_vecGameList.size())] = gameMode;
        state.m_vecGameList.push_back(dui::CDuiString::FromUtf8(path));
    }
    RecordingHost host;
    GameModeState state;
    CGameModes gameModes{host, state};
};

TEST_F(AutoSwitchTest, TheFirstLinkedGameModeIsSelectedAndLeavingReturnsOnce) {
    EXPECT_TRUE(gameModes.AutoSwitchGameMode("/opt/games/arena"));
    EXPECT_EQ(host.calls, (Calls{"select 1", "refresh", "switch 1"}));
    EXPECT_EQ(state.m_nPreviousGm, 0);
    host.calls.clear();
    EXPECT_TRUE(gameModes.AutoSwitchGameMode("/opt/games/ARENA"));
    EXPECT_TRUE(host.calls.empty()) << "already its game mode";
    EXPECT_FALSE(gameModes.AutoSwitchGameMode("/usr/bin/editor"));
    EXPECT_EQ(host.calls, (Calls{"select 0", "refresh", "switch 0"}));
    host.calls.clear();
    EXPECT_FALSE(gameModes.AutoSwitchGameMode("/usr/bin/editor"));
    EXPECT_TRUE(host.calls.empty()) << "later cycles change nothing";
}

TEST_F(AutoSwitchTest, TheSecondOfTwoLinkedGameModesStaysWhenSelected) {
    state.m_nSelectedGm = state.m_nPreviousGm = state.m_nHardwareGmIndex = 3;
    EXPECT_TRUE(gameModes.AutoSwitchGameMode("/opt/games/arena"));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(AutoSwitchTest, FromOneLinkedProgramToAnotherRemembersTheFirstsGameMode) {
    EXPECT_TRUE(gameModes.AutoSwitchGameMode("/opt/games/arena"));
    EXPECT_TRUE(gameModes.AutoSwitchGameMode("/usr/bin/racer"));
    EXPECT_EQ(state.m_nPreviousGm, 1);
    host.calls.clear();
    EXPECT_FALSE(gameModes.AutoSwitchGameMode("/usr/bin/editor"));
    EXPECT_EQ(host.calls, (Calls{"select 1", "refresh", "switch 1"}));
}

TEST_F(AutoSwitchTest, NothingSwitchesWithoutAMultiProfileDeviceOrUnderACover) {
    host.multiBound = false;
    EXPECT_FALSE(gameModes.AutoSwitchGameMode("/opt/games/arena"));
    host.multiBound = true;
    state.m_bSpecialGm = 1;
    state.m_nCoverType = 2;
    EXPECT_FALSE(gameModes.AutoSwitchGameMode("/opt/games/arena"));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(AutoSwitchTest, ARozurEvizSelectionMadeByTheUserIsNotTakenBack) {
    // The user selects the special tile (the Rozur Eviz entry, cover 0).
    state.m_bSpecialGm = 1;
    state.m_nCoverType = 0;
    dui::CControlUI special;
    special.SetName(kSpecialButtonName);
    gameModes.OnGameModeSelect(&special);
    EXPECT_EQ(state.m_nSelectedGm, 5);
    host.calls.clear();
    EXPECT_FALSE(gameModes.AutoSwitchGameMode("/usr/bin/editor"));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(AutoSwitchTest, ASelectionThatNoLongerExistsIsNotReturnedTo) {
    state.m_nSelectedGm = 1;
    state.m_nPreviousGm = 4;  // beyond the four hardware game modes
    EXPECT_FALSE(gameModes.AutoSwitchGameMode("/usr/bin/editor"));
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
}  // namespace gamemode
