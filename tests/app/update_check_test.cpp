// The main window's update check: the passes over the models against the loopback service, the
// thread's rechecks and end, and the model list the window hands it.
#include "app/update/update_check.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "cloud/http_test_support.h"
#include "main_wnd_test_support.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/sync.h"

namespace app {
namespace {

using cloud_test::ScriptedReply;

// Runs the update check at three levels: a single pass over a list of models, the thread that
// repeats passes, and the window's own list of models. The fixture scripts the service's answers
// by model and owns the two events that steer the thread, one to stop it and one to ask for
// another pass. FakeHost stands between the test and the check thread, handing out models and
// collecting reports under one lock. The request count shows how far a pass got.
device::DeviceCodeRecord Model(int deviceCode, std::u16string_view model, int version) {
    return {deviceCode, 1, version, u"V", u"C", model, u"P", u""};
}

// Answers each model by the model code in its key: "new" offers a newer version, "same" does
// not, "junk" answers no JSON.
ScriptedReply AnswerByModel(const cloud_test::LoggedRequest& request) {
    // The underscores on both sides match the model as a whole part of the key. The tests' models
    // have version 1, so 9999 counts as newer and 0001 as equal.
    if (request.body.find("_new_") != std::string::npos)
        return {200, R"({"name":"N","version":"9999"})"};
    if (request.body.find("_same_") != std::string::npos)
        return {200, R"({"name":"S","version":"0001"})"};
    return {200, "<html>"};
}

class UpdatePassTest : public cloud_test::ServiceTest {
  protected:
    void SetUp() override {
        ServiceTest::SetUp();
        m_service.Respond("POST", "/api/updates", &AnswerByModel);
    }
    bool Pass(const std::vector<device::DeviceCodeRecord>& codes) {
        return CheckModelsOnce(codes, cloud::CHttpClient(), m_stop);
    }
    std::size_t Asked() const { return m_service.Requests().size(); }

    void TearDown() override {
        ServiceTest::TearDown();
        win::CloseHandle(m_stop);
        win::CloseHandle(m_recheck);
    }

    // Both events are manual-reset: once set, they stay signalled until ResetEvent, so a test that
    // starts a second thread has to reset the stop first.
    win::HANDLE m_stop = win::CreateEventW(nullptr, win::TRUE, win::FALSE, nullptr);
    win::HANDLE m_recheck = win::CreateEventW(nullptr, win::TRUE, win::FALSE, nullptr);
};

TEST_F(UpdatePassTest, APassAsksInOrderAndEndsAtTheFirstNewerVersion) {
    struct Case {
        std::vector<device::DeviceCodeRecord> codes;
        bool found;
        std::size_t asked;
    };
    // In the first row the third model is never asked, because the second already gave a find. An
    // unreadable answer does not end a pass, device code 0 is asked like the others, and an empty
    // list sends nothing.
    const Case cases[] = {
        {{Model(1, u"same", 1), Model(2, u"new", 1), Model(3, u"new", 1)}, true, 2},
        {{Model(1, u"junk", 1), Model(2, u"same", 1)}, false, 2},
        {{Model(1, u"junk", 1), Model(0, u"new", 1)}, true, 2},
        {{}, false, 0},
    };
    for (const Case& c : cases) {
        // The service's log grows over all rows, so each row counts from its own start.
        const std::size_t before = Asked();
        EXPECT_EQ(Pass(c.codes), c.found);
        EXPECT_EQ(Asked() - before, c.asked);
    }
}

TEST_F(UpdatePassTest, AnUnreachableServiceEndsThePassAtTheFirstModelAsNothingFound) {
    const std::vector<device::DeviceCodeRecord> codes = {Model(1, u"new", 1), Model(2, u"new", 1)};
    {
        win::testing_support::ScopedEnv none("VELMO_CLOUD_HOST", "");
        EXPECT_FALSE(Pass(codes));
    }
    m_service.Stop();
    EXPECT_FALSE(Pass(codes));
    EXPECT_EQ(Asked(), 0U);
}

// A host that hands out a model list and records the reports.
class FakeHost : public IUpdateCheckHost {
  public:
    // Called on the check thread while the test may be swapping the list, hence the copy made
    // under the lock.
    std::vector<device::DeviceCodeRecord> FetchDeviceCodes(win::HANDLE) override {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_codes;
    }
    void ReportUpdateCheck(bool found) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_reports.push_back(found);
        m_changed.notify_all();
    }
    void SetCodes(std::vector<device::DeviceCodeRecord> codes) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_codes = std::move(codes);
    }
    // The predicate looks at the count, so a report made before the wait began is not missed.
    // After ten seconds it returns whatever has arrived, and the caller's comparison fails instead
    // of hanging.
    std::vector<bool> WaitForReports(std::size_t count) {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait_for(lock, std::chrono::seconds(10),
                           [&] { return m_reports.size() >= count; });
        return m_reports;
    }

  private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<device::DeviceCodeRecord> m_codes;
    std::vector<bool> m_reports;
};

TEST_F(UpdatePassTest, TheThreadChecksAtOnceAgainOnEachRecheckAndEndsAfterAFind) {
    FakeHost host;
    host.SetCodes({Model(0, u"same", 1)});
    // A value the thread must overwrite, so the 0 checked below can only come from RunUpdateCheck.
    win::DWORD code = 99;
    std::thread thread(
        [&] { code = RunUpdateCheck(host, cloud::CHttpClient(), m_stop, m_recheck); });
    EXPECT_EQ(host.WaitForReports(1), std::vector<bool>{false});
    // The new list has to be in place before the event is set, or the second pass could still
    // fetch the old one.
    host.SetCodes({Model(0, u"same", 1), Model(1, u"new", 1)});
    win::SetEvent(m_recheck);
    EXPECT_EQ(host.WaitForReports(2), (std::vector<bool>{false, true}));
    thread.join();  // ended by itself after the find
    // One request in the first pass and two in the second make the three counted below.
    EXPECT_EQ(code, 0U);
    // Later device arrivals start no further pass.
    EXPECT_EQ(Asked(), 3U);
}

TEST_F(UpdatePassTest, AStopEndsTheThreadWhileItWaitsAndWhileItAsks) {
    FakeHost host;
    host.SetCodes({Model(0, u"same", 1)});
    std::thread waiting([&] { RunUpdateCheck(host, cloud::CHttpClient(), m_stop, m_recheck); });
    // The first report shows that the pass is over, so the stop meets a thread with nothing left
    // to ask.
    host.WaitForReports(1);
    win::SetEvent(m_stop);
    waiting.join();

    // Still signalled from the first half; left so, it would stop the second thread before its
    // request went out.
    win::ResetEvent(m_stop);
    ScriptedReply held{200, "{}"};
    held.holdMs = 30000;
    m_service.Script("POST", "/api/updates", held);
    std::thread asking([&] { RunUpdateCheck(host, cloud::CHttpClient(), m_stop, m_recheck); });
    // The first thread's request is in the log too, so the second entry is the held one. Only then
    // does the stop hit a request under way.
    ASSERT_TRUE(m_service.WaitForRequests(2, 10000));
    win::SetEvent(m_stop);
    asking.join();
    EXPECT_EQ(host.WaitForReports(1).size(), 1U);  // a stopped pass reports nothing
}

class UpdateModelsTest : public testing::MainWndTest {};

TEST_F(UpdateModelsTest, WithoutDevicesOnlyTheApplicationIsListedWithTheInstalledVersion) {
    Create();
    // No worker of the window's own asks at the same time.
    window->SetWorkerTable({});
    win::HANDLE stop = win::CreateEventW(nullptr, win::TRUE, win::FALSE, nullptr);
    std::vector<device::DeviceCodeRecord> codes;
    std::atomic<bool> answered{false};
    std::thread worker([&] {
        // Request runs on a worker while this thread pumps messages, which lets the window answer
        // it. The list is read only after the flag and the join.
        codes = window->GetUpdateModels().Request(window->GetHWND(), stop);
        answered = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return answered.load(); }));
    worker.join();
    win::CloseHandle(stop);
    ASSERT_EQ(codes.size(), 1U);
    EXPECT_EQ(codes[0].nDeviceCode, 0);
    EXPECT_EQ(codes[0].strProductCode, u"AP");
    EXPECT_EQ(codes[0].nVersion, cloud::CHttpClient().GetInstalledVersion());
    // The window's own table keeps its full size, although only the application was listed for the
    // check.
    EXPECT_EQ(window->GetDeviceCodes().size(), device::g_DeviceCodeTable.size());
}

}  // namespace
}  // namespace app
