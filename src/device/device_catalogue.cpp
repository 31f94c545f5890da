// The catalogue's four tables.
#include "device/device_catalogue.h"

namespace device {

// Holds the fixed device data as four constant tables, together with the comparison that tells
// whether two slot records mean the same interface. Small builder functions supply the values
// shared by a kind of row, so each table line shows only what differs. The interface table has a
// row per HID interface, and its pair fields are row numbers within that table. The other three
// tables follow one common model order, with the application last in the code table. Inserting or
// moving a row therefore means changing its counterparts, the row counts in the header and the
// stored row numbers.
bool DeviceSlotRecord::IsSameInterface(const DeviceSlotRecord& other) const {
    // The node identity is left out as well, so a bound slot still equals the catalogue row it was
    // copied from. A record filled from a device path alone keeps type 0 and equals no catalogue
    // row, since every row has a type of 1 or more.
    return wVendorId == other.wVendorId && wProductId == other.wProductId &&
           wInterface == other.wInterface && wCollection == other.wCollection &&
           wDeviceType == other.wDeviceType && wSubType == other.wSubType &&
           wUsagePage == other.wUsagePage && wUsage == other.wUsage;
}

namespace {

// Not constexpr, unlike the builders further down, so static initialisers in other source files
// must not count on the interface table being filled already.
DeviceSlotRecord Command(WORD vid, WORD pid, WORD type, WORD subType, WORD paired, WORD pairedRow) {
    // Values go in by position, and neighbouring WORD fields swapped by mistake would still
    // compile. The 0 after the sub-type is the unbound flag; the two empty braces are the path and
    // node identity.
    return DeviceSlotRecord{vid,
                            pid,
                            kCatalogueInterface,
                            kCommandCollection,
                            type,
                            subType,
                            0,
                            kCommandUsagePage,
                            kCommandUsage,
                            paired,
                            pairedRow,
                            {},
                            {}};
}

// Takes no sub-type because every event row uses kSubTypeEvents. A paired event row names the
// other link's event row, not its command row: rows 13 and 15 name each other, as 12 and 14 do.
DeviceSlotRecord Events(WORD vid, WORD pid, WORD type, WORD paired, WORD pairedRow) {
    return DeviceSlotRecord{vid,
                            pid,
                            kCatalogueInterface,
                            kEventCollection,
                            type,
                            kSubTypeEvents,
                            0,
                            kEventUsagePage,
                            kEventUsage,
                            paired,
                            pairedRow,
                            {},
                            {}};
}

constexpr std::u16string_view kEntryLayout = u"XML\\CustomControlXML\\DeviceOption.xml";
constexpr std::u16string_view kOptionGroup = u"tab_header_device";
constexpr std::u16string_view kPowerSwitch = u"velmo_device_power_switch";
constexpr std::u16string_view kLightList = u"velmo_light";
constexpr std::u16string_view kVendor = u"VELMO";

// The views keep only pointers, so names must be string literals or other text that outlives the
// table.
constexpr DeviceDescRecord Desc(std::u16string_view name, int tab, int powerTab, int profileIndex,
                                int vid, int pid, int type, int subType) {
    return {kEntryLayout, kOptionGroup, kPowerSwitch, name, tab,    powerTab,
            profileIndex, vid,          pid,          type, subType};
}

constexpr DeviceXmlRecord Page(int leds, int keys, int showPower, int previewLed, int multiProfile,
                               std::u16string_view layout) {
    return {leds, keys, showPower, previewLed, multiProfile, layout, kLightList};
}

// Link flag 1 and version 0 are starting values. The table is const, so later values belong in a
// copy. Only the application row passes a firmware text.
constexpr DeviceCodeRecord Code(int deviceCode, std::u16string_view chip, std::u16string_view model,
                                std::u16string_view product, std::u16string_view firmware = {}) {
    return {deviceCode, 1, 0, kVendor, chip, model, product, firmware};
}

}  // namespace

// clang-format off
const std::array<DeviceSlotRecord, kHidInterfaceRows> g_HidInterfaceTable = {
    Command(0x3938, 0x1168, DEVTYPE_KEYBOARD, kSubTypeCommand, 0, 0),            // 0 keyboard
    Command(0x3938, 0x1167, DEVTYPE_MOUSE, kSubTypeCommand, 1, 2),               // 1 mouse
    Command(0x450C, 0x6666, DEVTYPE_RECEIVER, kSubTypeCommand, 1, 1),            // 2 receiver
    Command(0x3938, 0x1144, DEVTYPE_MOUSEPAD, kSubTypePadCommand, 0, 0),         // 3 mouse pad
    Command(0x3938, 0x1156, DEVTYPE_MOUSEPAD, kSubTypeCommand, 0, 0),            // 4 second pad
    Command(0x3938, 0x1142, DEVTYPE_HUB, kSubTypeCommand, 0, 0),                 // 5 hub
    Command(0x0C76, 0x1630, DEVTYPE_HEADSET, kSubTypeCommand, 0, 0),             // 6 headset
    Events(0x3938, 0x1168, DEVTYPE_KEYBOARD, 0, 0),                              // 7
    Events(0x3938, 0x1167, DEVTYPE_MOUSE, 0, 0),                                 // 8
    Events(0x450C, 0x6666, DEVTYPE_RECEIVER, 0, 0),                              // 9
    Command(0x3938, 0x1184, DEVTYPE_MOUSE, kSubTypePageMouseCommand, 0, 12),     // 10 page mouse
    Events(0x3938, 0x1184, DEVTYPE_MOUSE, 0, 13),                                // 11
    Command(0x3938, 0x1172, DEVTYPE_MOUSE, kSubTypePageMouseCommand, 1, 14),     // 12 page mouse
    Events(0x3938, 0x1172, DEVTYPE_MOUSE, 1, 15),                                // 13
    Command(0x3938, 0x1218, DEVTYPE_RECEIVER, kSubTypePageMouseCommand, 1, 12),  // 14 its receiver
    Events(0x3938, 0x1218, DEVTYPE_RECEIVER, 1, 13),                             // 15
    Command(0x0000, 0x0000, DEVTYPE_KEYBOARD, kSubTypeCommand, 0, 0),            // 16 no ids
    Events(0x0000, 0x0000, DEVTYPE_KEYBOARD, 0, 0),                              // 17
    Command(0x3938, 0x1251, DEVTYPE_MOUSE, kSubTypePageMouseCommand, 0, 12),     // 18 page mouse
    Events(0x3938, 0x1251, DEVTYPE_MOUSE, 0, 13),                                // 19
};

// Ids, type and sub-type repeat those of a command row in the interface table: Varnel 350 matches
// row 12. Its receiver, row 14, has no entry here. The tab index equals the row number, but the
// profile index does not: row 7 has 9 and row 9 has 7.
const std::array<DeviceDescRecord, kDeviceModelRows> g_DeviceDescTable = {
    Desc(u"Varnel 320", 0, 0, 1, 0x3938, 0x1167, DEVTYPE_MOUSE, kSubTypeCommand),
    Desc(u"Brisca 100", 1, -1, 0, 0x3938, 0x1168, DEVTYPE_KEYBOARD, kSubTypeCommand),
    Desc(u" ", 2, 1, 2, 0x3938, 0x1144, DEVTYPE_MOUSEPAD, kSubTypePadCommand),
    Desc(u" ", 3, -1, 3, 0x0C76, 0x1630, DEVTYPE_HEADSET, kSubTypeCommand),
    Desc(u" ", 4, -1, 4, 0x3938, 0x1142, DEVTYPE_HUB, kSubTypeCommand),
    Desc(u" ", 5, 2, 5, 0x3938, 0x1156, DEVTYPE_MOUSEPAD, kSubTypeCommand),
    Desc(u"Varnel 330", 6, -1, 6, 0x3938, 0x1184, DEVTYPE_MOUSE, kSubTypePageMouseCommand),
    Desc(u"Varnel 350", 7, -1, 9, 0x3938, 0x1172, DEVTYPE_MOUSE, kSubTypePageMouseCommand),
    Desc(u"R58", 8, -1, 8, 0x0000, 0x0000, DEVTYPE_KEYBOARD, kSubTypeCommand),
    Desc(u"Varnel 335", 9, -1, 7, 0x3938, 0x1251, DEVTYPE_MOUSE, kSubTypePageMouseCommand),
};

// These records carry no ids, so position alone ties a page to its model. The layout is no key
// either: rows 2 and 5 share one file but have 15 and 12 LEDs.
const std::array<DeviceXmlRecord, kDeviceModelRows> g_DeviceXmlTable = {
    Page(1, 6, 0, -1, 0, u"XML\\DeviceXml\\mousedevice.xml"),
    Page(1, 104, 0, -1, 0, u"XML\\DeviceXml\\keyboarddevcie.xml"),
    Page(15, 0, 1, -1, 0, u"XML\\DeviceXml\\mousepaddevice.xml"),
    Page(1, 0, 1, -1, 0, u"XML\\DeviceXml\\hdbdevcie.xml"),
    Page(12, 0, 0, -1, 0, u"XML\\DeviceXml\\hubdevcie.xml"),
    Page(12, 0, 1, -1, 0, u"XML\\DeviceXml\\mousepaddevice.xml"),
    Page(13, 13, 0, 0, 1, u"XML\\DeviceXml\\QTP.xml"),
    Page(2, 11, 1, 0, 1, u"XML\\DeviceXml\\QU7.xml"),
    Page(126, 126, 0, -1, 0, u"XML\\DeviceXml\\keyboarddevice.xml"),
    Page(13, 13, 0, 0, 1, u"XML\\DeviceXml\\QTM.xml"),
};

// The device code is a kind, not a unique key: code 1 stands in rows 0, 6, 7 and 9, so a search by
// code alone would stop at row 0.
const std::array<DeviceCodeRecord, kDeviceCodeRows> g_DeviceCodeTable = {
    Code(1, u"TW42R31C", u"QTN", u"XDL512"),
    Code(2, u"TW42R30C", u"R57", u"XGB512"),
    Code(3, u"test", u"test", u"test"),
    Code(4, u"test", u"test", u"test"),
    Code(5, u"test", u"test", u"test"),
    Code(3, u"test", u"test", u"test"),
    Code(1, u"TW27L44C", u"QTP", u"Varnel330"),
    Code(1, u"TW27L44C", u"QU7", u"Varnel350"),
    Code(2, u"test", u"test", u"R58"),
    Code(1, u"TW27L44C", u"QTM", u"Varnel335"),
    Code(0, u"ALL", u"R57-QTN", u"AP", u"V3702.46"),  // the application itself
};
// clang-format on

}  // namespace device
