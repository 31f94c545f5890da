// The fixed knowledge of the supported devices: identification, device list, page and model tables.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/win/types.h"

namespace device {

using win::WORD;

enum EDeviceType : int {
    DEVTYPE_KEYBOARD = 1,
    DEVTYPE_MOUSE = 2,  // wired mouse
    DEVTYPE_MOUSEPAD = 3,
    DEVTYPE_HEADSET = 4,  // reached through the headset audio library, not HID reports
    DEVTYPE_HUB = 5,
    DEVTYPE_RECEIVER = 6,  // 2.4 GHz receiver: a mouse reached wirelessly
};

// Which interface of a device a row means.
constexpr WORD kSubTypeCommand = 0;
constexpr WORD kSubTypePadCommand = 1;          // the mouse pad with product id 0x1144
constexpr WORD kSubTypePageMouseCommand = 254;  // mice served by device pages
constexpr WORD kSubTypeEvents = 255;            // consumer-usage event interface

// Top-level collections of the two interfaces every catalogued device has.
constexpr WORD kCommandCollection = 4;
constexpr WORD kCommandUsagePage = 0xFF1C;
constexpr WORD kCommandUsage = 0x92;
constexpr WORD kEventCollection = 3;
constexpr WORD kEventUsagePage = 0x000C;
constexpr WORD kEventUsage = 0x01;
constexpr WORD kCatalogueInterface = 1;

// One row of the identification table, and one slot of the main window's slot list (where the
// bound flag and the path are filled in).
struct DeviceSlotRecord {
    WORD wVendorId = 0;
    WORD wProductId = 0;
    WORD wInterface = 0;
    WORD wCollection = 0;
    WORD wDeviceType = 0;
    WORD wSubType = 0;
    WORD wBound = 0;
    WORD wUsagePage = 0;
    WORD wUsage = 0;
    WORD wPaired = 0;     // the same mouse has a row for its other link
    WORD wPairedRow = 0;  // that row; read only when wPaired is set
    std::u16string strDevicePath;
    // The identity of the node bound (see hid::GetInterfaceIdentity); empty while unbound.
    std::string strNodeIdentity;

    // Same ids, interface, collection, type, sub-type and usages; the bound flag, the pair fields
    // and the path are not compared.
    [[nodiscard]] bool IsSameInterface(const DeviceSlotRecord& other) const;
};

// One row of the device list table: how a model's device list entry is built and named.
struct DeviceDescRecord {
    std::u16string_view strEntryLayout;
    std::u16string_view strOptionGroup;
    std::u16string_view strPowerSwitchLayout;
    std::u16string_view strDisplayName;
    int nTabIndex;
    int nPowerTabIndex;  // -1: no battery display
    int nProfileDeviceIndex;
    int nVendorId;
    int nProductId;
    int nDeviceType;
    int nSubType;
};

// One row of the device page table.
struct DeviceXmlRecord {
    int nLedCount;
    int nKeyButtonCount;
    int bShowPower;
    int nPreviewLed;  // -1: none
    int bMultiProfile;
    std::u16string_view strPageLayout;
    std::u16string_view strLightListName;  // followed by ".config"
};

// One row of the device model table: a model's codes for the update service.
struct DeviceCodeRecord {
    int nDeviceCode;  // 1 mouse, 2 keyboard, 3 mouse pad, 4 headset, 5 hub, 0 the application
    int nLinkFlag;    // 1 in the table; -1 written for a page device reached through a receiver
    int nVersion;     // 0 in the table; filled by the update check
    std::u16string_view strVendor;
    std::u16string_view strChipCode;
    std::u16string_view strModelCode;
    std::u16string_view strProductCode;
    std::u16string_view strFirmwareVersion;
};

constexpr std::size_t kHidInterfaceRows = 20;
constexpr std::size_t kBuiltInSlotRows = 10;  // rows 0..9: the main window's own channels
constexpr std::size_t kDeviceModelRows = 10;
constexpr std::size_t kDeviceCodeRows = 11;  // the models and, last, the application

extern const std::array<DeviceSlotRecord, kHidInterfaceRows> g_HidInterfaceTable;
extern const std::array<DeviceDescRecord, kDeviceModelRows> g_DeviceDescTable;
extern const std::array<DeviceXmlRecord, kDeviceModelRows> g_DeviceXmlTable;
extern const std::array<DeviceCodeRecord, kDeviceCodeRows> g_DeviceCodeTable;

}  // namespace device
