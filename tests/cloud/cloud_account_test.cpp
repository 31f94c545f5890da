// The account operations against the loopback service: sign-in, registration, password mail,
// the renewal of a kept session, the password change with its 401 and 500 answers, and a stop
// that ends a held request.
#include "cloud/cloud_account.h"

#include <thread>

#include "cloud/cloud_session.h"
#include "cloud/session_store.h"
#include "http_test_support.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/sync.h"
#include "service/fake_cloud.h"

namespace cloud {
namespace {

using cloud_test::DecodeForm;

// Runs the account calls against a fake cloud on the loopback service and checks three things: the
// outcome, what was sent, and what became of the token. The token can live in two places, the
// process-wide CCloudSession and the CSessionStore in a temporary directory, and the tests fill
// one or both before a call. The session outlives a test, so it is cleared before and after each
// one. The store is built from the directory's path, so the directory must be declared before it.
class CloudAccountTest : public cloud_test::ServiceTest {
  protected:
    void SetUp() override {
        ServiceTest::SetUp();
        m_cloud.AddUser("player1", "p1@example.com", "secret123");
        CCloudSession::Instance().Clear();
    }
    void TearDown() override {
        CCloudSession::Instance().Clear();
        ServiceTest::TearDown();
    }
    std::size_t Sent() const { return m_service.Requests().size(); }

    cloud_test::FakeCloud m_cloud{m_service};
    win::testing_support::TempDir m_dir;
    CSessionStore m_store{m_dir.path() + "/"};
};

TEST_F(CloudAccountTest, SignInChecksTheFieldsFirstAndTellsEachAnswerApart) {
    struct Case {
        const char* user;
        const char* password;
        AccountOutcome outcome;
        bool sent;
    };
    // The first three rows fail on the typed text alone: five characters, an underscore, a
    // password of five. "wrongpass1" has a valid form, so only the service can refuse it.
    for (const Case& c : {Case{"play1", "secret123", AccountOutcome::kBadName, false},
                          Case{"play_er1", "secret123", AccountOutcome::kBadName, false},
                          Case{"player1", "short", AccountOutcome::kBadPassword, false},
                          Case{"player1", "wrongpass1", AccountOutcome::kRefused, true},
                          Case{"player1", "secret123", AccountOutcome::kDone, true}}) {
        const std::size_t before = Sent();
        const AccountResult result = SignIn(c.user, c.password, nullptr);
        EXPECT_EQ(result.outcome, c.outcome) << c.user << " " << c.password;
        EXPECT_EQ(Sent() > before, c.sent);
        // The token is filled exactly when the outcome is kDone, so a caller may not expect one
        // with any other result.
        EXPECT_EQ(result.token.empty(), c.outcome != AccountOutcome::kDone);
    }
    EXPECT_EQ(m_service.Requests().back().body, "username=player1&password=secret123");
    // Neither a refusal of the service nor an answer without a token is taken for a token; an
    // answer that does not parse is no refusal either.
    struct Answer {
        int status;
        const char* body;
        AccountOutcome outcome;
    };
    // What decides is whether the body parses, not the status: a 500 with a JSON message is a
    // refusal, while a 200 with a long run of open brackets is unreadable. A token that is an
    // object instead of a string counts as a refusal.
    for (const Answer& a :
         {Answer{500, R"({"message":"Try later"})", AccountOutcome::kRefused},
          Answer{200, R"({"access_token":{"t":1}})", AccountOutcome::kRefused},
          Answer{500, "oops", AccountOutcome::kUnreadable},
          Answer{200, "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", AccountOutcome::kUnreadable}}) {
        // Queued right before the call it is meant for, so each row meets its own answer.
        m_cloud.FailNext("/api/authorizations", a.status, a.body);
        const AccountResult result = SignIn("player1", "secret123", nullptr);
        EXPECT_EQ(result.outcome, a.outcome) << a.body;
        EXPECT_TRUE(result.token.empty()) << a.body;
    }
    m_service.Stop();
    EXPECT_EQ(SignIn("player1", "secret123", nullptr).outcome, AccountOutcome::kNoConnection);
}

TEST_F(CloudAccountTest, RegistrationSendsTheChoicesAndTheRepetitionAsTyped) {
    // The repetition differs only in the case of its first letter, which is enough for a mismatch.
    Registration form{"player2", "a+b@example.com", "Secret123", "secret123", true, "GB", "2"};
    EXPECT_EQ(RegisterAccount(form, nullptr).outcome, AccountOutcome::kMismatch);
    form.confirmation = "Secret123";
    form.termsAccepted = false;
    const std::size_t before = Sent();
    EXPECT_EQ(RegisterAccount(form, nullptr).outcome, AccountOutcome::kTermsRefused);
    EXPECT_EQ(Sent(), before);
    form.termsAccepted = true;
    EXPECT_EQ(RegisterAccount(form, nullptr).outcome, AccountOutcome::kDone);
    // In a form body a bare plus sign stands for a space. The address comes out of the decoding
    // with its plus only if it was escaped when sent.
    std::map<std::string, std::string> fields = DecodeForm(m_service.Requests().back().body);
    EXPECT_EQ(fields["email"], "a+b@example.com");  // arrives as typed
    EXPECT_EQ(fields["password_confirmation"], "Secret123");
    EXPECT_EQ(fields["country_id"], "GB");
    EXPECT_EQ(fields["language_id"], "2");
    EXPECT_TRUE(m_cloud.HasUser("player2"));
    // A second registration of the name is refused with the service's own text.
    const AccountResult again = RegisterAccount(form, nullptr);
    EXPECT_EQ(again.outcome, AccountOutcome::kRefused);
    EXPECT_EQ(again.message, u"The name has already been taken.");

    // The data of a choice is what a registration sends: "GB" and "2" are the values posted above
    // as country_id and language_id.
    const RegisterChoices choices = LoadRegisterChoices(nullptr);
    ASSERT_EQ(choices.countries.size(), 2U);
    EXPECT_EQ(choices.countries[1].data, u"GB");
    ASSERT_EQ(choices.languages.size(), 2U);
    EXPECT_EQ(choices.languages[1].text, u"中文");
    EXPECT_EQ(choices.languages[1].data, u"2");
}

TEST_F(CloudAccountTest, APasswordMailIsSentOnlyForAnAddressAndSaysWhetherItWent) {
    EXPECT_EQ(RequestPasswordMail("not-an-address", nullptr).outcome, AccountOutcome::kBadEmail);
    EXPECT_EQ(RequestPasswordMail("p1@example.com", nullptr).outcome, AccountOutcome::kDone);
    // The at sign travels as %40, since the address is escaped as a form value.
    EXPECT_EQ(m_service.Requests().back().body, "email=p1%40example.com");
    m_cloud.FailNext("/api/password/email", 500, "{\"message\":\"mail is down\"}");
    const AccountResult failed = RequestPasswordMail("p1@example.com", nullptr);
    EXPECT_EQ(failed.outcome, AccountOutcome::kRefused);
    EXPECT_EQ(failed.message, u"mail is down");
}

TEST_F(CloudAccountTest, AKeptSessionIsRenewedAndARefusedRenewalKeepsIt) {
    // An empty store gives the same outcome as an unreachable service, although the service is
    // running here.
    EXPECT_EQ(RefreshStoredToken(m_store, nullptr).outcome, AccountOutcome::kNoConnection);
    EXPECT_TRUE(m_service.Requests().empty());  // nothing kept: nothing asked
    const std::string token = m_cloud.IssueToken("player1");
    ASSERT_TRUE(m_store.Keep("player1", token));
    const AccountResult renewed = RefreshStoredToken(m_store, nullptr);
    ASSERT_EQ(renewed.outcome, AccountOutcome::kDone);
    EXPECT_NE(renewed.token, token);
    // The renewal identifies itself with the kept token, the very one it is about to replace.
    EXPECT_EQ(m_service.Requests().back().headers.at("authorization"), "Bearer " + token);

    m_cloud.FailNext("/api/authorizations/current", 200, "not json");
    EXPECT_EQ(RefreshStoredToken(m_store, nullptr).outcome, AccountOutcome::kUnreadable);
    m_cloud.FailNext("/api/authorizations/current", 401, "{\"message\":\"Token has expired.\"}");
    const AccountResult refused = RefreshStoredToken(m_store, nullptr);
    EXPECT_EQ(refused.outcome, AccountOutcome::kRefused);
    EXPECT_EQ(refused.message, u"Token has expired.");
    // The store still holds the first token after a successful renewal, an unreadable answer and a
    // refusal. RefreshStoredToken only returns the new token; keeping it is up to the caller.
    EXPECT_EQ(m_store.ReadToken(), token);
}

TEST_F(CloudAccountTest, APasswordChangeNeedsA2xxAndThenDropsTheOldToken) {
    const std::string token = m_cloud.IssueToken("player1");
    ASSERT_TRUE(m_store.Keep("player1", token));
    // The token goes into the session as well as the store, so the test can see whether a change
    // drops it from both.
    CCloudSession::Instance().SetToken(token);

    EXPECT_EQ(ChangePassword("abc12", "abc12", m_store, nullptr).outcome,
              AccountOutcome::kBadPassword);
    EXPECT_EQ(ChangePassword("newpass12", "NEWPASS12", m_store, nullptr).outcome,
              AccountOutcome::kMismatch);
    // IssueToken makes its token without a request, so an empty log proves that both bad inputs
    // were turned away before sending.
    EXPECT_TRUE(m_service.Requests().empty());

    // A failure of the service changes nothing.
    m_cloud.FailNext("/api/password/reset", 500, "{\"message\":\"try later\"}");
    // A 500 is no sign of an expired token: session, store and password all stay as they were.
    const AccountResult failed = ChangePassword("newpass12", "newpass12", m_store, nullptr);
    EXPECT_EQ(failed.outcome, AccountOutcome::kRefused);
    EXPECT_EQ(CCloudSession::Instance().Token(), token);
    EXPECT_EQ(m_store.ReadToken(), token);
    EXPECT_EQ(m_cloud.PasswordOf("player1"), "secret123");

    // An expired token is renewed once and the change goes through with the new one.
    m_cloud.ExpireTokens();
    EXPECT_EQ(ChangePassword("newpass12", "newpass12", m_store, nullptr).outcome,
              AccountOutcome::kDone);
    EXPECT_EQ(m_cloud.PasswordOf("player1"), "newpass12");
    // A successful change leaves the user signed out, in memory and on disk; the renewed token is
    // not kept either.
    EXPECT_FALSE(CCloudSession::Instance().SignedIn());
    EXPECT_EQ(m_store.ReadToken(), "");
    const std::vector<cloud_test::LoggedRequest> log = m_service.Requests();
    ASSERT_GE(log.size(), 3U);
    // The change is sent, answered 401, then comes the renewal, then the change again. That puts
    // the renewal second to last, and the last request must carry the complete form once more.
    EXPECT_EQ(log[log.size() - 2].target, "/api/authorizations/current");
    EXPECT_EQ(DecodeForm(log.back().body)["password_confirmation"], "newpass12");
}

TEST_F(CloudAccountTest, ARefusedRenewalAfterA401EndsTheSession) {
    const std::string token = m_cloud.IssueToken("player1");
    ASSERT_TRUE(m_store.Keep("player1", token));
    CCloudSession::Instance().SetToken(token);
    m_cloud.ExpireTokens();
    m_cloud.RefuseRenewals(true);
    // The caller gets just an empty address. Unlike a refused RefreshStoredToken, which leaves the
    // store alone, a refused renewal inside a call clears both session and store.
    EXPECT_EQ(FetchUserEmail(m_store, nullptr), "");
    EXPECT_FALSE(CCloudSession::Instance().SignedIn());
    EXPECT_EQ(m_store.ReadToken(), "");
    m_cloud.RefuseRenewals(false);
    // Only the session gets the new token and the store stays empty, so the address that arrives
    // shows the call takes its token from the session.
    CCloudSession::Instance().SetToken(m_cloud.IssueToken("player1"));
    EXPECT_EQ(FetchUserEmail(m_store, nullptr), "p1@example.com");
}

TEST_F(CloudAccountTest, AStopEndsASignInTheServiceHoldsBack) {
    cloud_test::ScriptedReply held(200, "{\"access_token\":\"late\"}");
    held.holdMs = 10000;
    m_service.Script("POST", "/api/authorizations", held);
    win::HANDLE stop = win::CreateEventW(nullptr, win::TRUE, win::FALSE, nullptr);
    AccountResult result;
    std::thread worker([&] { result = SignIn("player1", "secret123", stop); });
    // Waits until the service has the request, so that the stop interrupts a pending answer and
    // not a call that has yet to send.
    EXPECT_TRUE(m_service.WaitForRequests(1, 5000));
    win::SetEvent(stop);
    // The worker writes the result and uses the event, so it must have ended before the event is
    // closed and the result is read.
    worker.join();
    win::CloseHandle(stop);
    // A stopped call looks like a lost connection to the caller, and the token in the held answer
    // is not taken.
    EXPECT_EQ(result.outcome, AccountOutcome::kNoConnection);
    EXPECT_TRUE(result.token.empty());
}

}  // namespace
}  // namespace cloud
