// Report descriptors shaped like real devices' ones, annotated, for the parser and HidP tests.
#pragma once

#include <array>
#include <memory>
#include <span>

#include "platform/hid/preparsed_data.h"
#include "platform/hid/report_descriptor.h"

namespace hid::testing {

// The boot keyboard: modifier bits, a reserved byte, LED outputs and a six-key array.
inline constexpr std::array<BYTE, 63> kBootKeyboard = {
    0x05, 0x01,  // Usage Page (Generic Desktop)
    0x09, 0x06,  // Usage (Keyboard)
    0xA1, 0x01,  // Collection (Application)
    0x05, 0x07,  //   Usage Page (Keyboard)
    0x19, 0xE0,  //   Usage Minimum (Left Control)
    0x29, 0xE7,  //   Usage Maximum (Right GUI)
    0x15, 0x00,  //   Logical Minimum (0)
    0x25, 0x01,  //   Logical Maximum (1)
    0x75, 0x01,  //   Report Size (1)
    0x95, 0x08,  //   Report Count (8)
    0x81, 0x02,  //   Input (Data, Variable, Absolute): modifiers
    0x95, 0x01,  //   Report Count (1)
    0x75, 0x08,  //   Report Size (8)
    0x81, 0x01,  //   Input (Constant): reserved byte
    0x95, 0x05,  //   Report Count (5)
    0x75, 0x01,  //   Report Size (1)
    0x05, 0x08,  //   Usage Page (LEDs)
    0x19, 0x01,  //   Usage Minimum (Num Lock)
    0x29, 0x05,  //   Usage Maximum (Kana)
    0x91, 0x02,  //   Output (Data, Variable, Absolute): LEDs
    0x95, 0x01,  //   Report Count (1)
    0x75, 0x03,  //   Report Size (3)
    0x91, 0x01,  //   Output (Constant): LED padding
    0x95, 0x06,  //   Report Count (6)
    0x75, 0x08,  //   Report Size (8)
    0x15, 0x00,  //   Logical Minimum (0)
    0x25, 0x65,  //   Logical Maximum (101)
    0x05, 0x07,  //   Usage Page (Keyboard)
    0x19, 0x00,  //   Usage Minimum (0)
    0x29, 0x65,  //   Usage Maximum (101)
    0x81, 0x00,  //   Input (Data, Array, Absolute): key codes
    0xC0,        // End Collection
};

// A mouse with report id 5: three buttons in a physical collection, relative X and Y, and a
// vendor value with a physical range (0..255 shown as 0..100).
inline constexpr std::array<BYTE, 70> kMouseWithLevel = {
    0x05, 0x01,        // Usage Page (Generic Desktop)
    0x09, 0x02,        // Usage (Mouse)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x05,        //   Report ID (5)
    0x09, 0x01,        //   Usage (Pointer)
    0xA1, 0x00,        //   Collection (Physical)
    0x05, 0x09,        //     Usage Page (Button)
    0x19, 0x01,        //     Usage Minimum (1)
    0x29, 0x03,        //     Usage Maximum (3)
    0x15, 0x00,        //     Logical Minimum (0)
    0x25, 0x01,        //     Logical Maximum (1)
    0x75, 0x01,        //     Report Size (1)
    0x95, 0x03,        //     Report Count (3)
    0x81, 0x02,        //     Input (Data, Variable, Absolute): buttons
    0x75, 0x05,        //     Report Size (5)
    0x95, 0x01,        //     Report Count (1)
    0x81, 0x01,        //     Input (Constant): padding
    0x05, 0x01,        //     Usage Page (Generic Desktop)
    0x09, 0x30,        //     Usage (X)
    0x09, 0x31,        //     Usage (Y)
    0x15, 0x81,        //     Logical Minimum (-127)
    0x25, 0x7F,        //     Logical Maximum (127)
    0x75, 0x08,        //     Report Size (8)
    0x95, 0x02,        //     Report Count (2)
    0x81, 0x06,        //     Input (Data, Variable, Relative): X, Y
    0xC0,              //   End Collection
    0x06, 0x00, 0xFF,  //   Usage Page (Vendor 0xFF00)
    0x09, 0x20,        //   Usage (0x20)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x35, 0x00,        //   Physical Minimum (0)
    0x45, 0x64,        //   Physical Maximum (100)
    0x95, 0x01,        //   Report Count (1)
    0x81, 0x02,        //   Input (Data, Variable, Absolute): level
    0xC0,              // End Collection
};

// A consumer collection with two arrays in one report (id 7): codes 0x400..0x4FF and
// 0x500..0x6FF, so each array's usages fall outside the other's range.
inline constexpr std::array<BYTE, 38> kTwoConsumerArrays = {
    0x05, 0x0C,        // Usage Page (Consumer)
    0x09, 0x01,        // Usage (Consumer Control)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x07,        //   Report ID (7)
    0x75, 0x10,        //   Report Size (16)
    0x95, 0x01,        //   Report Count (1)
    0x16, 0x00, 0x04,  //   Logical Minimum (0x400)
    0x26, 0xFF, 0x04,  //   Logical Maximum (0x4FF)
    0x1A, 0x00, 0x04,  //   Usage Minimum (0x400)
    0x2A, 0xFF, 0x04,  //   Usage Maximum (0x4FF)
    0x81, 0x00,        //   Input (Data, Array, Absolute)
    0x26, 0xFF, 0x06,  //   Logical Maximum (0x6FF) -- minimum 0x400 kept
    0x1A, 0x00, 0x04,  //   Usage Minimum (0x400)
    0x2A, 0xFF, 0x06,  //   Usage Maximum (0x6FF)
    0x81, 0x00,        //   Input (Data, Array, Absolute)
    0xC0,              // End Collection
};

// Preparsed data of collection `index` of a descriptor, freed with the pointer.
struct PreparsedDeleter {
    void operator()(HIDP_PREPARSED_DATA* data) const { delete data; }
};
using PreparsedPtr = std::unique_ptr<HIDP_PREPARSED_DATA, PreparsedDeleter>;

inline PreparsedPtr PreparsedFrom(std::span<const BYTE> descriptor, std::size_t index = 0) {
    DescriptorParse parsed = ParseReportDescriptor(descriptor);
    if (!parsed.ok() || index >= parsed.collections.size())
        return nullptr;
    PreparsedPtr data(new HIDP_PREPARSED_DATA);
    data->model = std::move(parsed.collections[index]);
    return data;
}

}  // namespace hid::testing
