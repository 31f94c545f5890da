// The game-mode bars' tile positions.
#include "gamemode/bar_layout.h"

namespace gamemode {

// Turns game-mode counts into tile kinds for the two bars, touching no window or stored state. The
// hardware bar gets its game modes first, then one special tile, one add tile and hidden filler.
// The software bar is a flat list whose length comes from SoftwarePageCount, so a caller can walk
// pages, rows and columns with one running index.
std::array<TileKind, kHardwareBarTiles> HardwareBarTiles(int hardwareCount) {
    std::array<TileKind, kHardwareBarTiles> tiles{};
    for (int k = 0; k < kHardwareBarTiles; ++k) {
        TileKind kind = TileKind::kHidden;
        if (k < hardwareCount)
            kind = TileKind::kGameMode;
        else if (k == hardwareCount)
            kind = TileKind::kSpecial;
        else if (k == hardwareCount + 1)
            kind = TileKind::kAdd;
        tiles[static_cast<std::size_t>(k)] = kind;
    }
    return tiles;
}

// The extra page keeps room for the add tile: 11 game modes fit on one page with it, 12 need a
// second page.
int SoftwarePageCount(int softwareCount) {
    return (softwareCount < 0 ? 0 : softwareCount) / kSoftwarePageTiles + 1;
}

std::vector<SoftwareTile> SoftwareBarTiles(int hardwareCount, int softwareCount) {
    if (softwareCount < 0)
        softwareCount = 0;
    const int pages = SoftwarePageCount(softwareCount);
    const int fullTiles = (softwareCount / kSoftwarePageTiles) * kSoftwarePageTiles;
    const int rest = softwareCount % kSoftwarePageTiles;
    // The last page: row 0 holds `inRow0` game modes, row 1 `inRow1`, then the add tile.
    const int inRow0 = rest >= kSoftwareRowTiles ? kSoftwareRowTiles : rest;
    // For 20 software game modes, 12 fill page 0 and 8 remain: six in row 0, two in row 1, and the
    // add tile lands in row 1, column 2.
    const int inRow1 = rest >= kSoftwareRowTiles ? rest % kSoftwareRowTiles : 0;
    std::vector<SoftwareTile> tiles;
    tiles.reserve(static_cast<std::size_t>(pages * kSoftwarePageTiles));
    int next = hardwareCount;
    for (int p = 0; p < pages; ++p) {
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < kSoftwareRowTiles; ++c) {
                SoftwareTile tile{p, r, c, TileKind::kHidden, -1};
                const int position = p * kSoftwarePageTiles + r * kSoftwareRowTiles + c;
                if (position < fullTiles) {
                    tile.kind = TileKind::kGameMode;
                } else if (p == pages - 1) {
                    const int games = r == 0 ? inRow0 : inRow1;
                    if (c < games)
                        tile.kind = TileKind::kGameMode;
                    else if (c == games &&
                             (r == 0 ? inRow0 < kSoftwareRowTiles : inRow0 == kSoftwareRowTiles))
                        tile.kind = TileKind::kAdd;
                }
                // Hidden and add tiles keep -1 and do not use up a number.
                if (tile.kind == TileKind::kGameMode)
                    tile.gameMode = next++;
                tiles.push_back(tile);
            }
        }
    }
    return tiles;
}

}  // namespace gamemode
