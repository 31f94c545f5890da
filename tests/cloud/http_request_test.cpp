// The general request: verbs, the request as the service receives it, answers of every status,
// the bounded answer, unreachable and untrusted services, and cancellation.
#include "cloud/http_request.h"

#include <chrono>
#include <thread>

#include "http_test_support.h"
#include "platform/net/http_transport.h"
#include "platform/win/clock.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/sync.h"
#include "profile/text_conversion.h"

namespace cloud {
namespace {

using cloud_test::ScriptedReply;

// Tests script replies on the loopback service and then call HttpRequest with an address built
// here. The result is either the number of answer bytes or one of the kHttp codes, with
// HttpGetLastError giving the detail.
class HttpRequestTest : public cloud_test::ServiceTest {
  protected:
    std::u16string Url(const std::string& path) {
        return profile::Utf8ToDuiString(m_service.Url(path));
    }
};

TEST_F(HttpRequestTest, VerbsAreMatchedWithoutCaseAndOthersRefusedBeforeAnyConnection) {
    m_service.Script("GET", "/api/users", {200, "{\"data\":[]}"});
    m_service.Script("POST", "/api/users", {200, "{\"code\":1}"});
    struct Case {
        const char16_t* verb;
        // The method name the service should log, in capitals whatever the case of the verb.
        const char* sent;  // nullptr: refused with code 87
    };
    for (const Case& c : {Case{u"get", "GET"}, Case{u"Post", "POST"}, Case{u"PUT", nullptr},
                          Case{u"", nullptr}, Case{u"DELETE", nullptr}}) {
        // Clears the error left by the case before, so that a code of 87 can only come from this
        // call.
        HttpResetSettings();
        std::string answer = "old";
        // The log grows over the whole test, so a refused verb is proved by an unchanged count,
        // not by an empty log.
        const std::size_t before = m_service.Requests().size();
        const int result = HttpRequest(c.verb, Url("/api/users"), "a=1", answer);
        if (c.sent == nullptr) {
            EXPECT_EQ(result, kHttpRefused);
            EXPECT_EQ(HttpGetLastError(), 87);
            EXPECT_EQ(m_service.Requests().size(), before);
        } else {
            EXPECT_GT(result, 0);
            EXPECT_EQ(m_service.Requests().back().method, c.sent);
        }
    }
    std::string answer;
    // The verb is valid here and the address is empty: the same refusal, told apart from a bad
    // verb by error 3 instead of 87.
    EXPECT_EQ(HttpRequest(u"GET", u"", "", answer), kHttpRefused);
    EXPECT_EQ(HttpGetLastError(), 3);
}

TEST_F(HttpRequestTest, TheServiceReceivesTheFormHeadersAndTheBodyAsGiven) {
    m_service.Script("POST", "/api/authorizations", {200, "{\"access_token\":\"t\"}"});
    std::string answer;
    const int result =
        HttpRequest(u"POST", Url("/api/authorizations"), "username=a&password=b", answer);
    EXPECT_EQ(answer, "{\"access_token\":\"t\"}");
    // The result counts the bytes of the answer, 20 here.
    EXPECT_EQ(result, static_cast<int>(answer.size()));
    // at() throws when no request arrived, so the test fails there instead of reading past the
    // end.
    const cloud_test::LoggedRequest request = m_service.Requests().at(0);
    EXPECT_EQ(request.target, "/api/authorizations");
    EXPECT_EQ(request.body, "username=a&password=b");  // no zero byte after the form
    // Ten bytes for each of the two fields and one for the ampersand make 21; a terminating zero
    // sent along would make it 22.
    EXPECT_EQ(request.headers.at("content-length"), "21");
    EXPECT_EQ(request.headers.at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.headers.at("accept"), "application/prs.Velmo.v1+json");
    EXPECT_EQ(request.headers.at("user-agent"), "WinHTTP Client/1.0");
    // An Expect header would announce that the client waits for an interim answer before it sends
    // the body.
    EXPECT_EQ(request.headers.count("expect"), 0U);
}

TEST_F(HttpRequestTest, AnswersOfAnyStatusAreReturnedAndAnEmptyOneIsZeroBytes) {
    m_service.Script("POST", "/api/missing", {404, "{\"message\":\"no\"}"});
    m_service.Script("POST", "/api/empty", {200, ""});
    std::string answer;
    // A 404 is a completed exchange, so the result is the body's 16 bytes and not an error code.
    EXPECT_EQ(HttpRequest(u"POST", Url("/api/missing"), "", answer), 16);
    EXPECT_EQ(answer, "{\"message\":\"no\"}");
    // Zero is a successful result. The answer string still holds the 404 text from the call
    // before, so this also shows that old content is cleared.
    EXPECT_EQ(HttpRequest(u"POST", Url("/api/empty"), "", answer), 0);
    EXPECT_TRUE(answer.empty());
}

TEST_F(HttpRequestTest, AnAnswerBeyondTheLimitIsTooLargeAndNothingOfItIsKept) {
    // The two bodies sit on either side of the border: exactly kAnswerLimit bytes are accepted,
    // one more is refused.
    m_service.Script("GET", "/api/big", {200, std::string(kAnswerLimit + 1, 'x')});
    m_service.Script("GET", "/api/full", {200, std::string(kAnswerLimit, 'y')});
    std::string answer;
    EXPECT_EQ(HttpRequest(u"GET", Url("/api/big"), "", answer), kHttpTooLarge);
    EXPECT_TRUE(answer.empty());
    EXPECT_EQ(HttpRequest(u"GET", Url("/api/full"), "", answer), static_cast<int>(kAnswerLimit));
}

TEST_F(HttpRequestTest, UnreachableUntrustedAndPlainHttpServicesAreNotSent) {
    std::string answer;
    HttpResetSettings();
    // A port nobody listens on: the service's own, once it has stopped.
    const std::u16string url = Url("/api/users");
    // The address was built while the service still ran. TearDown stops the service once more, so
    // Stop has to bear a second call.
    m_service.Stop();
    EXPECT_EQ(HttpRequest(u"GET", url, "", answer), kHttpNotSent);
    EXPECT_NE(HttpGetLastError(), 0);
    // Resetting also clears the last error, which the failed connection had just set.
    HttpResetSettings();
    EXPECT_EQ(HttpGetLastError(), 0);

    // A single label of 260 letters, longer than DNS allows for a whole name.
    const std::u16string longHost = u"https://" + std::u16string(260, u'a') + u"/api";
    EXPECT_EQ(HttpRequest(u"GET", longHost, "", answer), kHttpNotSent);
    // With its leading slash the path is 1040 characters long.
    const std::u16string longPath = Url("/" + std::string(1039, 'p'));
    EXPECT_EQ(HttpRequest(u"GET", longPath, "", answer), kHttpNotSent);
}

TEST_F(HttpRequestTest, OnlyTheTrustedAuthorityOpensTheConnection) {
    win::testing_support::TempDir folder;
    // A second authority that did not sign the service's certificate, so the file is well formed
    // but does not vouch for this service.
    const std::string stranger = cloud_test::MakeStrangerCa(folder.path(), "stranger");
    ASSERT_FALSE(stranger.empty());
    m_service.Script("GET", "/api/users", {200, "{}"});
    std::string answer;
    {
        // The override lasts for its block; at the closing brace the fixture's own authority file
        // applies again.
        win::testing_support::ScopedEnv ca("VELMO_CA_FILE", stranger.c_str());
        EXPECT_EQ(HttpRequest(u"GET", Url("/api/users"), "", answer), kHttpNotSent);
    }
    {
        win::testing_support::ScopedEnv ca("VELMO_CA_FILE", nullptr);  // the system's store
        EXPECT_EQ(HttpRequest(u"GET", Url("/api/users"), "", answer), kHttpNotSent);
    }
    // Both attempts ended in the TLS handshake, before an HTTP request could reach the log.
    EXPECT_TRUE(m_service.Requests().empty());
    const std::string plain = "http://" + m_service.Host() + "/api/users";
    EXPECT_EQ(HttpRequest(u"GET", profile::Utf8ToDuiString(plain), "", answer), kHttpNotSent);
    // The same address succeeds under the fixture's authority, with the two bytes of {} as its
    // result, which shows that the failures above came from the authority and not from the
    // service.
    EXPECT_EQ(HttpRequest(u"GET", Url("/api/users"), "", answer), 2);
}

TEST_F(HttpRequestTest, AStopEndsAHeldExchangeAtOnce) {
    ScriptedReply held{200, "{}"};
    held.holdMs = 30000;
    m_service.Script("GET", "/api/slow", held);
    win::HANDLE stop = win::CreateEventW(nullptr, win::TRUE, win::FALSE, nullptr);
    std::thread stopper([&] {
        // Setting the event only after the request has arrived makes sure that a running exchange
        // is interrupted, not one that has yet to start.
        m_service.WaitForRequests(1, 10000);
        win::SetEvent(stop);
    });
    std::string answer;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(HttpRequest(u"GET", Url("/api/slow"), "", answer, stop), kHttpCancelled);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Joined before the handle is closed, because the thread still sets the event.
    stopper.join();
    // Far below the held answer; the bench measures the real latency.
    EXPECT_LT(elapsed, std::chrono::seconds(5));
    win::CloseHandle(stop);
}

}  // namespace
}  // namespace cloud

namespace cloud {
namespace {

// A service that keeps every stall rule quiet (two bytes a second, or nothing at all after its
// headers) meets the whole exchange's time limit, on the platform's clock.
TEST_F(HttpRequestTest, AnAnswerThatNeverEndsMeetsTheTimeLimit) {
    // Time on this clock moves only through Advance, so the limit can be reached without waiting
    // for it. It is shared with the scope that installs it and runs on through all three cases
    // without going back.
    const auto clock = std::make_shared<win::ManualClock>();
    const win::ScopedClock scoped(clock);
    ScriptedReply drip{200, std::string(4096, 'x')};
    // At this pace the 4096 bytes would need 2048 seconds.
    drip.dripBytes = 2;
    drip.dripMs = 1000;
    ScriptedReply stall{200, "{}"};
    stall.stallAfterHeadersMs = 60000;
    ScriptedReply held{200, "{}"};
    held.holdMs = 60000;
    struct Case {
        const char* path;
        ScriptedReply reply;
    };
    for (const Case& c :
         {Case{"/api/drip", drip}, Case{"/api/stall", stall}, Case{"/api/held", held}}) {
        m_service.Script("GET", c.path, c.reply);
        // Requests of the earlier cases stay in the log, so the timer waits for one more than
        // there are now.
        const std::size_t before = m_service.Requests().size();
        std::thread timer([&] {
            // Time may move only once the exchange is running; an earlier jump would not count
            // towards its limit.
            m_service.WaitForRequests(before + 1, 10000);
            // Goes to one millisecond before the limit and then over it, so the elapsed time
            // passes through both sides of the border.
            clock->Advance(net::kDefaultTimeLimitMs - 1);
            clock->Advance(1);
        });
        std::string answer;
        EXPECT_EQ(HttpRequest(u"GET", Url(c.path), "", answer), kHttpTimedOut) << c.path;
        // The dripping service may have delivered some bytes already; a timeout must drop them.
        EXPECT_TRUE(answer.empty()) << c.path;
        // The thread refers to locals of this loop pass, so it has to end before they do.
        timer.join();
    }
}

}  // namespace
}  // namespace cloud
