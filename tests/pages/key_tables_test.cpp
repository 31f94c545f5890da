// Key tables: the tables' own shape, the key-index maps built from a device's key table, the
// image of a profile's key table, and the names key tips show for assignments.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "pages/assignment_namer.h"
#include "pages/function_name_lists.h"
#include "pages/key_code_table.h"
#include "pages/key_index_maps.h"
#include "pages/key_name_table.h"
#include "pages/key_table_image.h"
#include "pages/mouse_button_code_table.h"

namespace pages {
namespace {

using win::BYTE;
using win::DWORD;

void Put(std::vector<BYTE>& table, int position, DWORD code) {
    const auto at = static_cast<std::size_t>(position) * 3;
    table[at] = static_cast<BYTE>(code >> 16);
    table[at + 1] = static_cast<BYTE>(code >> 8);
    table[at + 2] = static_cast<BYTE>(code);
}

TEST(KeyTables, RowsAsListed) {
    EXPECT_EQ(g_KeyCodeTable[0], 0x200029u);
    EXPECT_EQ(g_KeyCodeTable[16], 0xA01B00u);
    EXPECT_EQ(g_KeyCodeTable[125], 0x208000u);
    for (int empty : {18, 19, 20, 62, 104})
        EXPECT_EQ(g_KeyCodeTable[static_cast<std::size_t>(empty)], kEmptyKeyCode) << empty;
    EXPECT_EQ(g_MouseButtonCodeTable[11], 0x11C8FFu);
    EXPECT_EQ(g_KeyNameTable[45].dwCode, 0x200029u);
    EXPECT_EQ(std::u16string(g_KeyNameTable[45].pszName), u"keyboard_key_Esc");
    EXPECT_EQ(g_KeyNameTable[91].wVirtualKey, 0x101);
    EXPECT_EQ(std::u16string(g_KeyNameTable[140].pszName), u"keyboard_key_GM");
    EXPECT_EQ(g_OfficeFunctionNames[8].wNumber, 0x29);
    // Every key of the keyboard but the empty one has a name.
    for (std::size_t k = 0; k < g_KeyCodeTable.size(); ++k) {
        if (g_KeyCodeTable[k] == kEmptyKeyCode || g_KeyCodeTable[k] == 0xA02400)
            continue;
        bool named = false;
        for (const auto& row : g_KeyNameTable)
            named = named || row.dwCode == g_KeyCodeTable[k];
        EXPECT_TRUE(named) << "key index " << k;
    }
}

TEST(KeyIndexMaps, KeysAreFoundByTheirOwnCodes) {
    std::vector<BYTE> table(512, 0xEE);
    Put(table, 7, 0x200029);  // Esc, key index 0
    Put(table, 3, kEmptyKeyCode);
    Put(table, 9, kEmptyKeyCode);
    Put(table, 2, 0x200029);  // a second Esc beyond the key count is not looked at
    const std::vector<int> map = BuildKeyPositionMap(table, 10, g_KeyCodeTable);
    ASSERT_EQ(map.size(), 126u);
    EXPECT_EQ(map[0], 2);  // the first position holding the code
    for (int empty : {18, 19, 20, 62, 104})
        EXPECT_EQ(map[static_cast<std::size_t>(empty)], 3) << empty;
    EXPECT_EQ(map[1], kUnmappedKeyPosition);  // F1 is nowhere

    const std::vector<int> shorter = BuildKeyPositionMap(table, 2, g_KeyCodeTable);
    EXPECT_EQ(shorter[18], kUnmappedKeyPosition);  // position 3 lies beyond two keys
}

TEST(KeyIndexMaps, LedsFollowPositionsForTheKeyCountOnly) {
    std::vector<BYTE> table(512, 0);
    std::vector<BYTE> leds(512, 0);
    for (int i = 0; i < 104; ++i) {
        Put(table, i, g_KeyCodeTable[static_cast<std::size_t>(103 - i)]);
        leds[static_cast<std::size_t>(i)] = static_cast<BYTE>(200 - i);
    }
    const std::vector<int> positions = BuildKeyPositionMap(table, 104, g_KeyCodeTable);
    const std::vector<BYTE> map = BuildKeyLedMap(positions, leds, 104);
    ASSERT_EQ(map.size(), 104u);
    EXPECT_EQ(positions[0], 103);
    EXPECT_EQ(map[0], 200 - 103);
    EXPECT_EQ(map[1], 200 - 102);
    // Key index 18 holds the empty code, found first at key 62's place (position 41).
    EXPECT_EQ(map[18], 200 - 41);
    // A key count above the key indexes: the rest have no LED.
    const std::vector<BYTE> wide = BuildKeyLedMap(positions, leds, 170);
    EXPECT_EQ(wide.size(), 170u);
    EXPECT_EQ(wide[150], kNoKeyLed);
}

TEST(KeyTableImage, AssignmentsGoToMappedPositionsOnly) {
    std::vector<BYTE> table(512, 0);
    for (int i = 0; i < 6; ++i)
        Put(table, i, 0x300000u + static_cast<DWORD>(i));
    std::vector<int> positions = {4, kUnmappedKeyPosition, 0, 9};
    std::vector<profile::KeyAssignmentEntry> keys(3);
    keys[0].byType = 0x70;
    keys[0].byP1 = 2;
    keys[1].byType = 0x20;  // unmapped: never written
    keys[2].byType = 0x20;
    keys[2].byP1 = 0x01;
    keys[2].byP2 = 0x06;
    const std::vector<BYTE> image = BuildKeyTableImage(table, 6, positions, keys);
    const std::vector<BYTE> expected = {0x20, 0x01, 0x06, 0x30, 0x00, 0x01, 0x30, 0x00, 0x02,
                                        0x30, 0x00, 0x03, 0x70, 0x02, 0x00, 0x30, 0x00, 0x05};
    EXPECT_EQ(image, expected);
}

std::u16string Text(std::u16string_view key) {
    return u"<" + std::u16string(key) + u">";
}

struct NameCase {
    DWORD code;
    std::optional<std::u16string> name;
};

TEST(AssignmentNamer, NamesByTypeAndCode) {
    const std::vector<dui::CDuiString> macros = {u"Burst", u"Reload"};
    const NameCase cases[] = {
        {0x200029, u"<keyboard_key_Esc>"},
        {0x000029, u"<keyboard_key_Esc>"},  // type 0 counts as a keyboard key
        {0x200106, u"<keyboard_key_LCtrl>+<keyboard_key_C>"},
        // Two modifiers and a key: each modifier named.
        {0x200304, u"<keyboard_key_LCtrl>+<keyboard_key_LShift>+<keyboard_key_A>"},
        // Modifier bits 0x1B name four modifiers, never the game-mode key A0 1B 00.
        {0x201B00,
         u"<keyboard_key_LCtrl>+<keyboard_key_LShift>+<keyboard_key_LWin>+<keyboard_key_RCtrl>"},
        {0x200200, u"<keyboard_key_LShift>"},
        {0x2000FF, std::nullopt},  // no such key, no modifier
        {0x100400, u"<mouse_key_middle>"},
        {0x11C8FF, u"<mouse_key_left_Swing>"},
        {0x11C801, u"<mouse_key_right_Swing>"},
        {0x120080, u"<mouse_key_down_Swing>"},
        {0x120001, u"<mouse_key_up_Swing>"},
        {0x130300, u"<mouse_key_DPI_loop>"},
        {0x145002, u"<mouse_key_fire_key>"},
        {0x169001, u"<mouse_key_DPI_shift>"},
        {0x220004, u"<custem_select_all>"},
        {0x230000, u"<show_window>"},
        {0x30CD00, u"<media_play>"},
        {0x400400, u"<system_wake_up>"},
        {0x700100, u"Reload"},
        {0x710000, u"Burst"},
        {0x700500, std::nullopt},  // beyond the macro list
        {0xA00200, u"<mouse_key_smart_key>"},
        {0xA01B00, u"<keyboard_key_GM>"},
        {0xA00300, u"<mouse_key_specialfire_key>"},
        {0xD0A203, u"<keyboard_key_M3>"},
        {0xA02400, std::nullopt},
        {0x150000, std::nullopt},
        {0xC00000, std::nullopt},
        {0x990000, u"关闭"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(NameAssignment(c.code, macros, Text), c.name) << std::hex << c.code;
    }
}

}  // namespace
}  // namespace pages
