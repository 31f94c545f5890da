// The selection queries the device pages and commands ask: which profile slot a write goes to
// and whether the selection is one the devices store.
#include <gtest/gtest.h>

#include "gamemode/game_mode_state.h"

namespace gamemode {
namespace {

// Sets the fields of GameModeState by hand and checks its answers: which profile slot a write goes
// to, with -1 for none, and whether the selection is one the devices store. A table puts both
// questions to the same state, and a second test walks the cover value through its range and
// beyond. Hardware game modes use their own index as slot, covers 0 to 3 the slots from 5 on.
struct SlotCase {
    const char* what;
    int active, special, specialSelected, cover, selected, hardwareIndex, hardwareCount;
    int slot;
    bool stored;
};

TEST(GameModeStateTest, SlotAndStoredSelectionFollowTheSelectionState) {
    // The two answers can differ: a page showing game mode 2 while 0 is selected gets slot 2, but
    // the selection is not stored. Cover 2 gives 5 + 2 = 7 only while 7 is selected; cover 0 gives
    // 5 under either selection tried.
    const SlotCase cases[] = {
        {"inactive", 0, 0, 0, 4, 1, 1, 3, -1, false},
        {"hardware 1 of 3", 1, 0, 0, 4, 1, 1, 3, 1, true},
        {"shown index beyond the hardware ones", 1, 0, 0, 4, 3, 3, 3, -1, false},
        {"page of another game mode than the selected", 1, 0, 0, 4, 0, 2, 3, 2, false},
        {"special on but not selected", 1, 1, 0, 2, 1, 1, 3, 1, true},
        {"Rozur Eviz entry whatever the selection", 1, 1, 1, 0, 1, -1, 3, 5, false},
        {"Rozur Eviz entry selected", 1, 1, 1, 0, 5, -1, 3, 5, true},
        {"cover 2 selected", 1, 1, 1, 2, 7, -1, 3, 7, true},
        {"cover 2 with another selection", 1, 1, 1, 2, 6, -1, 3, -1, false},
        {"cover value out of range", 1, 1, 1, 7, 12, -1, 3, -1, false},
        {"no cover", 1, 1, 1, 4, 9, -1, 3, -1, false},
    };
    for (const SlotCase& c : cases) {
        GameModeState state;
        state.m_bGameModeActive = c.active;
        state.m_bSpecialGm = c.special;
        state.m_bSpecialGmSelected = c.specialSelected;
        state.m_nCoverType = c.cover;
        state.m_nSelectedGm = c.selected;
        state.m_nHardwareGmIndex = c.hardwareIndex;
        state.m_nHardwareGmCount = c.hardwareCount;
        EXPECT_EQ(state.GetGameModeSlot(), c.slot) << c.what;
        EXPECT_EQ(state.IsHardwareGameModeSelected(), c.stored) << c.what;
    }
}

TEST(GameModeStateTest, OnlyACoverKeepsASpecialGameModeActive) {
    GameModeState state;
    state.m_bSpecialGm = 1;
    for (int cover = -1; cover <= 5; ++cover) {
        state.m_nCoverType = cover;
        // Cover 0 has a slot to select, 5, but does not count as active, so this range starts at 1
        // and the one below at 0.
        EXPECT_EQ(state.IsSpecialGameModeActive(), cover >= 1 && cover <= 3) << cover;
        // Set anew in each round, so a 2 left afterwards shows that a cover outside 0 to 3 does
        // not touch the selection.
        state.m_nSelectedGm = 2;
        state.SelectSpecialGameModeSlot();
        EXPECT_EQ(state.m_nSelectedGm, cover >= 0 && cover <= 3 ? 5 + cover : 2) << cover;
    }
    EXPECT_EQ(GameModeState().m_nCoverType, kNoCover);
}

}  // namespace
}  // namespace gamemode
