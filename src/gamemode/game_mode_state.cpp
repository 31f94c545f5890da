// Queries of the game-mode selection.
#include "gamemode/game_mode_state.h"

namespace gamemode {

namespace {

// Derives the profile slot and the kind of the current selection from the flags and positions in
// GameModeState. While both special flags are set the cover type decides, so cover 2 stands for
// slot 7; otherwise the hardware index counts, provided it lies below the hardware count.
bool IsSpecialEntry(int cover) {
    return cover >= 0 && cover <= 3;
}

}  // namespace

bool GameModeState::IsHardwareGameModeSelected() const {
    if (m_bGameModeActive == 0)
        return false;
    if (m_bSpecialGm != 0 && m_bSpecialGmSelected != 0)
        return IsSpecialEntry(m_nCoverType) && m_nSelectedGm == kSpecialSlotBase + m_nCoverType;
    return m_nSelectedGm < m_nHardwareGmCount && m_nSelectedGm == m_nHardwareGmIndex;
}

bool GameModeState::IsSpecialGameModeActive() const {
    return m_bSpecialGm != 0 && m_nCoverType >= 1 && m_nCoverType <= 3;
}

int GameModeState::GetGameModeSlot() const {
    if (m_bGameModeActive == 0)
        return -1;
    int slot = -1;
    if (m_bSpecialGm != 0 && m_bSpecialGmSelected != 0) {
        // Cover 0 gives slot 5 whatever is selected; covers 1 to 3 give theirs only while it is
        // the selected one.
        if (m_nCoverType == 0)
            slot = kSpecialSlotBase;
        else if (IsSpecialEntry(m_nCoverType) && m_nSelectedGm == kSpecialSlotBase + m_nCoverType)
            slot = m_nSelectedGm;
    } else if (m_nHardwareGmIndex < m_nHardwareGmCount) {
        slot = m_nHardwareGmIndex;
    }
    return slot < -1 || slot > kMaxProfileSlot ? -1 : slot;
}

void GameModeState::SelectSpecialGameModeSlot() {
    if (IsSpecialEntry(m_nCoverType))
        m_nSelectedGm = kSpecialSlotBase + m_nCoverType;
}

}  // namespace gamemode
