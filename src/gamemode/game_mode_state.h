// GameModeState: the main window's game-mode selection and what it derives from the game-mode
// list, with the queries the device pages and the commands ask of it.
#pragma once

#include <json/value.h>

#include <map>
#include <vector>

#include "platform/dui/dui_string.h"
#include "platform/win/types.h"

namespace gamemode {

// Cover values: 1..3 a key cover, 0 the Rozur Eviz entry, 4 none.
constexpr int kNoCover = 4;
// Special entry e lives in profile slot 5 + e.
constexpr int kSpecialSlotBase = 5;
constexpr int kMaxProfileSlot = 9;

struct GameModeState {
    dui::CDuiString m_strGameModeListPath;
    Json::Value m_jsonGameModeList;
    int m_nHardwareGmCount = 0;
    int m_nSelectedGm = 0;
    int m_nHardwareGmIndex = 0;
    int m_nPreviousGm = 0;
    int m_bGameModeActive = 0;
    int m_bSpecialGm = 0;
    int m_bSpecialGmSelected = 0;
    int m_nCoverType = kNoCover;
    dui::CDuiString m_strProfileName;
    dui::CDuiString m_strFirstGmProfileName;
    win::DWORD m_dwGameModeColor = 0;
    // "AppPath" of every hardware game mode that links a program, and the game mode of each.
    std::vector<dui::CDuiString> m_vecGameList;
    std::map<int, int> m_mapGameListToGm;

    [[nodiscard]] bool IsGameModeActive() const { return m_bGameModeActive != 0; }
    // The selection is one the devices store.
    [[nodiscard]] bool IsHardwareGameModeSelected() const;
    [[nodiscard]] bool IsSpecialGameModeActive() const;
    // The profile slot a device write goes to, or -1.
    [[nodiscard]] int GetGameModeSlot() const;
    // The special slot of the current cover (covers 0..3); other covers leave the selection.
    void SelectSpecialGameModeSlot();
};

}  // namespace gamemode
