// Enumeration of the present HID interfaces into the record's path list.
#include <new>

#include "device/hid_channel.h"
#include "platform/hid/hidd.h"
#include "platform/hid/setupapi.h"
#include "platform/win/last_error.h"

namespace device {

namespace {

constexpr ULONG kInitialPathRoom = 8;

void FreePaths(WCHAR** list, ULONG count) {
    for (ULONG i = 0; i < count; ++i)
        delete[] list[i];
    delete[] list;
}

// A copy of the member's device path of exactly its length; null when the member cannot be
// read (it went away) or `*outOfMemory` when an allocation failed.
WCHAR* CopyMemberPath(hid::HDEVINFO set, hid::SP_DEVICE_INTERFACE_DATA* data, bool* outOfMemory) {
    DWORD size = 0;
    hid::SetupDiGetDeviceInterfaceDetailW(set, data, nullptr, 0, &size, nullptr);
    if (win::GetLastError() != win::ERROR_INSUFFICIENT_BUFFER ||
        size < sizeof(hid::SP_DEVICE_INTERFACE_DETAIL_DATA_W))
        return nullptr;
    void* block = ::operator new(size, std::nothrow);
    if (block == nullptr) {
        *outOfMemory = true;
        return nullptr;
    }
    auto* detail = static_cast<hid::SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(block);
    detail->cbSize = sizeof(hid::SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    WCHAR* copy = nullptr;
    if (hid::SetupDiGetDeviceInterfaceDetailW(set, data, detail, size, nullptr, nullptr)) {
        const WCHAR* path = detail->DevicePath;
        const size_t most =
            (size - offsetof(hid::SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(WCHAR);
        size_t length = 0;
        while (length < most && path[length] != 0)
            ++length;
        copy = new (std::nothrow) WCHAR[length + 1];
        if (copy == nullptr) {
            *outOfMemory = true;
        } else {
            for (size_t i = 0; i < length; ++i)
                copy[i] = path[i];
            copy[length] = 0;
        }
    }
    ::operator delete(block);
    return copy;
}

}  // namespace

int HidCollectInterfacePaths(HidChannel* record) {
    hid::GUID guid;
    hid::HidD_GetHidGuid(&guid);
    hid::HDEVINFO set = hid::SetupDiGetClassDevsW(&guid, nullptr, nullptr,
                                                  hid::DIGCF_PRESENT | hid::DIGCF_DEVICEINTERFACE);
    // Without a set every member query would fail with another error than the end of the list,
    // and skipping members would never end.
    if (set == win::INVALID_HANDLE_VALUE || set == nullptr)
        return 0;

    ULONG room = kInitialPathRoom;
    ULONG count = 0;
    WCHAR** list = new (std::nothrow) WCHAR*[room]();
    bool failed = list == nullptr;
    for (DWORD index = 0; !failed; ++index) {
        hid::SP_DEVICE_INTERFACE_DATA data;
        data.cbSize = sizeof(data);
        if (!hid::SetupDiEnumDeviceInterfaces(set, nullptr, &guid, index, &data)) {
            if (win::GetLastError() == win::ERROR_NO_MORE_ITEMS)
                break;
            continue;
        }
        bool outOfMemory = false;
        WCHAR* path = CopyMemberPath(set, &data, &outOfMemory);
        if (outOfMemory) {
            failed = true;
            break;
        }
        // A member that went away between the two queries is skipped like any other member
        // that cannot be read; failing here would stop discovery.
        if (path == nullptr)
            continue;
        if (count == room) {
            WCHAR** grown = new (std::nothrow) WCHAR*[room * 2]();
            if (grown == nullptr) {
                delete[] path;
                failed = true;
                break;
            }
            for (ULONG i = 0; i < count; ++i)
                grown[i] = list[i];
            delete[] list;
            list = grown;
            room *= 2;
        }
        list[count++] = path;
    }
    hid::SetupDiDestroyDeviceInfoList(set);
    if (failed) {
        if (list != nullptr)
            FreePaths(list, count);
        record->PathList = nullptr;
        record->PathCount = 0;
        return 0;
    }
    record->PathList = list;
    record->PathCount = count;
    return 1;
}

int HidEnumerateInterfaces(HidChannel* record) {
    HidFreeInterfaceList(record);
    record->PathPosition = 0;
    return HidCollectInterfacePaths(record);
}

const WCHAR* HidNextInterfacePath(HidChannel* record) {
    if (record->PathList == nullptr || record->PathPosition >= record->PathCount)
        return nullptr;
    return record->PathList[record->PathPosition++];
}

void HidFreeInterfaceList(HidChannel* record) {
    if (record->PathList != nullptr)
        FreePaths(record->PathList, record->PathCount);
    record->PathList = nullptr;
    record->PathCount = 0;
}

}  // namespace device
