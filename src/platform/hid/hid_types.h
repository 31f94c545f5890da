// Types, structures and constants of the HID surface, in the shapes the device code calls.
#pragma once

#include "platform/win/types.h"

namespace hid {

using win::BOOL;
using win::BOOLEAN;
using win::BYTE;
using win::DWORD;
using win::HANDLE;
using win::HWND;
using win::LONG;
using win::NTSTATUS;
using win::UCHAR;
using win::ULONG;
using win::ULONG_PTR;
using win::USHORT;
using win::WCHAR;
using win::WORD;

using USAGE = USHORT;

// Libraries such as glib define TRUE and FALSE as macros with the same values.
#pragma push_macro("TRUE")
#pragma push_macro("FALSE")
#undef TRUE
#undef FALSE
using win::FALSE;
using win::TRUE;
#pragma pop_macro("TRUE")
#pragma pop_macro("FALSE")

struct GUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};
    friend bool operator==(const GUID&, const GUID&) = default;
};

// The class of HID device interfaces; enumeration is only offered for this class.
inline constexpr GUID kHidInterfaceClassGuid = {
    0x4d1e55b2, 0xf16f, 0x11cf, {0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

enum HIDP_REPORT_TYPE { HidP_Input = 0, HidP_Output = 1, HidP_Feature = 2 };
inline constexpr int kReportTypeCount = 3;

struct HIDD_ATTRIBUTES {
    ULONG Size = 0;
    USHORT VendorID = 0;
    USHORT ProductID = 0;
    // The device's release number (bcdDevice).
    USHORT VersionNumber = 0;
};

// Report byte lengths include the report-id byte, which is 0 for a collection without report ids.
struct HIDP_CAPS {
    USAGE Usage = 0;
    USAGE UsagePage = 0;
    USHORT InputReportByteLength = 0;
    USHORT OutputReportByteLength = 0;
    USHORT FeatureReportByteLength = 0;
    USHORT NumberLinkCollectionNodes = 0;
    USHORT NumberInputButtonCaps = 0;
    USHORT NumberInputValueCaps = 0;
    USHORT NumberInputDataIndices = 0;
    USHORT NumberOutputButtonCaps = 0;
    USHORT NumberOutputValueCaps = 0;
    USHORT NumberOutputDataIndices = 0;
    USHORT NumberFeatureButtonCaps = 0;
    USHORT NumberFeatureValueCaps = 0;
    USHORT NumberFeatureDataIndices = 0;
};

// Both views of a capabilities entry's usages start with the same USHORT sequence, so the single
// usage of a non-range entry reads the same as the range's minimum.
struct HidpUsageRange {
    USAGE UsageMin;
    USAGE UsageMax;
    USHORT DataIndexMin;
    USHORT DataIndexMax;
};
struct HidpSingleUsage {
    USAGE Usage;
    USAGE Reserved1;
    USHORT DataIndex;
    USHORT Reserved2;
};

struct HIDP_BUTTON_CAPS {
    USAGE UsagePage = 0;
    UCHAR ReportID = 0;
    USHORT BitField = 0;
    USHORT LinkCollection = 0;
    USAGE LinkUsage = 0;
    USAGE LinkUsagePage = 0;
    BOOLEAN IsRange = 0;
    BOOLEAN IsAbsolute = 0;
    USHORT ReportCount = 0;
    union {
        HidpUsageRange Range{};
        HidpSingleUsage NotRange;
    };
};

struct HIDP_VALUE_CAPS {
    USAGE UsagePage = 0;
    UCHAR ReportID = 0;
    USHORT BitField = 0;
    USHORT LinkCollection = 0;
    USAGE LinkUsage = 0;
    USAGE LinkUsagePage = 0;
    BOOLEAN IsRange = 0;
    BOOLEAN IsAbsolute = 0;
    BOOLEAN HasNull = 0;
    USHORT BitSize = 0;
    USHORT ReportCount = 0;
    ULONG UnitsExp = 0;
    ULONG Units = 0;
    LONG LogicalMin = 0;
    LONG LogicalMax = 0;
    LONG PhysicalMin = 0;
    LONG PhysicalMax = 0;
    union {
        HidpUsageRange Range{};
        HidpSingleUsage NotRange;
    };
};

// Opaque to callers: the parsed description of one top-level collection.
struct HIDP_PREPARSED_DATA;
using PHIDP_PREPARSED_DATA = HIDP_PREPARSED_DATA*;

// Overlapped I/O: Internal is STATUS_PENDING while the I/O runs, then the win error code of its
// outcome (ERROR_SUCCESS when it completed); InternalHigh is the byte count.
struct OVERLAPPED {
    ULONG_PTR Internal = 0;
    ULONG_PTR InternalHigh = 0;
    DWORD Offset = 0;
    DWORD OffsetHigh = 0;
    HANDLE hEvent = nullptr;
};
inline constexpr ULONG_PTR STATUS_PENDING = 0x103;
inline bool HasOverlappedIoCompleted(const OVERLAPPED* ov) {
    return ov->Internal != STATUS_PENDING;
}

// Device information sets (enumeration snapshots).
using HDEVINFO = HANDLE;
inline constexpr DWORD DIGCF_DEFAULT = 0x00000001;
inline constexpr DWORD DIGCF_PRESENT = 0x00000002;
inline constexpr DWORD DIGCF_ALLCLASSES = 0x00000004;
inline constexpr DWORD DIGCF_PROFILE = 0x00000008;
inline constexpr DWORD DIGCF_DEVICEINTERFACE = 0x00000010;

struct SP_DEVINFO_DATA {
    DWORD cbSize = 0;
    GUID ClassGuid;
    DWORD DevInst = 0;
    ULONG_PTR Reserved = 0;
};

struct SP_DEVICE_INTERFACE_DATA {
    DWORD cbSize = 0;
    GUID InterfaceClassGuid;
    DWORD Flags = 0;
    ULONG_PTR Reserved = 0;
};

// Variable length: DevicePath runs on past the structure to the size the caller allocated.
struct SP_DEVICE_INTERFACE_DETAIL_DATA_W {
    DWORD cbSize;
    WCHAR DevicePath[1];
};

// Error codes of this surface that the win layer does not define.
inline constexpr DWORD ERROR_SHARING_VIOLATION = 32;
inline constexpr DWORD ERROR_INVALID_USER_BUFFER = 1784;

}  // namespace hid
