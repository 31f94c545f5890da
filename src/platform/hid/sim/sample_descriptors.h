// Report descriptors of the collections simulated devices are made of, shaped like the ones the
// suite's devices have: the 64-byte vendor command collection and the consumer-page event
// collection whose array reports event codes as usages.
#pragma once

#include <array>

#include "platform/hid/hid_types.h"

namespace hid::sim {

// Usage page 0xFF1C, usage 0x92; report id 4 with 63 data bytes each way (64-byte reports).
inline constexpr std::array<BYTE, 27> kVendorCommandDescriptor = {
    0x06, 0x1C, 0xFF,  // Usage Page (0xFF1C)
    0x09, 0x92,        // Usage (0x92)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x04,        //   Report ID (4)
    0x09, 0x01,        //   Usage (1)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x3F,        //   Report Count (63)
    0x81, 0x02,        //   Input (Data, Variable, Absolute)
    0x09, 0x01,        //   Usage (1)
    0x91, 0x02,        //   Output (Data, Variable, Absolute)
    0xC0,              // End Collection
};
inline constexpr UCHAR kVendorCommandReportId = 4;

// Consumer page, usage 1 (Consumer Control); report id 3 with one 16-bit array entry whose
// value is the usage (0 = none).
inline constexpr std::array<BYTE, 25> kConsumerEventDescriptor = {
    0x05, 0x0C,        // Usage Page (Consumer)
    0x09, 0x01,        // Usage (Consumer Control)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x03,        //   Report ID (3)
    0x19, 0x00,        //   Usage Minimum (0)
    0x2A, 0xFF, 0x06,  //   Usage Maximum (0x6FF)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x06,  //   Logical Maximum (0x6FF)
    0x75, 0x10,        //   Report Size (16)
    0x95, 0x01,        //   Report Count (1)
    0x81, 0x00,        //   Input (Data, Array, Absolute)
    0xC0,              // End Collection
};
inline constexpr UCHAR kConsumerEventReportId = 3;

}  // namespace hid::sim
