// The slot list: matching and binding candidates, freeing slots, twins and the profile-count
// queries, and the catalogue look-ups by ids.
#include "device/device_slot_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace device {
namespace {

// A candidate as the capture thread has it once the interface is open: the row's ids and usages.
DeviceSlotRecord CandidateOf(std::size_t row, std::u16string path) {
    DeviceSlotRecord candidate = g_HidInterfaceTable[row];
    // Type, sub type and pair are catalogue knowledge that an opened interface does not give.
    // Zeroing them makes sure that whatever a test later finds there came from the slot list and
    // not from this copy.
    candidate.wDeviceType = 0;
    candidate.wSubType = 0;
    candidate.wPaired = 0;
    candidate.wPairedRow = 0;
    candidate.strDevicePath = std::move(path);
    return candidate;
}

std::u16string PathFor(std::size_t row) {
    // One letter per row keeps the paths distinct: row 0 ends in a, row 2 in c.
    return u"\\\\?\\hid#row" + std::u16string(1, u'a' + row);
}

// Each test starts with a newly filled list in which every slot is free. Bind returns the slot
// taken, or -1 when the list refuses the candidate, whatever was left in the slot argument.
class SlotListTest : public ::testing::Test {
  protected:
    void SetUp() override { slots.FillFromTable(); }

    int Bind(std::size_t row) { return Bind(row, PathFor(row)); }
    int Bind(std::size_t row, std::u16string path) {
        DeviceSlotRecord candidate = CandidateOf(row, std::move(path));
        int slot = -1;
        return slots.BindInterfaceSlot(candidate, slot) ? slot : -1;
    }

    CDeviceSlotList slots;
};

TEST(CatalogueLookupTest, FindsTheFirstRowWithTypeSubTypeAndIds) {
    struct Case {
        int vid, pid, type, subType, hidRow, descRow;
    };
    // The two look-ups are separate and may disagree: an event sub type has an interface row, 13,
    // but no device list row. Ids of 0 are ordinary values that match rows 16 and 8, not a sign
    // for none.
    const Case cases[] = {
        {0x3938, 0x1172, DEVTYPE_MOUSE, kSubTypePageMouseCommand, 12, 7},
        {0x3938, 0x1172, DEVTYPE_MOUSE, kSubTypeEvents, 13, -1},
        {0x3938, 0x1168, DEVTYPE_KEYBOARD, kSubTypeCommand, 0, 1},
        {0x3938, 0x1144, DEVTYPE_MOUSEPAD, kSubTypePadCommand, 3, 2},
        {0x0C76, 0x1630, DEVTYPE_HEADSET, kSubTypeCommand, 6, 3},
        {0x3938, 0x1168, DEVTYPE_MOUSE, kSubTypeCommand, -1, -1},  // right ids, wrong type
        {0, 0, DEVTYPE_KEYBOARD, kSubTypeCommand, 16, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << c.vid << ":" << c.pid << " " << c.type << "/" << c.subType);
        EXPECT_EQ(FindHidInterfaceRow(c.vid, c.pid, c.type, c.subType), c.hidRow);
        EXPECT_EQ(FindDeviceDescRow(c.vid, c.pid, c.type, c.subType), c.descRow);
    }
}

TEST_F(SlotListTest, StartsWithOneFreeSlotPerTableRow) {
    ASSERT_EQ(slots.SlotCount(), kHidInterfaceRows);
    for (const DeviceSlotRecord& slot : slots.Snapshot()) {
        EXPECT_EQ(slot.wBound, 0);
        EXPECT_TRUE(slot.strDevicePath.empty());
    }
    EXPECT_FALSE(slots.AreAllSlotsBound());
}

TEST_F(SlotListTest, MatchUsesPathIdsOnlyAndNeedsAFreeSlot) {
    DeviceSlotRecord parsed = CandidateOf(0, u"p");
    parsed.wUsagePage = 0;  // not known before the open
    parsed.wUsage = 0;
    EXPECT_TRUE(slots.MatchKnownInterface(parsed));

    // Vendor, product and interface still agree with the keyboard, so only the collection number
    // can cause the refusal.
    DeviceSlotRecord otherCollection = parsed;
    otherCollection.wCollection = 2;
    EXPECT_FALSE(slots.MatchKnownInterface(otherCollection));

    ASSERT_EQ(Bind(0), 0);
    EXPECT_FALSE(slots.MatchKnownInterface(parsed));  // a second identical keyboard waits
}

TEST_F(SlotListTest, BindTakesTheRowsTypeAndFillsTheSlot) {
    DeviceSlotRecord candidate = CandidateOf(12, u"wired-350");
    int slot = -1;
    // The candidate is also an output: it goes in with type and sub type 0 and comes back with
    // those of row 12.
    ASSERT_TRUE(slots.BindInterfaceSlot(candidate, slot));
    EXPECT_EQ(slot, 12);
    EXPECT_EQ(candidate.wDeviceType, DEVTYPE_MOUSE);
    EXPECT_EQ(candidate.wSubType, kSubTypePageMouseCommand);
    EXPECT_TRUE(slots.IsSlotBound(12));
    EXPECT_EQ(slots.BoundPath(12), u"wired-350");
    EXPECT_EQ(slots.Snapshot()[12].wPairedRow, 14);  // the table's fields stay
}

TEST_F(SlotListTest, BindRefusesWrongUsagesAndASecondIdenticalInterface) {
    DeviceSlotRecord wrongUsage = CandidateOf(0, u"kb");
    // Row 0 is a command row, so the event usage page contradicts it although all the ids in the
    // path agree. This is the check that matching before the open cannot make.
    wrongUsage.wUsagePage = kEventUsagePage;
    int slot = -1;
    EXPECT_FALSE(slots.BindInterfaceSlot(wrongUsage, slot));
    EXPECT_FALSE(slots.IsSlotBound(0));

    EXPECT_EQ(Bind(0, u"first"), 0);
    // The refusal must also leave the slot alone, which the path check after it confirms.
    EXPECT_EQ(Bind(0, u"second"), -1);
    EXPECT_EQ(slots.BoundPath(0), u"first");
}

TEST_F(SlotListTest, UnbindFreesOnlyTheSlotStillBoundToThatPath) {
    ASSERT_EQ(Bind(7, u"old"), 7);
    // The path guards against a late release: a caller still holding an old path must not free a
    // slot that has since gone to another device.
    EXPECT_FALSE(slots.UnbindSlot(7, u"other"));
    EXPECT_TRUE(slots.UnbindSlot(7, u"old"));
    EXPECT_FALSE(slots.IsSlotBound(7));
    EXPECT_TRUE(slots.BoundPath(7).empty());
    EXPECT_FALSE(slots.UnbindSlot(7, u"old"));  // already free
    EXPECT_EQ(Bind(7, u"again"), 7);            // and free for the next arrival
    // Slot numbers just outside the list, -1 and 20, give false instead of being used as an index.
    EXPECT_FALSE(slots.UnbindSlot(-1, u"again"));
    EXPECT_FALSE(slots.UnbindSlot(20, u"again"));
}

TEST_F(SlotListTest, AllSlotsBoundOnlyWhenNoneIsFree) {
    // Binds all rows but the last. Each must land in the slot of its own number, which also shows
    // that no earlier row accepts a later row's candidate.
    for (std::size_t row = 0; row + 1 < kHidInterfaceRows; ++row)
        ASSERT_EQ(Bind(row), static_cast<int>(row));
    EXPECT_FALSE(slots.AreAllSlotsBound());
    ASSERT_EQ(Bind(kHidInterfaceRows - 1), static_cast<int>(kHidInterfaceRows - 1));
    EXPECT_TRUE(slots.AreAllSlotsBound());
}

TEST_F(SlotListTest, TwinTestNeedsThePairBackAndABoundTwin) {
    EXPECT_FALSE(slots.IsPairedSlotBound(1));
    ASSERT_EQ(Bind(2), 2);  // the receiver of the wired mouse in slot 1
    // The answer is about the twin and not the slot asked for: slot 1 is still free here, yet the
    // result is true because slot 2 is bound. Slot 2 gets false until slot 1 is bound too.
    EXPECT_TRUE(slots.IsPairedSlotBound(1));
    EXPECT_FALSE(slots.IsPairedSlotBound(2));
    ASSERT_EQ(Bind(1), 1);
    EXPECT_TRUE(slots.IsPairedSlotBound(2));

    ASSERT_EQ(Bind(12), 12);
    ASSERT_EQ(Bind(14), 14);
    EXPECT_TRUE(slots.IsPairedSlotBound(12));
    EXPECT_TRUE(slots.IsPairedSlotBound(14));

    ASSERT_EQ(Bind(0), 0);
    EXPECT_FALSE(slots.IsPairedSlotBound(0));  // no pair flag
    ASSERT_EQ(Bind(10), 10);
    EXPECT_FALSE(slots.IsPairedSlotBound(10));  // paired row set, pair flag 0
    EXPECT_FALSE(slots.IsPairedSlotBound(-1));
    EXPECT_FALSE(slots.IsPairedSlotBound(20));
}

TEST_F(SlotListTest, ProfileCountQueriesTakeAReceiverAsItsMouse) {
    std::vector<int> checkedRows;
    bool entryShown = false;
    // Receives a device list row, not a slot number. It captures by reference, so setting
    // entryShown later changes its answer without building a new check.
    ReceiverEntryCheck check = [&](int row) {
        checkedRows.push_back(row);
        return entryShown;
    };
    EXPECT_FALSE(slots.IsMultiProfileDeviceBound(check));
    EXPECT_FALSE(slots.IsSingleProfileDeviceBound(check));

    // The receiver of the several-profile mouse, its entry hidden: it does not count.
    ASSERT_EQ(Bind(14), 14);
    EXPECT_FALSE(slots.IsMultiProfileDeviceBound(check));
    // Slot 14 leads to its twin, slot 12, and that mouse is device list row 7. The single entry
    // also shows that the single-profile query had asked nothing while no receiver was bound.
    EXPECT_EQ(checkedRows, std::vector<int>{7});
    entryShown = true;
    EXPECT_TRUE(slots.IsMultiProfileDeviceBound(check));
    EXPECT_FALSE(slots.IsSingleProfileDeviceBound(check));

    // The older receiver counts as the single-profile wired mouse (row 0).
    checkedRows.clear();
    ASSERT_EQ(Bind(2), 2);
    EXPECT_TRUE(slots.IsSingleProfileDeviceBound(check));
    EXPECT_EQ(checkedRows, std::vector<int>{0});
}

TEST_F(SlotListTest, ProfileCountQueriesCountWiredDevicesWithoutTheCheck) {
    int checks = 0;
    // Answers false on purpose: if a wired device were put to the check, it would not count and
    // the expectations below would fail, besides the counter rising.
    ReceiverEntryCheck check = [&](int) {
        ++checks;
        return false;
    };
    ASSERT_EQ(Bind(12), 12);  // wired several-profile mouse
    ASSERT_EQ(Bind(13), 13);  // its event interface matches no device list row
    EXPECT_TRUE(slots.IsMultiProfileDeviceBound(check));
    EXPECT_FALSE(slots.IsSingleProfileDeviceBound(check));
    ASSERT_EQ(Bind(0), 0);  // the keyboard keeps one profile in the device
    EXPECT_TRUE(slots.IsSingleProfileDeviceBound(check));
    EXPECT_EQ(checks, 0);
}

}  // namespace
}  // namespace device
