// The macro buffer layout: header, block offsets and blocks.
#include "profile/macro_buffer.h"

#include <gtest/gtest.h>

namespace profile {
namespace {

TEST(MacroBufferTest, TwoMacrosOfThreeAndFiveEvents) {
    MacroEventLists macros(2);
    for (int i = 0; i < 3; ++i) {
        macros[0].push_back({static_cast<WORD>(0x0100 + i), 0x8A, static_cast<BYTE>(i)});
    }
    for (int i = 0; i < 5; ++i) {
        macros[1].push_back({1000, 0x0A, 4});
    }
    const std::vector<BYTE> buffer = BuildMacroBuffer(macros);
    ASSERT_EQ(buffer.size(), 60u);
    EXPECT_EQ(MacroBufferLength(macros), 60u);
    const std::vector<BYTE> header(buffer.begin(), buffer.begin() + 20);
    EXPECT_EQ(header, (std::vector<BYTE>{
                          0xAA, 0x55,                          // signature
                          0x3C, 0x00,                          // total length 60
                          0x02, 0x00,                          // two macros
                          0,    0,    0, 0, 0, 0, 0, 0, 0, 0,  // reserved
                          0x14, 0x00,                          // block 0 at 20
                          0x24, 0x00,                          // block 1 at 36
                      }));
    // Block 0: count 3, two zero bytes, events.
    EXPECT_EQ(std::vector<BYTE>(buffer.begin() + 20, buffer.begin() + 28),
              (std::vector<BYTE>{0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0x8A, 0x00}));
    EXPECT_EQ(buffer[35], 2);  // button of the third event
    // Block 1: count 5 and the first event (1000 ms = E8 03).
    EXPECT_EQ(std::vector<BYTE>(buffer.begin() + 36, buffer.begin() + 44),
              (std::vector<BYTE>{0x05, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x0A, 0x04}));
}

TEST(MacroBufferTest, EmptyMacrosKeepTheirBlock) {
    const std::vector<BYTE> buffer = BuildMacroBuffer(MacroEventLists(3));
    ASSERT_EQ(buffer.size(), 34u);  // 16 + 6 x 3
    EXPECT_EQ(buffer[16], 22);      // blocks at 22, 26, 30
    EXPECT_EQ(buffer[18], 26);
    EXPECT_EQ(buffer[20], 30);
}

TEST(MacroBufferTest, EventsOverCapacityRoundUp) {
    EXPECT_EQ(MacroEventsOverCapacity(128, 128), 0);
    EXPECT_EQ(MacroEventsOverCapacity(130, 128), 1);
    EXPECT_EQ(MacroEventsOverCapacity(132, 128), 1);
    EXPECT_EQ(MacroEventsOverCapacity(134, 128), 2);
    EXPECT_EQ(MacroEventsOverCapacity(16, 0), 4);
}

}  // namespace
}  // namespace profile
