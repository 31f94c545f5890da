// Pieces shared by the tests of the HID surface and of its users: a simulated backend with an
// echo device installed over a manual clock, report builders and a scoped enumeration fault.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/hid/backend.h"
#include "platform/hid/file_io.h"
#include "platform/hid/setupapi.h"
#include "platform/hid/sim/echo_device.h"
#include "platform/hid/sim/sim_backend.h"
#include "platform/win/constants.h"
#include "platform/win/kernel_test_support.h"

namespace hid::testing {

class ScopedEnumerationFault {
  public:
    explicit ScopedEnumerationFault(EnumerationFault fault)
        : m_previous(SetEnumerationFault(std::move(fault))) {}
    ~ScopedEnumerationFault() { SetEnumerationFault(std::move(m_previous)); }
    ScopedEnumerationFault(const ScopedEnumerationFault&) = delete;
    ScopedEnumerationFault& operator=(const ScopedEnumerationFault&) = delete;

  private:
    EnumerationFault m_previous;
};

// A 64-byte command report: report id 4, then `first` and zeros.
inline std::vector<BYTE> CommandReport(BYTE first, BYTE second = 0) {
    std::vector<BYTE> report(64, 0);
    report[0] = 4;
    report[1] = first;
    report[2] = second;
    return report;
}

// Only simulated devices, with one echo device (3938:1168, interface 1, two collections) plugged
// in, and a manual clock.
class SimHidTest : public win::testing_support::ManualClockTest {
  protected:
    std::shared_ptr<sim::SimBackend> backend = std::make_shared<sim::SimBackend>();
    ScopedBackends installed{BackendList{backend}};
    std::shared_ptr<sim::EchoDevice> echo = std::make_shared<sim::EchoDevice>();

    void SetUp() override { backend->Plug(echo); }

    std::u16string PathOf(std::size_t collection) {
        auto paths = backend->PathsOf(*echo);
        return collection < paths.size() ? paths[collection] : std::u16string();
    }

    HANDLE Open(std::size_t collection, DWORD access = win::GENERIC_READ | win::GENERIC_WRITE,
                DWORD share = win::FILE_SHARE_READ | win::FILE_SHARE_WRITE) {
        return CreateFileW(PathOf(collection).c_str(), access, share, nullptr, win::OPEN_EXISTING,
                           win::FILE_FLAG_OVERLAPPED, nullptr);
    }
};

}  // namespace hid::testing
