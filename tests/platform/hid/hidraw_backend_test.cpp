// The hidraw backend without hardware: a fake sysfs tree in a temporary folder, and a
// SOCK_SEQPACKET socketpair standing in for each opened device node.
#include "platform/hid/hidraw/hidraw_backend.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "descriptor_samples.h"
#include "hid_test_support.h"
#include "platform/hid/hidd.h"
#include "platform/hid/sim/sample_descriptors.h"
#include "platform/win/last_error.h"
#include "platform/win/temp_dir.h"

namespace hid {
namespace {

namespace fs = std::filesystem;

// Runs the hidraw backend against a made-up sysfs tree and an opener that returns one end of a
// socketpair. FakeSysfs writes the files from which the backend learns ids, descriptors and USB
// facts. OpenNode keeps the other end of each pair in peers, in the order of opening, so a test
// can act as the device through Send and Receive. Handles come from CreateFileW through the
// installed backend, and reads and writes are overlapped. WriteFileText creates missing parent
// folders, so files can be laid out in any order.
void WriteFileText(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The texts land in sysfs files as they are, apart from added line ends and padding, so they must
// be written the way the kernel prints them.
struct FakeNode {
    std::string name;
    std::string hidId;  // "0003:00003938:00001168"
    std::vector<BYTE> descriptor;
    // USB facts; empty interface for a device off USB.
    std::string interfaceNumber;
    std::string interfaceCount;
    std::string bcdDevice;
};

// Lays out sysfs as the kernel does: class/hidraw/<node>/device links to the HID device, which
// sits in its USB interface folder, inside the USB device folder.
class FakeSysfs {
  public:
    explicit FakeSysfs(const std::string& root) : m_root(root) {}

    // The serial number gives each node its own USB device folder, so nodes never share attribute
    // files.
    void Add(const FakeNode& node, int serial) {
        const fs::path usbDevice = fs::path(m_root) / "devices" / ("usb" + std::to_string(serial));
        const fs::path usbInterface = usbDevice / "1-1:1.0";
        const fs::path hidDevice = usbInterface / ("hid." + std::to_string(serial));
        WriteFileText(hidDevice / "uevent",
                      "DRIVER=hid-generic\nHID_ID=" + node.hidId + "\nHID_NAME=x\n");
        WriteFileText(hidDevice / "report_descriptor",
                      std::string(node.descriptor.begin(), node.descriptor.end()));
        // Off USB these files do not exist at all, and the backend has to manage without them.
        if (!node.interfaceNumber.empty()) {
            WriteFileText(usbInterface / "bInterfaceNumber", node.interfaceNumber + "\n");
            // The kernel pads this number with a space, so the reader has to accept one in front.
            WriteFileText(usbDevice / "bNumInterfaces", " " + node.interfaceCount + "\n");
            WriteFileText(usbDevice / "bcdDevice", node.bcdDevice + "\n");
        }
        const fs::path link = fs::path(m_root) / "class" / "hidraw" / node.name;
        // The folder must exist before the link can be created in it.
        fs::create_directories(link);
        fs::create_symlink(hidDevice, link / "device");
    }

  private:
    std::string m_root;
};

// Two descriptors in a row give one node two top-level collections, which show up as col01 and
// col02.
std::vector<BYTE> VendorAndConsumer() {
    std::vector<BYTE> d(sim::kVendorCommandDescriptor.begin(), sim::kVendorCommandDescriptor.end());
    d.insert(d.end(), sim::kConsumerEventDescriptor.begin(), sim::kConsumerEventDescriptor.end());
    return d;
}

class HidrawBackendTest : public win::testing_support::ManualClockTest {
  protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        // A local object is enough, since the tree it writes lives on in the temporary folder.
        FakeSysfs sysfs(temp.path());
        // The four nodes cover a composite USB device with two collections, a plain keyboard, a
        // descriptor that does not parse, and a device without USB files.
        sysfs.Add({"hidraw3", "0003:00003938:00001168", VendorAndConsumer(), "01", "2", "0102"}, 1);
        sysfs.Add({"hidraw5", "0003:0000450C:00006666",
                   std::vector<BYTE>(testing::kBootKeyboard.begin(), testing::kBootKeyboard.end()),
                   "00", "1", "0200"},
                  2);
        sysfs.Add({"hidraw7", "0003:00003938:00001111", {0xC0}, "00", "1", "0100"}, 3);
        sysfs.Add({"hidraw10", "0005:00000C76:00001630",
                   std::vector<BYTE>(sim::kConsumerEventDescriptor.begin(),
                                     sim::kConsumerEventDescriptor.end()),
                   "", "", ""},
                  4);
    }

    // Closes only the test's ends; the other ends were handed to the backend.
    void TearDown() override {
        for (int fd : peers)
            ::close(fd);
    }

    // Each open gets a fresh socketpair; the test keeps the other end.
    int OpenNode(const std::string& path, int) {
        std::lock_guard lock(mutex);
        // Recorded before the refusal below, so failed attempts show up in the list too.
        openedPaths.push_back(path);
        // A non-zero value makes the open fail with that errno, as the system call would.
        if (refuse != 0) {
            errno = refuse;
            return -1;
        }
        int fds[2];
        // SOCK_SEQPACKET keeps message boundaries, so one send arrives as one whole report, like a
        // read from a hidraw node.
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0)
            return -1;
        peers.push_back(fds[1]);
        return fds[0];
    }

    // Widens byte by byte, which is right only for ASCII ids and instances.
    std::u16string PathFor(const char* hardwareId, const char* instance) {
        const std::string text = std::string("\\\\?\\hid#") + hardwareId + "#" + instance +
                                 "#{4d1e55b2-f16f-11cf-88cb-001111000030}";
        return std::u16string(text.begin(), text.end());
    }

    HANDLE Open(const std::u16string& path, DWORD access = win::GENERIC_READ | win::GENERIC_WRITE) {
        return CreateFileW(path.c_str(), access, win::FILE_SHARE_READ | win::FILE_SHARE_WRITE,
                           nullptr, win::OPEN_EXISTING, win::FILE_FLAG_OVERLAPPED, nullptr);
    }

    // What the device received: one message, waited for in real time with a bound.
    std::vector<BYTE> Receive(int peer) {
        // Five seconds at most; a timeout gives an empty result, so a lost write fails the
        // comparison instead of hanging the test.
        pollfd p{peer, POLLIN, 0};
        if (::poll(&p, 1, 5000) != 1)
            return {};
        std::vector<BYTE> data(4096);
        const ssize_t n = ::recv(peer, data.data(), data.size(), 0);
        // Both an error (-1) and a closed peer (0) become an empty vector.
        data.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return data;
    }

    void Send(int peer, const std::vector<BYTE>& report) {
        ASSERT_EQ(::send(peer, report.data(), report.size(), 0),
                  static_cast<ssize_t>(report.size()));
    }

    // Waits for one overlapped read to finish (the I/O thread runs in real time).
    std::vector<BYTE> ReadOne(HANDLE file, DWORD* error, DWORD length = 64) {
        // The filler makes bytes that the read claims but did not write stand out from real zeros.
        std::vector<BYTE> buffer(length, 0xEE);
        OVERLAPPED ov;
        DWORD n = 0;
        *error = 0;
        BOOL ok = ReadFile(file, buffer.data(), length, &n, &ov);
        // A pending read is waited for here, because the buffer and the OVERLAPPED are locals that
        // must outlive it.
        if (!ok && win::GetLastError() == win::ERROR_IO_PENDING)
            ok = GetOverlappedResult(file, &ov, &n, TRUE);
        if (!ok)
            *error = win::GetLastError();
        // Cut to the bytes read; on failure it is empty and the error is set.
        buffer.resize(ok ? n : 0);
        return buffer;
    }

    win::testing_support::TempDir temp;
    std::mutex mutex;
    std::vector<int> peers;
    std::vector<std::string> openedPaths;
    int refuse = 0;
    // Declared after the folder, the mutex and the lists because the opener uses them through
    // this. Members are destroyed in reverse order, so the backend list is uninstalled first and
    // the state behind the opener goes last.
    std::shared_ptr<hidraw::HidrawBackend> backend = std::make_shared<hidraw::HidrawBackend>(
        temp.path(), "/dev/fake",
        [this](const std::string& path, int flags) { return OpenNode(path, flags); });
    ScopedBackends installed{BackendList{backend}};
};

TEST_F(HidrawBackendTest, EnumerationFollowsThePathRules) {
    const auto paths = backend->EnumeratePaths();
    std::vector<std::string> narrow;
    for (const auto& p : paths)
        narrow.emplace_back(p.begin(), p.end());
    const std::string suffix = "#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    // Nodes come in numeric order, hidraw10 after hidraw5, where sorting by text would put it
    // first. "&mi" appears only for the device with two interfaces, "&col" only where there are
    // several collections, and hidraw7 is absent because its descriptor does not parse.
    EXPECT_EQ(narrow, (std::vector<std::string>{
                          "\\\\?\\hid#vid_3938&pid_1168&mi_01&col01#hidraw3" + suffix,
                          "\\\\?\\hid#vid_3938&pid_1168&mi_01&col02#hidraw3" + suffix,
                          "\\\\?\\hid#vid_450c&pid_6666#hidraw5" + suffix,
                          "\\\\?\\hid#vid_0c76&pid_1630#hidraw10" + suffix,
                      }));
}

TEST_F(HidrawBackendTest, ProbeAndAttributesNeedNoDeviceNode) {
    // Access 0 asks for neither reading nor writing, so the open can succeed without the opener
    // being called.
    HANDLE probe = Open(PathFor("vid_3938&pid_1168&mi_01&col02", "hidraw3"), 0);
    ASSERT_NE(probe, win::INVALID_HANDLE_VALUE);
    HIDD_ATTRIBUTES attributes;
    ASSERT_TRUE(HidD_GetAttributes(probe, &attributes));
    EXPECT_EQ(attributes.VendorID, 0x3938);
    // bcdDevice is read as hex: "0102" becomes 0x0102.
    EXPECT_EQ(attributes.VersionNumber, 0x0102);
    EXPECT_TRUE(openedPaths.empty());
    win::CloseHandle(probe);
}

TEST_F(HidrawBackendTest, PathsThatNameNoInterfaceAreNotFound) {
    for (const auto& path : {
             PathFor("vid_3938&pid_1168&mi_01&col03", "hidraw3"),  // no third collection
             PathFor("vid_3938&pid_1168&mi_01", "hidraw3"),        // "&col" missing
             PathFor("vid_3938&pid_1169&mi_01&col01", "hidraw3"),  // another device now
             PathFor("vid_450c&pid_6666&mi_00", "hidraw5"),        // not composite
             PathFor("vid_450c&pid_6666", "hidraw5.."),            // not a node name
             PathFor("vid_3938&pid_1111", "hidraw7"),              // descriptor does not parse
         }) {
        EXPECT_EQ(Open(path), win::INVALID_HANDLE_VALUE) << std::string(path.begin(), path.end());
        EXPECT_EQ(win::GetLastError(), win::ERROR_FILE_NOT_FOUND);
    }
    // The paths were refused from the sysfs facts alone, before any node was opened.
    EXPECT_TRUE(openedPaths.empty());
}

TEST_F(HidrawBackendTest, RefusedNodeIsAccessDenied) {
    refuse = EACCES;
    EXPECT_EQ(Open(PathFor("vid_450c&pid_6666", "hidraw5")), win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
    // The node name is appended to the device folder given to the backend, and the open was tried
    // once.
    EXPECT_EQ(openedPaths, std::vector<std::string>{"/dev/fake/hidraw5"});
}

TEST_F(HidrawBackendTest, EachHandleReadsOnlyItsCollectionsReports) {
    HANDLE command = Open(PathFor("vid_3938&pid_1168&mi_01&col01", "hidraw3"));
    HANDLE events = Open(PathFor("vid_3938&pid_1168&mi_01&col02", "hidraw3"));
    ASSERT_NE(command, win::INVALID_HANDLE_VALUE);
    ASSERT_NE(events, win::INVALID_HANDLE_VALUE);
    // Each handle opened the node for itself: peers[0] belongs to command and peers[1] to events.
    ASSERT_EQ(peers.size(), 2u);
    // Both descriptors see every report of the node, as hidraw file descriptors do.
    for (int peer : peers) {
        Send(peer, {3, 0x01, 0x04});
        Send(peer, testing::CommandReport(0x77));
    }
    DWORD error = 0;
    // The report with id 3 was queued first, so the command handle must skip it to return the one
    // with id 4.
    auto reply = ReadOne(command, &error);
    ASSERT_EQ(reply.size(), 64u) << error;
    EXPECT_EQ(reply[0], 4);
    EXPECT_EQ(reply[1], 0x77);
    auto event = ReadOne(events, &error, 64);
    // The read ends with the report's own three bytes, although the buffer has room for 64.
    ASSERT_EQ(event.size(), 3u) << error;
    EXPECT_EQ(event, (std::vector<BYTE>{3, 0x01, 0x04}));
    win::CloseHandle(command);
    win::CloseHandle(events);
}

TEST_F(HidrawBackendTest, WritesPutTheReportIdFirst) {
    HANDLE command = Open(PathFor("vid_3938&pid_1168&mi_01&col01", "hidraw3"));
    ASSERT_NE(command, win::INVALID_HANDLE_VALUE);
    const auto report = testing::CommandReport(0x03, 0x10);
    OVERLAPPED ov;
    DWORD n = 0;
    BOOL ok = WriteFile(command, report.data(), 64, &n, &ov);
    // The write may finish at once or stay pending; both ways lead to the same checks.
    if (!ok && win::GetLastError() == win::ERROR_IO_PENDING)
        ok = GetOverlappedResult(command, &ov, &n, TRUE);
    ASSERT_TRUE(ok);
    EXPECT_EQ(n, 64u);
    EXPECT_EQ(Receive(peers.at(0)), report);
    win::CloseHandle(command);
}

TEST_F(HidrawBackendTest, UnnumberedReportsGetAZeroIdByte) {
    HANDLE keyboard = Open(PathFor("vid_450c&pid_6666", "hidraw5"));
    ASSERT_NE(keyboard, win::INVALID_HANDLE_VALUE);
    // As on a real node, a device without report ids sends only its eight data bytes.
    Send(peers.at(0), {0x02, 0x00, 0x04, 0, 0, 0, 0, 0});
    DWORD error = 0;
    // The reader gets nine bytes, with a zero put in front, which matches the input report length
    // in the keyboard's capabilities.
    EXPECT_EQ(ReadOne(keyboard, &error, 9),
              (std::vector<BYTE>{0x00, 0x02, 0x00, 0x04, 0, 0, 0, 0, 0}));
    const std::vector<BYTE> leds = {0x00, 0x01};
    OVERLAPPED ov;
    DWORD n = 0;
    BOOL ok = WriteFile(keyboard, leds.data(), 2, &n, &ov);
    if (!ok && win::GetLastError() == win::ERROR_IO_PENDING)
        ok = GetOverlappedResult(keyboard, &ov, &n, TRUE);
    ASSERT_TRUE(ok);
    // The kernel drops the zero id byte of unnumbered reports.
    EXPECT_EQ(Receive(peers.at(0)), leds);
    win::CloseHandle(keyboard);
}

TEST_F(HidrawBackendTest, HangupEndsPendingReadsAsDeviceGone) {
    HANDLE command = Open(PathFor("vid_3938&pid_1168&mi_01&col01", "hidraw3"));
    ASSERT_NE(command, win::INVALID_HANDLE_VALUE);
    std::vector<BYTE> buffer(64, 0);
    OVERLAPPED ov;
    // Nothing has been sent, so the read must stay pending for the hangup to end it.
    ASSERT_FALSE(ReadFile(command, buffer.data(), 64, nullptr, &ov));
    ::close(peers.at(0));
    // Emptied so that TearDown does not close the same descriptor number again, which might belong
    // to something else by then.
    peers.clear();
    DWORD n = 0;
    // Waits until the hangup has been noticed and the read has ended with an error.
    EXPECT_FALSE(GetOverlappedResult(command, &ov, &n, TRUE));
    EXPECT_EQ(win::GetLastError(), win::ERROR_DEVICE_NOT_CONNECTED);
    win::CloseHandle(command);
}

}  // namespace
}  // namespace hid
