// The surface over simulated devices: enumeration, hot plug, per-handle buffering, overlapped
// reads and writes, cancellation, sharing and the presence probe.
#include <gtest/gtest.h>

#include <array>
#include <atomic>

#include "hid_test_support.h"
#include "platform/hid/hid_file.h"
#include "platform/hid/hidd.h"
#include "platform/hid/hidp.h"
#include "platform/win/last_error.h"
#include "platform/win/sync.h"
#include "platform/win/thread.h"
#include "support/param_name.h"

namespace hid {
namespace {

using testing::CommandReport;
using win::CloseHandle;

// Drives the Windows-style file and HID calls against a simulated device with two collections, one
// for 64-byte commands and one for 3-byte events. The device echoes a written command as an input
// report, which goes to the buffer of each handle open on that collection or completes a read
// already waiting there. Reads that find nothing stay pending until a report, a cancel, a close or
// an unplug ends them, each with its own outcome. An OVERLAPPED and its buffer must therefore
// outlive the operation.
class SimBackendTest : public testing::SimHidTest {
  protected:
    // The outcome of one read. The 0xEE fill makes bytes that the read did not write easy to tell
    // from zero padding.
    struct Read {
        BOOL result = FALSE;
        DWORD error = 0;
        DWORD bytes = 0;
        std::vector<BYTE> data = std::vector<BYTE>(64, 0xEE);
    };

    // One overlapped read that must complete at once from the handle's buffer.
    Read ReadNow(HANDLE file) {
        Read r;
        OVERLAPPED ov;
        r.result = ReadFile(file, r.data.data(), 64, &r.bytes, &ov);
        r.error = r.result ? 0 : win::GetLastError();
        if (!r.result && r.error == win::ERROR_IO_PENDING) {
            // Nothing was buffered. The read has to end before this function returns because ov is
            // a local, so it is cancelled and waited for. ERROR_OPERATION_ABORTED is therefore how
            // the tests recognise an empty buffer.
            CancelIo(file);
            if (!GetOverlappedResult(file, &ov, &r.bytes, TRUE))
                r.error = win::GetLastError();
        }
        return r;
    }

    // Fit only for writes that end inside the call, since ov and n are gone on return. A write
    // left pending would come back as FALSE.
    BOOL Write(HANDLE file, const std::vector<BYTE>& report) {
        OVERLAPPED ov;
        DWORD n = 0;
        return WriteFile(file, report.data(), static_cast<DWORD>(report.size()), &n, &ov);
    }
};

TEST_F(SimBackendTest, OnePathPerCollectionWithInterfaceAndCollectionNumbers) {
    const auto paths = backend->EnumeratePaths();
    ASSERT_EQ(paths.size(), 2u);
    // Both collections belong to interface mi_01 and differ only in the col number, which starts
    // at 1 while the indexes used by Open start at 0.
    EXPECT_NE(paths[0].find(u"vid_3938&pid_1168&mi_01&col01#"), std::u16string::npos);
    EXPECT_NE(paths[1].find(u"vid_3938&pid_1168&mi_01&col02#"), std::u16string::npos);
}

TEST_F(SimBackendTest, OpenGivesAttributesAndCollectionCaps) {
    HANDLE file = Open(0);
    ASSERT_NE(file, win::INVALID_HANDLE_VALUE);
    HIDD_ATTRIBUTES attributes;
    ASSERT_TRUE(HidD_GetAttributes(file, &attributes));
    EXPECT_EQ(attributes.VendorID, 0x3938);
    EXPECT_EQ(attributes.ProductID, 0x1168);
    EXPECT_EQ(attributes.VersionNumber, 0x0102);
    PHIDP_PREPARSED_DATA pp = nullptr;
    // The preparsed data has a release call of its own; closing the file handle is not a
    // substitute for it.
    ASSERT_TRUE(HidD_GetPreparsedData(file, &pp));
    HIDP_CAPS caps;
    ASSERT_EQ(HidP_GetCaps(pp, &caps), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(caps.UsagePage, 0xFF1C);
    EXPECT_EQ(caps.Usage, 0x92);
    EXPECT_EQ(caps.InputReportByteLength, 64);
    EXPECT_TRUE(HidD_FreePreparsedData(pp));
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(SimBackendTest, EveryHandleOfTheCollectionGetsEveryReportInOrder) {
    HANDLE a = Open(0);
    HANDLE b = Open(0);
    HANDLE events = Open(1);
    // Two commands are written through one handle before anything is read. Each handle on the
    // collection then holds both echoes, and reading from one takes nothing away from the other.
    ASSERT_TRUE(Write(a, CommandReport(0x11)));
    ASSERT_TRUE(Write(a, CommandReport(0x22)));
    for (HANDLE h : {a, b}) {
        EXPECT_EQ(ReadNow(h).data[1], 0x11);  // the stale reply first
        EXPECT_EQ(ReadNow(h).data[1], 0x22);
        EXPECT_EQ(ReadNow(h).error, win::ERROR_OPERATION_ABORTED);  // nothing left
    }
    // Command echoes do not reach the handle of the other collection.
    EXPECT_EQ(ReadNow(events).error, win::ERROR_OPERATION_ABORTED);
    // The code arrives low byte first behind report id 3: 0x401 becomes 3, 0x01, 0x04.
    echo->SendEventCode(0x401);
    Read event = ReadNow(events);
    ASSERT_TRUE(event.result);
    EXPECT_EQ(event.bytes, 3u);
    EXPECT_EQ(event.data[0], 3);
    EXPECT_EQ(event.data[1], 0x01);
    EXPECT_EQ(event.data[2], 0x04);
    for (HANDLE h : {a, b, events})
        CloseHandle(h);
}

TEST_F(SimBackendTest, ReportsWithIdsOfAnotherCollectionAreDropped) {
    HANDLE file = Open(0);
    // Id 3 belongs to the event collection, so a report carrying it is not delivered when it is
    // queued on the command collection.
    const std::array<BYTE, 3> foreign = {3, 0x01, 0x04};
    echo->QueueInputReport(sim::EchoDevice::kCommandCollection, foreign);
    EXPECT_EQ(ReadNow(file).error, win::ERROR_OPERATION_ABORTED);
    CloseHandle(file);
}

TEST_F(SimBackendTest, ShortReportsArePaddedBothWays) {
    HANDLE file = Open(0);
    // Two bytes are accepted where the report has 64, and the rest is filled with zeros.
    const std::vector<BYTE> shortWrite = {4, 0x09};
    ASSERT_TRUE(Write(file, shortWrite));
    Read r = ReadNow(file);
    ASSERT_TRUE(r.result);
    EXPECT_EQ(r.bytes, 64u);
    EXPECT_EQ(r.data[1], 0x09);
    // A zero here, not the 0xEE the buffer was filled with, shows that the padding was really
    // written to the reader.
    EXPECT_EQ(r.data[63], 0x00);
    CloseHandle(file);
}

TEST_F(SimBackendTest, PendingReadCompletesWhenAReportArrives) {
    HANDLE reader = Open(0);
    HANDLE writer = Open(0);
    // An auto-reset event: a successful wait consumes its signal.
    HANDLE event = win::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::vector<BYTE> buffer(64, 0);
    OVERLAPPED ov;
    ov.hEvent = event;
    DWORD n = 99;
    EXPECT_FALSE(ReadFile(reader, buffer.data(), 64, &n, &ov));
    EXPECT_EQ(win::GetLastError(), win::ERROR_IO_PENDING);
    EXPECT_FALSE(HasOverlappedIoCompleted(&ov));
    // Without waiting, a pending operation is reported as incomplete and stays pending.
    EXPECT_FALSE(GetOverlappedResult(reader, &ov, &n, FALSE));
    EXPECT_EQ(win::GetLastError(), win::ERROR_IO_INCOMPLETE);
    EXPECT_EQ(win::WaitForSingleObject(event, 0), win::WAIT_TIMEOUT);

    ASSERT_TRUE(Write(writer, CommandReport(0x5A)));
    EXPECT_EQ(win::WaitForSingleObject(event, 0), win::WAIT_OBJECT_0);
    // The wait above has already used up the event's signal, so this call must take the result
    // from the finished operation. Waiting for the event again would block for ever.
    ASSERT_TRUE(GetOverlappedResult(reader, &ov, &n, TRUE));
    EXPECT_EQ(n, 64u);
    EXPECT_EQ(buffer[1], 0x5A);
    for (HANDLE h : {reader, writer, event})
        CloseHandle(h);
}

// An operation that ends inside the call still leaves its outcome and its event set, and each new
// call resets the event first.
TEST_F(SimBackendTest, OperationsEndingInsideTheCallSetTheirEvent) {
    HANDLE file = Open(0);
    // Manual reset, so the waits below leave it set. That is what lets the later timeout prove
    // that ReadFile itself reset the event.
    HANDLE event = win::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<BYTE> buffer(64, 0);
    const std::vector<BYTE> report = CommandReport(0x6C);
    OVERLAPPED ov;
    ov.hEvent = event;
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(file, report.data(), 64, &n, &ov));
    EXPECT_EQ(n, 64u);
    EXPECT_EQ(win::WaitForSingleObject(event, 0), win::WAIT_OBJECT_0);
    EXPECT_TRUE(HasOverlappedIoCompleted(&ov));

    ASSERT_TRUE(ReadFile(file, buffer.data(), 64, &n, &ov));
    EXPECT_EQ(n, 64u);
    EXPECT_EQ(buffer[1], 0x6C);
    EXPECT_EQ(win::WaitForSingleObject(event, 0), win::WAIT_OBJECT_0);
    n = 0;
    // The outcome can be fetched again even though ReadFile already returned it.
    EXPECT_TRUE(GetOverlappedResult(file, &ov, &n, FALSE));
    EXPECT_EQ(n, 64u);

    // Nothing is buffered now: the read stays pending with its event reset.
    EXPECT_FALSE(ReadFile(file, buffer.data(), 64, &n, &ov));
    EXPECT_EQ(win::GetLastError(), win::ERROR_IO_PENDING);
    EXPECT_EQ(win::WaitForSingleObject(event, 0), win::WAIT_TIMEOUT);
    // A cancel is also a completion: it sets the event, and the result then says aborted.
    CancelIo(file);
    EXPECT_EQ(win::WaitForSingleObject(event, 0), win::WAIT_OBJECT_0);
    EXPECT_FALSE(GetOverlappedResult(file, &ov, &n, TRUE));
    EXPECT_EQ(win::GetLastError(), win::ERROR_OPERATION_ABORTED);
    for (HANDLE h : {file, event})
        CloseHandle(h);
}

TEST_F(SimBackendTest, CancelledReadNeverTouchesItsBufferAgain) {
    HANDLE file = Open(0);
    std::vector<BYTE> buffer(64, 0xEE);
    OVERLAPPED ov;
    // The byte count may be null for an overlapped read, as GetOverlappedResult delivers it later.
    ASSERT_FALSE(ReadFile(file, buffer.data(), 64, nullptr, &ov));
    ASSERT_TRUE(CancelIo(file));
    DWORD n = 7;
    EXPECT_FALSE(GetOverlappedResult(file, &ov, &n, TRUE));
    EXPECT_EQ(win::GetLastError(), win::ERROR_OPERATION_ABORTED);
    // Starting from 7, the zero shows that the count is written even when the operation failed.
    EXPECT_EQ(n, 0u);
    // This report arrives after the cancel. If the old read were still registered, its bytes would
    // land in a buffer that the caller may have freed by now.
    ASSERT_TRUE(Write(file, CommandReport(0x33)));
    EXPECT_EQ(buffer, std::vector<BYTE>(64, 0xEE));
    // The report waits for the next read instead.
    EXPECT_EQ(ReadNow(file).data[1], 0x33);
    CloseHandle(file);
}

TEST_F(SimBackendTest, ClosingTheHandleEndsAWaitForItsOperation) {
    HANDLE file = Open(0);
    std::vector<BYTE> buffer(64, 0);
    OVERLAPPED ov;
    ASSERT_FALSE(ReadFile(file, buffer.data(), 64, nullptr, &ov));
    std::atomic<DWORD> error{0};
    HANDLE waiter = win::CreateThread([&] {
        DWORD n = 0;
        if (!GetOverlappedResult(file, &ov, &n, TRUE))
            error = win::GetLastError();
        return 0u;
    });
    // The waiter must be inside GetOverlappedResult before the handle closes; otherwise the close
    // could come first and the test would not cover a wait in progress.
    ASSERT_TRUE(win::testing_support::WaitUntilBlocked(1));
    CloseHandle(file);
    // The thread works on locals of this test by reference, so it has to finish before they go out
    // of scope.
    EXPECT_EQ(win::WaitForSingleObject(waiter, win::INFINITE), win::WAIT_OBJECT_0);
    EXPECT_EQ(error.load(), win::ERROR_OPERATION_ABORTED);
    CloseHandle(waiter);
}

TEST_F(SimBackendTest, InputBufferKeepsTheNewestReports) {
    HANDLE file = Open(0);
    // Writes one report more than the buffer holds, numbered from 0. With room for 32, for
    // example, reports 0 to 32 are sent, report 0 is pushed out, and the first read gives 1.
    for (int i = 0; i < static_cast<int>(kInputBufferCount) + 1; ++i)
        ASSERT_TRUE(Write(file, CommandReport(static_cast<BYTE>(i))));
    EXPECT_EQ(ReadNow(file).data[1], 1);
    CloseHandle(file);
}

// One write that must fail. The access is that of the handle, while refuse makes the device itself
// reject the write.
struct WriteCase {
    const char* name;
    std::vector<BYTE> report;
    DWORD access;
    bool refuse;
    DWORD error;
};

class SimWriteErrorTest : public testing::SimHidTest,
                          public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SimWriteErrorTest, FailsWithItsError) {
    const WriteCase& c = GetParam();
    HANDLE file = Open(0, c.access);
    ASSERT_NE(file, win::INVALID_HANDLE_VALUE);
    // Set only after the open, so that the open succeeds and the write is the step that fails.
    echo->SetRefuseWrites(c.refuse);
    OVERLAPPED ov;
    // A nonzero start shows that the failing call sets the count to 0.
    DWORD n = 5;
    EXPECT_FALSE(WriteFile(file, c.report.data(), static_cast<DWORD>(c.report.size()), &n, &ov));
    EXPECT_EQ(win::GetLastError(), c.error);
    EXPECT_EQ(n, 0u);
    CloseHandle(file);
}

constexpr DWORD kReadWrite = win::GENERIC_READ | win::GENERIC_WRITE;

// The command collection knows only id 4 and takes 64 bytes, so id 5 and a length of 65 are each
// just outside what is accepted. The report {4, 1} is valid by itself; in the last two cases the
// handle's access or the device is the reason for the failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimWriteErrorTest,
    ::testing::Values(
        WriteCase{"UnknownReportId", {5, 1}, kReadWrite, false, win::ERROR_INVALID_PARAMETER},
        WriteCase{"LongerThanTheReport", std::vector<BYTE>(65, 4), kReadWrite, false,
                  ERROR_INVALID_USER_BUFFER},
        WriteCase{"Empty", {}, kReadWrite, false, ERROR_INVALID_USER_BUFFER},
        WriteCase{"ReadOnlyHandle", {4, 1}, win::GENERIC_READ, false, win::ERROR_ACCESS_DENIED},
        WriteCase{"DeviceRefuses", {4, 1}, kReadWrite, true, win::ERROR_GEN_FAILURE}),
    test_support::ParamName());

TEST_F(SimBackendTest, UnplugFailsOpenHandlesAndReplugComesBackUnderTheSamePath) {
    HANDLE file = Open(0);
    const std::u16string path = PathOf(0);
    std::vector<BYTE> buffer(64, 0);
    OVERLAPPED ov;
    // This read is left pending so that the unplug has something to end.
    ASSERT_FALSE(ReadFile(file, buffer.data(), 64, nullptr, &ov));

    backend->Unplug(echo);
    DWORD n = 0;
    EXPECT_FALSE(GetOverlappedResult(file, &ov, &n, TRUE));
    // The loss of the device has its own error, so a caller can tell it from a cancelled read,
    // which gives ERROR_OPERATION_ABORTED.
    EXPECT_EQ(win::GetLastError(), win::ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_TRUE(backend->EnumeratePaths().empty());
    // Even an open that asks for no access fails once the device is gone, and the error says that
    // the path does not exist.
    EXPECT_EQ(CreateFileW(path.c_str(), 0, win::FILE_SHARE_READ | win::FILE_SHARE_WRITE, nullptr,
                          win::OPEN_EXISTING, 0, nullptr),
              win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::GetLastError(), win::ERROR_FILE_NOT_FOUND);

    // The same path makes the device findable again, but handles do not revive: whoever held one
    // has to close it and open anew.
    backend->Plug(echo);
    EXPECT_EQ(PathOf(0), path);
    EXPECT_EQ(ReadNow(file).error, win::ERROR_DEVICE_NOT_CONNECTED);  // the old handle stays dead
    HANDLE again = Open(0);
    ASSERT_NE(again, win::INVALID_HANDLE_VALUE);
    ASSERT_TRUE(Write(again, CommandReport(1)));
    EXPECT_TRUE(ReadNow(again).result);
    CloseHandle(again);
    CloseHandle(file);
}

TEST_F(SimBackendTest, ExclusiveHandleRefusesWritersButNotTheProbe) {
    // The owner shares reading only, so a second handle that wants to write conflicts with it.
    HANDLE owner = Open(0, kReadWrite, win::FILE_SHARE_READ);
    ASSERT_NE(owner, win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(0), win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::GetLastError(), ERROR_SHARING_VIOLATION);
    // The other collection is another interface.
    HANDLE events = Open(1);
    EXPECT_NE(events, win::INVALID_HANDLE_VALUE);
    // Asking for no access conflicts with no sharing mode, which is how presence can be checked
    // while another handle owns the device. Such a handle cannot read.
    HANDLE probe = Open(0, 0);
    ASSERT_NE(probe, win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(echo->OpenHandleCount(0), 1u);  // the probe did not connect
    std::vector<BYTE> buffer(64);
    DWORD n = 0;
    EXPECT_FALSE(ReadFile(probe, buffer.data(), 64, &n, nullptr));
    EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
    for (HANDLE h : {owner, events, probe})
        CloseHandle(h);
    // Closing the owner lifts its sharing limits, so an ordinary open works again.
    HANDLE next = Open(0);
    EXPECT_NE(next, win::INVALID_HANDLE_VALUE);
    CloseHandle(next);
}

TEST_F(SimBackendTest, SynchronousHandleReadsBlockUntilAReportArrives) {
    // Opened without the overlapped flag, so a read with a null OVERLAPPED returns only when it
    // has a result.
    HANDLE file =
        CreateFileW(PathOf(0).c_str(), kReadWrite, win::FILE_SHARE_READ | win::FILE_SHARE_WRITE,
                    nullptr, win::OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, win::INVALID_HANDLE_VALUE);
    std::vector<BYTE> buffer(64, 0);
    std::atomic<DWORD> got{0};
    HANDLE reader = win::CreateThread([&] {
        DWORD n = 0;
        if (ReadFile(file, buffer.data(), 64, &n, nullptr))
            got = n;
        return 0u;
    });
    // The report is queued only once the reader is blocked; a report buffered earlier would let
    // the read return at once and leave the blocking path untested.
    ASSERT_TRUE(win::testing_support::WaitUntilBlocked(1));
    echo->QueueInputReport(0, CommandReport(0x42));
    EXPECT_EQ(win::WaitForSingleObject(reader, win::INFINITE), win::WAIT_OBJECT_0);
    EXPECT_EQ(got.load(), 64u);
    EXPECT_EQ(buffer[1], 0x42);
    CloseHandle(reader);
    CloseHandle(file);
}

// Hidraw is the fallback for null and for text that is not recognised. The match is exact, so "SIM
// " fails on both its case and its trailing space.
TEST(BackendChoiceTest, FromText) {
    EXPECT_EQ(BackendChoiceFromText(nullptr), BackendChoice::kHidraw);
    EXPECT_EQ(BackendChoiceFromText("hidraw"), BackendChoice::kHidraw);
    EXPECT_EQ(BackendChoiceFromText("sim"), BackendChoice::kSimulated);
    EXPECT_EQ(BackendChoiceFromText("both"), BackendChoice::kBoth);
    EXPECT_EQ(BackendChoiceFromText("SIM "), BackendChoice::kHidraw);
}

}  // namespace
}  // namespace hid
