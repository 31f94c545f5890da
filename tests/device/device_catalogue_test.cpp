// The catalogue tables: their integrity, a few exact rows, and the simulated models behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "device/device_catalogue.h"
#include "sim/model_traits.h"

namespace device {
namespace {

// The row of the identification table a device list row is served by (its command interface).
int FindInterfaceRow(int vid, int pid, int type, int subType) {
    // The first row that agrees on all four numbers wins, and -1 means none does. The collection
    // is not compared: the sub type alone keeps a device's command row apart from its event row.
    for (std::size_t i = 0; i < g_HidInterfaceTable.size(); ++i) {
        const DeviceSlotRecord& r = g_HidInterfaceTable[i];
        if (r.wVendorId == vid && r.wProductId == pid && r.wDeviceType == type &&
            r.wSubType == subType)
            return static_cast<int>(i);
    }
    return -1;
}

TEST(DeviceCatalogue, TwinsPointBackToEachOther) {
    std::set<std::pair<int, int>> twins;
    for (std::size_t i = 0; i < g_HidInterfaceTable.size(); ++i) {
        const DeviceSlotRecord& row = g_HidInterfaceTable[i];
        // Only the flag decides whether a row has a twin. wPairedRow may hold a number while the
        // flag is 0, so it must not be read as a pair by itself.
        if (!row.wPaired)
            continue;
        // An assertion that ends the test, because the next line uses the number as an index.
        ASSERT_LT(row.wPairedRow, g_HidInterfaceTable.size());
        const DeviceSlotRecord& twin = g_HidInterfaceTable[row.wPairedRow];
        EXPECT_TRUE(twin.wPaired) << "row " << i;
        EXPECT_EQ(twin.wPairedRow, i) << "row " << i;
        EXPECT_EQ(twin.wCollection, row.wCollection) << "row " << i;
        // Putting the smaller row first makes both directions of a pair one set entry: rows 12 and
        // 14 each insert {12, 14}. The explicit int is needed because the two arguments have
        // different types.
        twins.insert({std::min<int>(i, row.wPairedRow), std::max<int>(i, row.wPairedRow)});
    }
    EXPECT_EQ(twins, (std::set<std::pair<int, int>>{{1, 2}, {12, 14}, {13, 15}}));
}

// Allows a row just two shapes, command or event, and ties collection, usages and sub type
// together. Look-ups by sub type rely on this, since they never see the collection.
TEST(DeviceCatalogue, InterfaceRowsFollowTheirCollection) {
    for (const DeviceSlotRecord& row : g_HidInterfaceTable) {
        EXPECT_EQ(row.wInterface, 1);
        // The table is what slot lists are filled from, so a row that was already bound or had a
        // path would give a list whose slot does not start free.
        EXPECT_EQ(row.wBound, 0);
        EXPECT_TRUE(row.strDevicePath.empty());
        if (row.wCollection == kCommandCollection) {
            EXPECT_EQ(row.wUsagePage, 0xFF1C);
            EXPECT_EQ(row.wUsage, 0x92);
            EXPECT_NE(row.wSubType, kSubTypeEvents);
        } else {
            EXPECT_EQ(row.wCollection, kEventCollection);
            EXPECT_EQ(row.wUsagePage, 0x000C);
            EXPECT_EQ(row.wUsage, 0x01);
            EXPECT_EQ(row.wSubType, kSubTypeEvents);
        }
    }
}

TEST(DeviceCatalogue, ProfileIndexesArePermutationAndBuiltInsFollowTheirType) {
    std::vector<int> indexes;
    for (std::size_t i = 0; i < g_DeviceDescTable.size(); ++i) {
        const DeviceDescRecord& row = g_DeviceDescTable[i];
        indexes.push_back(row.nProfileDeviceIndex);
        EXPECT_EQ(row.nTabIndex, static_cast<int>(i));
        // For the first five rows the profile index can be worked out from the device type, as
        // type minus one; later rows are held only to the permutation check below.
        if (i < 5) {
            EXPECT_EQ(row.nProfileDeviceIndex, row.nDeviceType - 1) << "row " << i;
        }
    }
    // Once sorted, the indexes must be exactly 0 to 9, so a duplicate, a gap or an eleventh row
    // fails here. The order in the table itself is free, for example row 7 holds index 9.
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(DeviceCatalogue, EveryDeviceListRowFindsItsCommandInterface) {
    // Position is the device list row, value the interface row: list row 7, the page mouse, is
    // served by interface row 12. Reordering either table means changing these numbers.
    const int expected[kDeviceModelRows] = {1, 0, 3, 6, 5, 4, 10, 12, 16, 18};
    for (std::size_t i = 0; i < g_DeviceDescTable.size(); ++i) {
        const DeviceDescRecord& row = g_DeviceDescTable[i];
        int slot = FindInterfaceRow(row.nVendorId, row.nProductId, row.nDeviceType, row.nSubType);
        EXPECT_EQ(slot, expected[i]) << "device list row " << i;
        // Ends the test on -1, which would otherwise index the table below; the check above has by
        // then named the list row that failed.
        ASSERT_GE(slot, 0);
        EXPECT_EQ(g_HidInterfaceTable[slot].wCollection, kCommandCollection);
    }
    // A page device's command row is found, never its event row.
    EXPECT_EQ(FindInterfaceRow(0x3938, 0x1172, DEVTYPE_MOUSE, kSubTypePageMouseCommand), 12);
}

TEST(DeviceCatalogue, DistinctiveRowsKeepTheirExactValues) {
    const DeviceSlotRecord& receiver350 = g_HidInterfaceTable[14];
    EXPECT_EQ(receiver350.wVendorId, 0x3938);
    EXPECT_EQ(receiver350.wProductId, 0x1218);
    EXPECT_EQ(receiver350.wDeviceType, DEVTYPE_RECEIVER);
    EXPECT_EQ(receiver350.wSubType, 254);

    EXPECT_EQ(g_DeviceDescTable[0].strDisplayName, u"Varnel 320");
    EXPECT_EQ(g_DeviceDescTable[0].strEntryLayout, u"XML\\CustomControlXML\\DeviceOption.xml");
    EXPECT_EQ(g_DeviceDescTable[2].strDisplayName, u" ");
    EXPECT_EQ(g_DeviceDescTable[5].nPowerTabIndex, 2);
    EXPECT_EQ(g_DeviceDescTable[7].nProfileDeviceIndex, 9);

    EXPECT_EQ(g_DeviceXmlTable[8].nLedCount, 126);
    EXPECT_EQ(g_DeviceXmlTable[7].bShowPower, 1);
    EXPECT_EQ(g_DeviceXmlTable[1].strPageLayout, u"XML\\DeviceXml\\keyboarddevcie.xml");
    EXPECT_EQ(g_DeviceXmlTable[9].strLightListName, u"velmo_light");

    const DeviceCodeRecord& app = g_DeviceCodeTable[10];
    EXPECT_EQ(app.nDeviceCode, 0);
    EXPECT_EQ(app.strModelCode, u"R57-QTN");
    EXPECT_EQ(app.strFirmwareVersion, u"V3702.46");
    // Stops one short of the end, because the last row is app, the one row with a firmware
    // version.
    for (std::size_t i = 0; i < kDeviceCodeRows - 1; ++i) {
        EXPECT_TRUE(g_DeviceCodeTable[i].strFirmwareVersion.empty());
        EXPECT_EQ(g_DeviceCodeTable[i].nLinkFlag, 1);
        EXPECT_EQ(g_DeviceCodeTable[i].strVendor, u"VELMO");
    }
}

TEST(DeviceSlotRecord, SameInterfaceIgnoresBindingPairAndPath) {
    // Row 1 is a command row with a twin, so clearing the pair flag and changing the paired row
    // below are real changes and not values it already had.
    DeviceSlotRecord base = g_HidInterfaceTable[1];
    DeviceSlotRecord bound = base;
    bound.wBound = 1;
    bound.wPaired = 0;
    bound.wPairedRow = 7;
    bound.strDevicePath = u"\\\\?\\hid#vid_3938&pid_1167&mi_01&col04#x#{y}";
    EXPECT_TRUE(base.IsSameInterface(bound));

    // Applies one change to a fresh copy of base, so each check below stands for a single field.
    // The new value has to differ from row 1's own: its interface is 1, so 0 counts as a change.
    auto differs = [&](auto change) {
        DeviceSlotRecord other = base;
        change(other);
        return !base.IsSameInterface(other);
    };
    EXPECT_TRUE(differs([](DeviceSlotRecord& r) { r.wUsagePage = 0x000C; }));
    EXPECT_TRUE(differs([](DeviceSlotRecord& r) { r.wUsage = 1; }));
    EXPECT_TRUE(differs([](DeviceSlotRecord& r) { r.wCollection = 3; }));
    EXPECT_TRUE(differs([](DeviceSlotRecord& r) { r.wSubType = 254; }));
    EXPECT_TRUE(differs([](DeviceSlotRecord& r) { r.wDeviceType = 6; }));
    EXPECT_TRUE(differs([](DeviceSlotRecord& r) { r.wInterface = 0; }));
    EXPECT_TRUE(differs([](DeviceSlotRecord& r) { r.wProductId = 0x1168; }));
}

// Every catalogued HID device has a simulated model with its ids and, where the catalogue has
// one, an event collection; the headset is reached through its library instead.
TEST(DeviceCatalogue, EveryHidDeviceHasASimulatedModel) {
    for (const DeviceSlotRecord& row : g_HidInterfaceTable) {
        // Event rows are skipped because the device's command row already stands for it; its
        // events are looked up further down.
        if (row.wDeviceType == DEVTYPE_HEADSET || row.wCollection != kCommandCollection)
            continue;
        // Stays null when no model has the row's ids, and the assertion after the loop ends the
        // test before the pointer is used.
        const sim::ModelTraits* model = nullptr;
        for (const sim::ModelTraits& traits : sim::AllModelTraits()) {
            if (traits.vendorId == row.wVendorId && traits.productId == row.wProductId)
                model = &traits;
        }
        ASSERT_NE(model, nullptr) << std::hex << row.wVendorId << ":" << row.wProductId;
        // Searches the whole table by ids, since the event interface is a separate row from the
        // command row in hand.
        bool catalogueHasEvents =
            std::any_of(g_HidInterfaceTable.begin(), g_HidInterfaceTable.end(), [&](const auto& r) {
                return r.wVendorId == row.wVendorId && r.wProductId == row.wProductId &&
                       r.wCollection == kEventCollection;
            });
        EXPECT_EQ(model->hasEvents, catalogueHasEvents) << model->name;
        // Compares two truth values, so it fails both for a receiver row with another kind of
        // model and for a receiver model behind another type of row.
        EXPECT_EQ(model->kind == sim::ModelKind::kReceiver, row.wDeviceType == DEVTYPE_RECEIVER)
            << model->name;
    }
}

}  // namespace
}  // namespace device
