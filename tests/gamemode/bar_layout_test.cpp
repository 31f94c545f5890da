// Where the bars put their tiles: hardware tiles, software pages and the one add tile.
#include <gtest/gtest.h>

#include "gamemode/bar_layout.h"

namespace gamemode {
namespace {

// Checks the layouts as results of the game mode counts alone. The hardware bar is compared whole,
// seven slots in order, once with no game modes and once with five, when nothing is left hidden.
// The software bar is walked tile by tile against a table of counts chosen around the page breaks.
TEST(BarLayoutTest, HardwareBarHoldsGameModesThenSpecialThenAdd) {
    using K = TileKind;
    EXPECT_EQ(HardwareBarTiles(0), (std::array<K, 7>{K::kSpecial, K::kAdd, K::kHidden, K::kHidden,
                                                     K::kHidden, K::kHidden, K::kHidden}));
    EXPECT_EQ(HardwareBarTiles(5),
              (std::array<K, 7>{K::kGameMode, K::kGameMode, K::kGameMode, K::kGameMode,
                                K::kGameMode, K::kSpecial, K::kAdd}));
}

struct SoftCase {
    int soft;
    int pages;
    int addPage, addRow, addColumn;
    int hidden;
};

TEST(BarLayoutTest, OneAddTileFollowsTheLastSoftwareGameMode) {
    // A page has 12 places, and the add tile takes one: 11 game modes still fit with it at row 1,
    // column 5, while 12 push it to the start of page 1 and leave 11 places hidden.
    const SoftCase cases[] = {
        {0, 1, 0, 0, 0, 11},  {5, 1, 0, 0, 5, 6},   {6, 1, 0, 1, 0, 5},   {11, 1, 0, 1, 5, 0},
        {12, 2, 1, 0, 0, 11}, {13, 2, 1, 0, 1, 10}, {24, 3, 2, 0, 0, 11},
    };
    for (const SoftCase& c : cases) {
        EXPECT_EQ(SoftwarePageCount(c.soft), c.pages) << c.soft;
        const auto tiles = SoftwareBarTiles(3, c.soft);
        ASSERT_EQ(tiles.size(), static_cast<std::size_t>(c.pages * 12)) << c.soft;
        int adds = 0;
        int hidden = 0;
        // Software game modes are numbered after the 3 hardware ones, so the first tile must carry
        // 3. The final check of this counter catches tiles that are missing at the end.
        int next = 3;
        for (const SoftwareTile& tile : tiles) {
            if (tile.kind == TileKind::kAdd) {
                ++adds;
                EXPECT_EQ(tile.page, c.addPage) << c.soft;
                EXPECT_EQ(tile.row, c.addRow) << c.soft;
                EXPECT_EQ(tile.column, c.addColumn) << c.soft;
            } else if (tile.kind == TileKind::kGameMode) {
                EXPECT_EQ(tile.gameMode, next++) << c.soft;
            } else {
                ++hidden;
            }
        }
        EXPECT_EQ(adds, 1) << c.soft;
        EXPECT_EQ(hidden, c.hidden) << c.soft;
        EXPECT_EQ(next, 3 + c.soft) << c.soft;
    }
}

}  // namespace
}  // namespace gamemode
