// The download: blocks of 1024 bytes with a report each, the failures that report (0, done) and
// leave nothing under the target's name, and the stop.
#include "cloud/http_client.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "http_test_support.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/sync.h"
#include "profile/text_conversion.h"

namespace cloud {
namespace {

using cloud_test::ScriptedReply;
using Reports = std::vector<std::pair<double, double>>;

// Each call appends one (total, done) pair in the order the download makes them. The opaque item
// has to be the address of a Reports vector, because the cast trusts it without a check.
void Record(double total, double done, void* item) {
    static_cast<Reports*>(item)->emplace_back(total, done);
}

// The values run 3, 10, 17 and so on and repeat every 256 bytes. They include a newline at index 1
// and a zero byte at index 219, so a text-mode write or a C-string copy would change the file and
// fail the comparison.
std::string Bytes(std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

// Binary mode keeps the newline and zero bytes as stored. A file that cannot be opened reads as an
// empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class DownloadFileTest : public cloud_test::ServiceTest {
  protected:
    // The report vector is local and its address goes to the callback, so this relies on
    // DownloadFile making its last report before it returns. The target is read at call time,
    // which lets a test change m_target between downloads.
    Reports Download(const std::string& path, win::HANDLE stop = nullptr) {
        Reports reports;
        CHttpClient().DownloadFile(profile::Utf8ToDuiString(m_service.Url(path)),
                                   profile::Utf8ToDuiString(m_target), &Record, &reports, stop);
        return reports;
    }
    // Nothing but the target (when it exists) is left in the folder.
    std::size_t FilesInFolder() const {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
            ++count;
        return count;
    }

    // Has to stay declared above m_target, whose initializer uses it.
    win::testing_support::TempDir m_dir;
    std::string m_target = m_dir / "AP.exe";
};

TEST_F(DownloadFileTest, AWholeFileArrivesInBlocksWithAReportEach) {
    const std::string bytes = Bytes(3000);
    m_service.Script("GET", "/files/AP.exe", {200, bytes});
    // 3000 bytes are two full blocks of 1024 and a rest of 952, so the done count goes 1024, 2048,
    // 3000 while the total stays the same.
    const Reports expected = {{3000, 1024}, {3000, 2048}, {3000, 3000}};
    EXPECT_EQ(Download("/files/AP.exe?token=abc"), expected);
    EXPECT_EQ(ReadFile(m_target), bytes);
    EXPECT_EQ(FilesInFolder(), 1U);
    // One download makes two requests, HEAD first. The query with the token has to reach the
    // service unchanged, though the reply was scripted for the bare path.
    const auto requests = m_service.Requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0].method, "HEAD");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].target, "/files/AP.exe?token=abc");
    EXPECT_EQ(requests[1].headers.at("cache-control"), "no-cache");
    EXPECT_EQ(requests[1].headers.count("user-agent"), 0U);
}

TEST_F(DownloadFileTest, FailuresReportOnceWithTheBytesSoFarAndLeaveNoFile) {
    ScriptedReply broken{200, Bytes(3000)};
    // The break falls on a block border: both full blocks are reported with the real total, then
    // the failure reports total 0 and keeps the 2048 bytes done.
    broken.breakAfter = 2048;
    ScriptedReply noLength{200, Bytes(100)};
    noLength.announcedLength = -2;
    ScriptedReply longerGet{200, Bytes(100)};
    // Copied from the GET reply so that the two differ in one thing: HEAD announces 50 bytes where
    // GET delivers 100.
    ScriptedReply shortHead = longerGet;
    shortHead.announcedLength = 50;
    struct Case {
        const char* name;
        ScriptedReply get;
        // Set when HEAD has to answer differently from GET.
        std::optional<ScriptedReply> head;
        Reports reports;
    };
    const Case cases[] = {
        {"broken", broken, std::nullopt, {{3000, 1024}, {3000, 2048}, {0, 2048}}},
        {"no length", noLength, std::nullopt, {{0, 0}}},
        {"error page", {404, "{\"message\":\"gone\"}"}, std::nullopt, {{0, 0}}},
        {"server error", {500, "oops"}, std::nullopt, {{0, 0}}},
        {"length differs", longerGet, shortHead, {{0, 0}}},
        {"empty file", {200, ""}, std::nullopt, {{0, 0}}},
    };
    for (const Case& c : cases) {
        // Each case has its own path, so a reply scripted for one case cannot answer another.
        const std::string path = std::string("/files/") + c.name;
        m_service.Script("GET", path, c.get);
        if (c.head)
            m_service.Script("HEAD", path, *c.head);
        EXPECT_EQ(Download(path), c.reports) << c.name;
        EXPECT_FALSE(std::filesystem::exists(m_target)) << c.name;
        EXPECT_EQ(FilesInFolder(), 0U) << c.name;
    }
}

TEST_F(DownloadFileTest, AnExistingFileIsReplacedOnlyWhenTheNewOneIsWhole) {
    std::ofstream(m_target) << "old installer";
    ScriptedReply broken{200, Bytes(3000)};
    // The break comes after one full block, so new bytes have already arrived when the transfer
    // fails; the old content must still be under the target's name.
    broken.breakAfter = 1500;
    m_service.Script("GET", "/files/broken", broken);
    (void)Download("/files/broken");
    EXPECT_EQ(ReadFile(m_target), "old installer");
    m_service.Script("GET", "/files/good", {200, Bytes(10)});
    // A body shorter than one block gives a single report. The extra parentheses keep the commas
    // of the braces from splitting the macro's arguments.
    EXPECT_EQ(Download("/files/good"), (Reports{{10, 10}}));
    EXPECT_EQ(ReadFile(m_target), Bytes(10));
}

TEST_F(DownloadFileTest, NothingIsRequestedWhenTheFileCannotBeMadeOrTheUrlIsNotHttps) {
    m_service.Script("GET", "/files/AP.exe", {200, Bytes(10)});
    // The folder does not exist, so the file cannot be created, and the download must give up
    // before it contacts the service.
    m_target = m_dir / "missing-folder/AP.exe";
    EXPECT_EQ(Download("/files/AP.exe"), (Reports{{0, 0}}));
    m_target = m_dir / "AP.exe";
    Reports reports;
    // Called directly because the helper builds its address with m_service.Url, and this case
    // needs the plain http scheme.
    CHttpClient().DownloadFile(
        profile::Utf8ToDuiString("http://" + m_service.Host() + "/files/AP.exe"),
        profile::Utf8ToDuiString(m_target), &Record, &reports);
    EXPECT_EQ(reports, (Reports{{0, 0}}));
    EXPECT_TRUE(m_service.Requests().empty());
    EXPECT_EQ(FilesInFolder(), 0U);
}

TEST_F(DownloadFileTest, AStopEndsATransferThatWaitsForTheBody) {
    ScriptedReply held{200, Bytes(4000)};
    held.holdMs = 30000;
    // HEAD gets its own reply without the hold, so the exchange goes on to GET and it is the GET
    // that waits.
    m_service.Script("HEAD", "/files/slow", {200, Bytes(4000)});
    m_service.Script("GET", "/files/slow", held);
    // Manual reset, initially unset: once set it stays set, however many waits look at it.
    win::HANDLE stop = win::CreateEventW(nullptr, win::TRUE, win::FALSE, nullptr);
    std::thread stopper([&] {
        // The second request is the GET, so the stop comes after the length is known and before a
        // block has been reported.
        m_service.WaitForRequests(2, 10000);
        win::SetEvent(stop);
    });
    EXPECT_EQ(Download("/files/slow", stop), (Reports{{0, 0}}));
    // The thread uses the event handle, so it has to end before the handle is closed.
    stopper.join();
    EXPECT_EQ(FilesInFolder(), 0U);
    win::CloseHandle(stop);
}

}  // namespace
}  // namespace cloud
