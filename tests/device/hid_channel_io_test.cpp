// Reads and writes on a record: round trips, time-outs on the manual clock, stops and closes
// while another thread is blocked.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "hid_channel_test_support.h"
#include "platform/win/sync.h"
#include "platform/win/thread.h"

namespace device {
namespace {

using hid::testing::CommandReport;
using win::INFINITE;

// Runs reads and writes on a record opened on the echo device's first collection, where a written
// report comes back as input. Read and Write take their lengths from the record's capabilities;
// StartRead puts a read on another thread, and Finished joins that thread before its result is
// judged. Tests first wait until the reader is blocked, and only then move the clock, set a stop
// event, unplug or close. The record is shared by both threads.
class HidChannelIoTest : public testing::HidChannelTest {
  protected:
    void SetUp() override {
        // The base set-up comes first because it initialises the record that OpenEcho then opens.
        HidChannelTest::SetUp();
        ASSERT_EQ(OpenEcho(0), 1);
    }

    int Write(BYTE first) {
        const auto report = CommandReport(first);
        DWORD n = 0;
        return HidChannelWrite(&record, report.data(), record.Caps.OutputReportByteLength, &n,
                               1000);
    }

    int Read(DWORD timeout, DWORD* n, HANDLE callerStop = nullptr) {
        // Reads into the record's own buffer, which exists only while the record is open; a close
        // frees it.
        return HidChannelRead(&record, record.Input.ReportBuffer, record.Caps.InputReportByteLength,
                              n, timeout, callerStop);
    }

    // Starts a read on another thread; its result and byte count land in the members.
    HANDLE StartRead(DWORD timeout, HANDLE callerStop = nullptr) {
        return win::CreateThread([this, timeout, callerStop] {
            // A value no read here produces, so a count of 0 afterwards was really written by the
            // call.
            DWORD n = 77;
            result = Read(timeout, &n, callerStop);
            count = n;
            return 0u;
        });
    }

    bool Finished(HANDLE thread) {
        // The handle is closed once the thread has ended, so a test can call this once per reader.
        return win::WaitForSingleObject(thread, INFINITE) == win::WAIT_OBJECT_0 &&
               win::CloseHandle(thread);
    }

    // Atomic because the test thread looks at the result while the reader may still be running; -1
    // means no result yet.
    std::atomic<int> result{-1};
    std::atomic<DWORD> count{77};
};

TEST_F(HidChannelIoTest, WriteThenReadTheEcho) {
    DWORD written = 0;
    const auto report = CommandReport(0x03, 0x42);
    ASSERT_EQ(HidChannelWrite(&record, report.data(), 64, &written, 1000), 1);
    EXPECT_EQ(written, 64u);
    DWORD n = 0;
    ASSERT_EQ(Read(1000, &n), 1);
    EXPECT_EQ(n, 64u);
    EXPECT_EQ(std::vector<BYTE>(record.Input.ReportBuffer, record.Input.ReportBuffer + 64), report);
}

TEST_F(HidChannelIoTest, TimedOutReadGivesZeroAndTheNextReadWorks) {
    HANDLE reader = StartRead(1000);
    // The reader has to be waiting before the clock moves. An advance made earlier would not count
    // towards its time-out, and the join would then wait for time that never passes.
    ASSERT_TRUE(win::testing_support::WaitUntilBlocked(1));
    clock->Advance(999);
    EXPECT_EQ(result.load(), -1);
    // 999 ms have passed, so this single step reaches the 1000 ms limit.
    clock->Advance(1);
    ASSERT_TRUE(Finished(reader));
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(count.load(), 0u);
    EXPECT_EQ(record.ReadPending, 0u);

    // A timed-out read must not leave a request behind that would swallow this echo; its value is
    // looked for at byte 1, after the report id.
    ASSERT_EQ(Write(0x5C), 1);
    DWORD n = 0;
    ASSERT_EQ(Read(1000, &n), 1);
    EXPECT_EQ(record.Input.ReportBuffer[1], 0x5C);
}

TEST_F(HidChannelIoTest, CloseEndsAnInfiniteReadBeforeItReturns) {
    HANDLE reader = StartRead(INFINITE);
    ASSERT_TRUE(win::testing_support::WaitUntilBlocked(1));
    EXPECT_EQ(HidChannelClose(&record), 1);
    // Close came back only once the read had left: nothing is pending and the buffers are gone.
    EXPECT_EQ(record.ReadPending, 0u);
    EXPECT_EQ(record.Input.ReportBuffer, nullptr);
    // The close waited for the read, not for the thread, so the join is still needed before the
    // result is looked at.
    ASSERT_TRUE(Finished(reader));
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(count.load(), 0u);
}

TEST_F(HidChannelIoTest, CallerStopEndsTheReadAndTheRecordStaysUsable) {
    // Manual reset and initially unset, so once set it stays set for whoever waits on it.
    HANDLE stop = win::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE reader = StartRead(INFINITE, stop);
    ASSERT_TRUE(win::testing_support::WaitUntilBlocked(1));
    win::SetEvent(stop);
    ASSERT_TRUE(Finished(reader));
    EXPECT_EQ(result.load(), 0);
    // The caller's event ends that one read and leaves the handle open, unlike a close.
    EXPECT_NE(record.File, nullptr);
    ASSERT_EQ(Write(0x01), 1);
    DWORD n = 0;
    // A time-out of 0 is enough because the echo is already queued when the write returns.
    EXPECT_EQ(Read(0, &n), 1);
    win::CloseHandle(stop);
}

TEST_F(HidChannelIoTest, UnplugEndsABlockedRead) {
    HANDLE reader = StartRead(INFINITE);
    ASSERT_TRUE(win::testing_support::WaitUntilBlocked(1));
    backend->Unplug(echo);
    ASSERT_TRUE(Finished(reader));
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(Write(0x01), 0);
}

TEST_F(HidChannelIoTest, ReadOrWriteOnAClosedRecordTouchesNothing) {
    ASSERT_EQ(HidChannelClose(&record), 1);
    std::vector<BYTE> buffer(64, 0xEE);
    // Preset to a nonzero value: a refused call must still clear the count, while the 0xEE bytes
    // show that the buffer is left alone.
    DWORD n = 9;
    EXPECT_EQ(HidChannelRead(&record, buffer.data(), 64, &n, 0), 0);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(buffer, std::vector<BYTE>(64, 0xEE));
    n = 9;
    EXPECT_EQ(HidChannelWrite(&record, buffer.data(), 64, &n, 0), 0);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(echo->writes(), 0u);
    EXPECT_EQ(record.ReadPending, 0u);
    EXPECT_EQ(record.WritePending, 0u);
}

TEST_F(HidChannelIoTest, StopSignalLeftBeforeAReopenDoesNotEndTheFirstRead) {
    // Leaves the record's stop event set by hand. The reopen has to clear it, or the read below
    // would end at once with 0.
    win::SetEvent(record.StopEvent);
    ASSERT_EQ(HidChannelReopen(&record), 1);
    ASSERT_EQ(Write(0x21), 1);
    DWORD n = 0;
    EXPECT_EQ(Read(0, &n), 1);
    EXPECT_EQ(n, 64u);
}

// Reads and writes keep starting on one thread while another closes and reopens the record: the
// handle is only ever read and written under the record's guard (a race checker run of this test
// stays clean), and every call either ran on an open handle or touched nothing.
TEST_F(HidChannelIoTest, ReadsAndWritesRacingCloseAndReopenStayClean) {
    std::atomic<bool> done{false};
    std::atomic<int> completed{0};
    HANDLE worker = win::CreateThread([&] {
        std::vector<BYTE> buffer(64, 0);
        const auto report = CommandReport(0x11);
        // Time-outs of 0 keep the worker from blocking, so it comes round to see the flag; calls
        // that meet a closed record give 0 and the loop goes on.
        while (!done) {
            DWORD n = 0;
            if (HidChannelWrite(&record, report.data(), 64, &n, 0) == 1)
                ++completed;
            n = 0;
            if (HidChannelRead(&record, buffer.data(), 64, &n, 0) == 1 && n == 64)
                ++completed;
        }
        return 0u;
    });
    for (int round = 0; round < 300; ++round) {
        // The record starts open and the rounds alternate, so each close finds an open handle and
        // gives 1. Round 299 is a close, which is why the record is reopened before the last
        // write.
        if (round % 2 == 0)
            EXPECT_EQ(HidChannelReopen(&record), 1);
        else
            EXPECT_EQ(HidChannelClose(&record), 1);
    }
    done = true;
    // The pending counters are settled only after the worker has ended.
    ASSERT_TRUE(Finished(worker));
    EXPECT_EQ(record.ReadPending, 0u);
    EXPECT_EQ(record.WritePending, 0u);
    ASSERT_EQ(HidChannelReopen(&record), 1);
    EXPECT_EQ(Write(0x22), 1);
}

TEST_F(HidChannelIoTest, FailedWriteGivesZero) {
    echo->SetRefuseWrites(true);
    const auto report = CommandReport(1);
    DWORD n = 5;
    EXPECT_EQ(HidChannelWrite(&record, report.data(), 64, &n, 1000), 0);
    EXPECT_EQ(n, 0u);
    // Opens the same path without write access, so the second failure comes from the record and
    // not from the device, which accepts writes again.
    ASSERT_EQ(HidChannelOpen(&record, PathOf(0).c_str(), TRUE, FALSE, TRUE, FALSE), 1);
    echo->SetRefuseWrites(false);
    EXPECT_EQ(HidChannelWrite(&record, report.data(), 64, &n, 1000), 0);  // read-only record
}

}  // namespace
}  // namespace device
