// One 64-byte output report written and its echo read back, through the overlapped calls: on the
// simulated backend, and through the hidraw backend with a socketpair standing in for the node.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/hid/file_io.h"
#include "platform/hid/hidraw/hidraw_backend.h"
#include "platform/hid/sim/echo_device.h"
#include "platform/hid/sim/sample_descriptors.h"
#include "platform/hid/sim/sim_backend.h"
#include "platform/win/constants.h"
#include "platform/win/last_error.h"
#include "platform/win/sync.h"

namespace {

using namespace hid;

// Write, wait for its completion, read, wait for the report: what a command exchange does.
bool RoundTrip(HANDLE file, HANDLE writeEvent, HANDLE readEvent, std::vector<BYTE>& out,
               std::vector<BYTE>& in) {
    // Both OVERLAPPED structures live on this stack frame, so an operation that has started must
    // be finished before the function returns. That is why each result is fetched with TRUE, which
    // waits, even after the timed wait.
    OVERLAPPED w;
    w.hEvent = writeEvent;
    DWORD n = 0;
    // An overlapped call may return false with ERROR_IO_PENDING, which means it has started and
    // will signal the event later. Only another error ends the trip.
    if (!WriteFile(file, out.data(), 64, nullptr, &w) &&
        win::GetLastError() != win::ERROR_IO_PENDING)
        return false;
    win::WaitForSingleObject(writeEvent, 1000);
    // The byte count of the write lands in n but is not compared. n is filled again by the read,
    // where it has to be 64.
    if (!GetOverlappedResult(file, &w, &n, TRUE))
        return false;
    OVERLAPPED r;
    r.hEvent = readEvent;
    if (!ReadFile(file, in.data(), 64, nullptr, &r) && win::GetLastError() != win::ERROR_IO_PENDING)
        return false;
    win::WaitForSingleObject(readEvent, 1000);
    // A short report fails the trip just as an error does.
    return GetOverlappedResult(file, &r, &n, TRUE) && n == 64;
}

// Serves a path whose backend is already installed. The handle is opened for overlapped use
// because RoundTrip passes an OVERLAPPED to each call.
void RunRoundTrips(benchmark::State& state, const std::u16string& path) {
    HANDLE file = CreateFileW(path.c_str(), win::GENERIC_READ | win::GENERIC_WRITE,
                              win::FILE_SHARE_READ | win::FILE_SHARE_WRITE, nullptr,
                              win::OPEN_EXISTING, win::FILE_FLAG_OVERLAPPED, nullptr);
    if (file == win::INVALID_HANDLE_VALUE) {
        state.SkipWithError("open failed");
        return;
    }
    // Auto-reset and unsignalled at first: a successful wait consumes the signal, so the same two
    // events serve each trip without a reset.
    HANDLE writeEvent = win::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE readEvent = win::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::vector<BYTE> out(64, 0), in(64, 0);
    out[0] = sim::kVendorCommandReportId;
    for (auto _ : state) {
        // A sequence number that tells this trip's echo from the one before. It starts at 1, which
        // differs from the zeroed input buffer, and wraps from 255 to 0.
        ++out[1];
        if (!RoundTrip(file, writeEvent, readEvent, out, in) || in[1] != out[1]) {
            state.SkipWithError("round trip failed");
            break;
        }
    }
    for (HANDLE h : {file, writeEvent, readEvent})
        win::CloseHandle(h);
}

void BM_SimulatedRoundTrip(benchmark::State& state) {
    auto backend = std::make_shared<sim::SimBackend>();
    // CreateFileW is given only a path, so the backend is installed before the open and stays so
    // until RunRoundTrips has closed its handles.
    ScopedBackends installed{BackendList{backend}};
    auto echo = std::make_shared<sim::EchoDevice>();
    backend->Plug(echo);
    RunRoundTrips(state, backend->PathsOf(*echo).at(0));
}
BENCHMARK(BM_SimulatedRoundTrip)->Repetitions(5)->DisplayAggregatesOnly(true);

// A fake sysfs entry for one hidraw node with the vendor command collection.
std::string MakeFakeSysfs() {
    namespace fs = std::filesystem;
    // mkdtemp overwrites the six X characters in place, so root holds the real folder name
    // afterwards. An empty string is returned if that fails.
    std::string root = (fs::temp_directory_path() / "velmo-bench-XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr)
        return {};
    const fs::path hidDevice = fs::path(root) / "devices" / "usb1" / "1-1:1.1" / "hid.1";
    // The folders come first because ofstream creates a file but not its parent folders.
    fs::create_directories(hidDevice);
    std::ofstream(hidDevice / "uevent") << "HID_ID=0003:00003938:00001168\n";
    std::ofstream(hidDevice / "report_descriptor", std::ios::binary)
        .write(reinterpret_cast<const char*>(sim::kVendorCommandDescriptor.data()),
               sim::kVendorCommandDescriptor.size());
    const fs::path node = fs::path(root) / "class" / "hidraw" / "hidraw0";
    fs::create_directories(node);
    // As in sysfs, the class entry leads to the HID device through a link named device, where
    // uevent and report_descriptor lie.
    fs::create_symlink(hidDevice, node / "device");
    return root;
}

void BM_HidrawSocketpairRoundTrip(benchmark::State& state) {
    const std::string root = MakeFakeSysfs();
    int peer = -1;
    auto backend =
        std::make_shared<hidraw::HidrawBackend>(root, "/dev", [&](const std::string&, int) {
            int fds[2];
            if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0)
                return -1;
            peer = fds[1];
            return fds[0];
        });
    ScopedBackends installed{BackendList{backend}};
    const auto paths = backend->EnumeratePaths();
    if (paths.empty()) {
        state.SkipWithError("no fake node");
        return;
    }
    // The device: sends back every report it gets, until its end of the pair is shut down.
    std::thread device;
    auto startDevice = [&] {
        device = std::thread([&] {
            std::vector<BYTE> buffer(4096);
            for (;;) {
                const ssize_t n = ::recv(peer, buffer.data(), buffer.size(), 0);
                // Zero means the pair was shut down and a negative value an error; both end the
                // thread.
                if (n <= 0)
                    return;
                if (::send(peer, buffer.data(), static_cast<size_t>(n), 0) != n)
                    return;
            }
        });
    };
    HANDLE file = CreateFileW(paths[0].c_str(), win::GENERIC_READ | win::GENERIC_WRITE,
                              win::FILE_SHARE_READ | win::FILE_SHARE_WRITE, nullptr,
                              win::OPEN_EXISTING, win::FILE_FLAG_OVERLAPPED, nullptr);
    if (file == win::INVALID_HANDLE_VALUE) {
        state.SkipWithError("open failed");
        return;
    }
    // The thread reads peer, which the opener sets, so it starts only after the open has
    // succeeded.
    startDevice();
    HANDLE writeEvent = win::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE readEvent = win::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::vector<BYTE> out(64, 0), in(64, 0);
    out[0] = sim::kVendorCommandReportId;
    for (auto _ : state) {
        ++out[1];
        if (!RoundTrip(file, writeEvent, readEvent, out, in) || in[1] != out[1]) {
            state.SkipWithError("round trip failed");
            break;
        }
    }
    ::shutdown(peer, SHUT_RDWR);
    // The shutdown makes a blocked recv return 0, so the join can finish. peer is closed only
    // after it, while no thread uses the descriptor.
    device.join();
    for (HANDLE h : {file, writeEvent, readEvent})
        win::CloseHandle(h);
    ::close(peer);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_HidrawSocketpairRoundTrip)->Repetitions(5)->DisplayAggregatesOnly(true);

}  // namespace
