// Where the game-mode bars put their tiles: the hardware bar's seven tiles and the software
// bar's pages of two rows of six. Pure, so the layout rules are tested without a window.
#pragma once

#include <array>
#include <vector>

namespace gamemode {

constexpr int kHardwareBarTiles = 7;
constexpr int kSoftwareRowTiles = 6;
constexpr int kSoftwarePageTiles = 12;

// What a tile is: the button types of the game-mode tiles.
enum class TileKind { kHidden = 0, kAdd = 1, kGameMode = 2, kSpecial = 3 };

struct SoftwareTile {
    int page = 0;
    int row = 0;
    int column = 0;
    TileKind kind = TileKind::kHidden;
    int gameMode = -1;  // index in the list for a game-mode tile
};

// Tile k of the hardware bar for `hardwareCount` (0..5) hardware game modes.
[[nodiscard]] std::array<TileKind, kHardwareBarTiles> HardwareBarTiles(int hardwareCount);

// The number of software pages: always one more than the full pages.
[[nodiscard]] int SoftwarePageCount(int softwareCount);

// Every tile of every software page in page, row, column order; game-mode tiles number the
// game modes from `hardwareCount` on. Exactly one add tile follows the last software game mode.
[[nodiscard]] std::vector<SoftwareTile> SoftwareBarTiles(int hardwareCount, int softwareCount);

}  // namespace gamemode
