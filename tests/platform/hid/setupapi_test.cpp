// Device information sets: the two-step detail query, the end of the list and injected faults.
#include "platform/hid/setupapi.h"

#include <gtest/gtest.h>

#include <vector>

#include "hid_test_support.h"
#include "platform/hid/hidd.h"
#include "platform/win/last_error.h"
#include "platform/win/sync.h"

namespace hid {
namespace {

// Runs the SetupAPI sequence over simulated devices: get a set for a class, enumerate its
// interfaces by index, ask for the path of one, destroy the set. Calls report failure by their
// return value and leave the reason in the last error, which has to be read before another call
// can change it. The set is a handle the caller owns, and its contents are fixed when it is made.
class SetupApiTest : public testing::SimHidTest {
  protected:
    GUID guid = kHidInterfaceClassGuid;

    // The caller must destroy the result. On failure it is INVALID_HANDLE_VALUE, with the reason
    // in the last error.
    HDEVINFO MakeSet() {
        return SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    }
};

TEST_F(SetupApiTest, DetailQueryGivesSizeThenPath) {
    HDEVINFO set = MakeSet();
    ASSERT_NE(set, win::INVALID_HANDLE_VALUE);
    SP_DEVICE_INTERFACE_DATA data;
    data.cbSize = sizeof(data);
    ASSERT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 1, &data));
    DWORD size = 0;
    // This failure is the normal first step: without a buffer the call only reports the size
    // needed.
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &size, nullptr));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INSUFFICIENT_BUFFER);
    const std::u16string expected = PathOf(1);
    // The size is in bytes and counts the terminator: a path of 50 characters needs the header
    // plus 51 x 2 = 102 bytes.
    EXPECT_EQ(size, offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) +
                        (expected.size() + 1) * sizeof(WCHAR));

    // Rounded up to whole 8-byte words, which also aligns the block for the structure: 106 bytes
    // become 14 words, or 112 bytes.
    std::vector<std::uint64_t> block((size + 7) / 8);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(block.data());
    // cbSize must be the size of the fixed structure, neither that of the block nor any other
    // value, or the call refuses the buffer.
    detail->cbSize = 4;
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, nullptr));
    EXPECT_EQ(win::GetLastError(), ERROR_INVALID_USER_BUFFER);
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    // Two bytes less is one WCHAR less, so the terminator would no longer fit.
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size - 2, nullptr, nullptr));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INSUFFICIENT_BUFFER);
    ASSERT_TRUE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, nullptr));
    const WCHAR* path = detail->DevicePath;
    EXPECT_EQ(std::u16string(path), expected);

    data.cbSize = sizeof(data);
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 2, &data));
    EXPECT_EQ(win::GetLastError(), win::ERROR_NO_MORE_ITEMS);
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
    // The first call ended the handle, so a set can be destroyed only once.
    EXPECT_FALSE(SetupDiDestroyDeviceInfoList(set));
}

TEST_F(SetupApiTest, AHandleOfAnotherKindIsNoSetAndStaysOpen) {
    HANDLE event = win::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SP_DEVICE_INTERFACE_DATA data;
    data.cbSize = sizeof(data);
    // Clearing the last error before each call proves that the code checked afterwards was set by
    // that call and not left by the one before.
    win::SetLastError(win::ERROR_SUCCESS);
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(event, nullptr, &guid, 0, &data));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
    win::SetLastError(win::ERROR_SUCCESS);
    EXPECT_FALSE(SetupDiDestroyDeviceInfoList(event));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
    HIDD_ATTRIBUTES attributes;
    win::SetLastError(win::ERROR_SUCCESS);
    EXPECT_FALSE(HidD_GetAttributes(event, &attributes));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
    EXPECT_TRUE(win::CloseHandle(event)) << "the event was left open";
}

TEST_F(SetupApiTest, OtherClassesListNothing) {
    GUID other = guid;
    // One flipped bit makes a class that no device belongs to. The set is still valid, just empty,
    // so the first index already ends the list.
    other.Data1 ^= 1;
    HDEVINFO set = SetupDiGetClassDevsW(&other, nullptr, nullptr, DIGCF_DEVICEINTERFACE);
    SP_DEVICE_INTERFACE_DATA data;
    data.cbSize = sizeof(data);
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &other, 0, &data));
    EXPECT_EQ(win::GetLastError(), win::ERROR_NO_MORE_ITEMS);
    SetupDiDestroyDeviceInfoList(set);
}

TEST_F(SetupApiTest, InjectedFaultsFailOnlyTheirStep) {
    {
        // The callback returns the error a step should fail with, or 0 to let it go ahead. The
        // inner scope removes this fault before the next one is installed.
        testing::ScopedEnumerationFault fault([](EnumerationStep step, DWORD) {
            return step == EnumerationStep::kClassDevs ? 5u : 0u;
        });
        EXPECT_EQ(MakeSet(), win::INVALID_HANDLE_VALUE);
        EXPECT_EQ(win::GetLastError(), 5u);
    }
    testing::ScopedEnumerationFault fault([](EnumerationStep step, DWORD index) {
        return step == EnumerationStep::kEnumInterface && index == 0 ? win::ERROR_GEN_FAILURE : 0u;
    });
    HDEVINFO set = MakeSet();
    SP_DEVICE_INTERFACE_DATA data;
    data.cbSize = sizeof(data);
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 0, &data));
    EXPECT_EQ(win::GetLastError(), win::ERROR_GEN_FAILURE);
    // Only index 0 is made to fail, so a caller can step over a bad interface and go on.
    EXPECT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 1, &data));
    SetupDiDestroyDeviceInfoList(set);
}

TEST_F(SetupApiTest, SetIsASnapshot) {
    HDEVINFO set = MakeSet();
    // The set made before the unplug still lists the device; only a set made afterwards is empty.
    backend->Unplug(echo);
    SP_DEVICE_INTERFACE_DATA data;
    data.cbSize = sizeof(data);
    EXPECT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 1, &data));
    SetupDiDestroyDeviceInfoList(set);
    set = MakeSet();
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 0, &data));
    EXPECT_EQ(win::GetLastError(), win::ERROR_NO_MORE_ITEMS);
    SetupDiDestroyDeviceInfoList(set);
}

}  // namespace
}  // namespace hid
