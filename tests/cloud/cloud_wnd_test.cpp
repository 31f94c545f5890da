// The cloud window's account side against the loopback service: the opening with and without a
// kept session, sign-in with and without keeping it, registration, the password mail, the
// password change with its failures, sign-out, and a window that never waits on the service.
#include "cloud/window/cloud_wnd.h"

#include "cloud/service_paths.h"
#include "cloud/session_store.h"
#include "cloud_wnd_test_support.h"
#include "platform/dui/controls/combo.h"
#include "platform/dui/option.h"

namespace cloud {
namespace {

using cloud_test::CloudWndTest;
using cloud_test::DecodeForm;

TEST_F(CloudWndTest, WithNothingKeptTheWindowOpensOnTheSignInPageAndAsksOnlyForPublicLists) {
    Open();
    // The count still includes a worker that has finished but has not been collected: Open()
    // waited until none was busy, yet one is counted here.
    EXPECT_EQ(wnd->GetWorkerCount(CLOUD_SLOT_START), 1);
    wnd->StopWorkers();  // the start worker has ended: the stop returns at once
    EXPECT_EQ(wnd->GetSelectedPage(), CLOUD_PAGE_SIGN_IN);
    const std::vector<cloud_test::LoggedRequest> log = m_service.Requests();
    // The four requests are the public lists. A renewal or a personal list would show up as an
    // extra request or another path.
    ASSERT_EQ(log.size(), 4U);
    for (const cloud_test::LoggedRequest& request : log)
        EXPECT_TRUE(request.target.starts_with("/api/profiles?")) << request.target;
}

TEST_F(CloudWndTest, ASignInShowsTheCloudPageAndKeepsTheSessionOnlyWhenAsked) {
    Open();
    SignIn(/*keep=*/true);
    EXPECT_EQ(Text(u"cloud_personal_share_id_name"), u"player1'Cloud");
    // The text set when the sign-in began stays on the page that has been left; it is not cleared
    // on success.
    EXPECT_EQ(Text(u"us_id"), u"Signing in, fetching the cloud's data");
    EXPECT_TRUE(CCloudSession::Instance().SignedIn());
    EXPECT_EQ(wnd->GetSessionStore().ReadUserName(), "player1");
    const std::string kept = wnd->GetSessionStore().ReadToken();
    // The store on disk and the running session must hold the same token, or the next opening
    // would try to renew a session that is not the current one.
    EXPECT_EQ(kept, CCloudSession::Instance().Token());

    // A later sign-in without keeping it forgets the kept one.
    CloseWindow();
    Open();
    ASSERT_TRUE(PumpUntilPage(CLOUD_PAGE_CLOUD));  // the kept session was renewed
    Click(u"cloud_personal_share_id_name");
    Click(u"cloud_sign_out_btn");
    EXPECT_EQ(wnd->GetSelectedPage(), CLOUD_PAGE_SIGN_IN);
    // With keep=false the helper merely leaves the box alone, so this relies on the new window
    // showing it unchecked, even though the earlier sign-in had checked it.
    SignIn(/*keep=*/false);
    EXPECT_EQ(wnd->GetSessionStore().ReadToken(), "");
    // "0" is what the store returns when no user name is kept, while a missing token reads as an
    // empty string.
    EXPECT_EQ(wnd->GetSessionStore().ReadUserName(), "0");
}

// Closing the window is no sign-out: a session not kept on disk goes on in the next window of the
// run, with the user's name and personal lists, until the user signs out.
TEST_F(CloudWndTest, ASessionNotKeptOnDiskLastsForTheRestOfTheRun) {
    Open();
    SignIn(/*keep=*/false);
    const std::string token = CCloudSession::Instance().Token();
    CloseWindow();
    // Marks the end of the first window's requests, so that the loop below looks at those of the
    // second window alone.
    const std::size_t before = Sent();
    Open();
    // No waiting for the page is needed: the session is still in memory, so the cloud page is
    // there once Open() returns.
    EXPECT_EQ(wnd->GetSelectedPage(), CLOUD_PAGE_CLOUD);
    EXPECT_EQ(Text(u"cloud_personal_share_id_name"), u"player1'Cloud");
    EXPECT_EQ(CCloudSession::Instance().Token(), token);
    const std::vector<cloud_test::LoggedRequest> log = m_service.Requests();
    std::size_t personal = 0;
    for (std::size_t i = before; i < log.size(); ++i) {
        if (log[i].target.starts_with(kPersonalListPath)) {
            ++personal;
            // The same bearer token shows that the session was carried on and not replaced by a
            // new sign-in. Header names are looked up in lower case.
            EXPECT_EQ(log[i].headers.at("authorization"), "Bearer " + token);
        }
    }
    EXPECT_EQ(personal, 4U);

    Click(u"cloud_personal_share_id_name");
    // The account page starts fetching the user's data when it is shown; that request is let
    // finish before signing out.
    ASSERT_TRUE(Idle());
    Click(u"cloud_sign_out_btn");
    CloseWindow();
    Open();
    EXPECT_EQ(wnd->GetSelectedPage(), CLOUD_PAGE_SIGN_IN);
    EXPECT_EQ(Text(u"cloud_personal_share_id_name"), u"");
}

TEST_F(CloudWndTest, TabLeadsFromTheUserNameToThePasswordAndEnterSignsIn) {
    Open();
    ASSERT_TRUE(driver.Click(Hwnd(), u"cloud_id_edit"));
    // The characters go to whatever control has the focus, not to a named field. If Tab did not
    // move it, the password would end up in the user name, which the two text checks below would
    // show.
    ASSERT_TRUE(driver.TypeChars(Hwnd(), u"player1"));
    ASSERT_TRUE(driver.PressKey(Hwnd(), win::VK_TAB));
    ASSERT_TRUE(driver.TypeChars(Hwnd(), u"secret123"));
    EXPECT_EQ(Text(u"cloud_id_edit"), u"player1");
    EXPECT_EQ(Text(u"cloud_pw_edit"), u"secret123");
    ASSERT_TRUE(driver.PressKey(Hwnd(), win::VK_RETURN));
    ASSERT_TRUE(PumpUntilPage(CLOUD_PAGE_CLOUD)) << profile::WideToUtf8(Text(u"us_id"));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(CCloudSession::Instance().SignedIn());
}

TEST_F(CloudWndTest, FieldsThatFailTheirChecksSayWhyAndSendNothing) {
    Open();
    struct Case {
        const char16_t* user;
        const char16_t* password;
        const char16_t* shown;
    };
    // Each bad value fails for a different reason beside the accepted "player1" and "secret123":
    // "play1" is shorter, "play_er1" contains an underscore, and "12345" is a short password.
    for (const Case& c : {Case{u"play1", u"secret123", u"The user name is not valid"},
                          Case{u"play_er1", u"secret123", u"The user name is not valid"},
                          Case{u"player1", u"12345", u"The password is not valid"}}) {
        Type(u"cloud_id_edit", c.user);
        Type(u"cloud_pw_edit", c.password);
        Click(u"cloud_load_btn");
        ASSERT_TRUE(PumpUntil([&] { return Text(u"us_id") == c.shown; }));
    }
    // This password passes the window's own checks, so the refusal has to come from the service.
    Type(u"cloud_pw_edit", u"wrongpass1");
    Click(u"cloud_load_btn");
    ASSERT_TRUE(PumpUntil([&] { return Text(u"us_id") == u"Wrong user name or password!"; }));
    // One request for four clicks: the three entries that failed their checks never left the
    // window.
    EXPECT_EQ(SentSinceOpening(), 1U);
    EXPECT_EQ(wnd->GetSelectedPage(), CLOUD_PAGE_SIGN_IN);
}

TEST_F(CloudWndTest, AKeptSessionIsRenewedAtTheOpeningAndARefusalIsShownInABox) {
    CSessionStore store(DataFolder());
    const std::string token = cloud.IssueToken("player1");
    ASSERT_TRUE(store.Keep("player1", token));
    Open();
    ASSERT_TRUE(PumpUntilPage(CLOUD_PAGE_CLOUD));
    EXPECT_EQ(Text(u"cloud_personal_share_id_name"), u"player1'Cloud");
    // The renewal replaces the token, so the store must have been rewritten; keeping the old one
    // would leave the next opening with an outdated token.
    EXPECT_NE(store.ReadToken(), token);
    EXPECT_EQ(store.ReadToken(), CCloudSession::Instance().Token());
    CloseWindow();

    cloud.FailNext("/api/authorizations/current", 401, "{\"message\":\"Token has expired.\"}");
    // The session in memory is dropped, so the second opening has just the one on disk to go by
    // and has to ask for its renewal.
    CCloudSession::Instance().Clear();
    bool boxShown = false;
    // Registered before Open(), because the box appears while Open() is still pumping and nothing
    // else would close it.
    driver.AnswerModal(u"MsgWnd", [&](dui::testing::UiDriver&, dui::CWindowWnd& box) {
        boxShown = true;
        box.Close(0);
    });
    Open();
    ASSERT_TRUE(PumpUntil([&] { return boxShown; }));
    EXPECT_EQ(wnd->GetSelectedPage(), CLOUD_PAGE_SIGN_IN);
    EXPECT_FALSE(CCloudSession::Instance().SignedIn());
}

TEST_F(CloudWndTest, ARegistrationSendsTheChoicesAndShowsTheMailPageOnlyWhenAccepted) {
    Open();
    Click(u"cloud_register_btn");
    ASSERT_TRUE(PumpUntilPage(CLOUD_PAGE_REGISTER));
    auto* country = dynamic_cast<dui::CComboUI*>(Control(u"country_combo"));
    ASSERT_NE(country, nullptr);
    ASSERT_EQ(country->GetCount(), 2);
    // The second of the two countries is chosen, so that the "GB" checked below cannot be a
    // default first entry.
    country->SelectItem(1, false, false);
    Type(u"id_edit", u"player2");
    // The plus sign is deliberate: in a form body a bare "+" means a space, so the address
    // survives decoding only if it was escaped when sent.
    Type(u"email_edit", u"a+b@example.com");
    Type(u"password_edit", u"Secret123");
    // Differs from the password in the case of one letter, which must count as a difference.
    Type(u"password_config_edit", u"secret123");
    Click(u"cloud_ask_of_apply_btn");
    ASSERT_TRUE(PumpUntil([&] { return Text(u"pass_err") == u"The two entries differ"; }));
    Type(u"password_config_edit", u"Secret123");
    Click(u"cloud_ask_of_apply_btn");
    ASSERT_TRUE(PumpUntil([&] { return Text(u"pass_err") == u"Please accept the terms"; }));
    EXPECT_EQ(SentSinceOpening(), 2U);  // the two lists of choices only
    ASSERT_TRUE(driver.Select(Hwnd(), u"term_check"));

    // The failure applies to the next registration alone. The page and its entries stay as they
    // are, so the second click sends the same data and succeeds.
    cloud.FailNext("/api/users", 500, "{\"message\":\"Registration is closed.\"}");
    Click(u"cloud_ask_of_apply_btn");
    ASSERT_TRUE(PumpUntil([&] { return Text(u"error_text") == u"Registration is closed."; }));
    EXPECT_EQ(wnd->GetSelectedPage(), CLOUD_PAGE_REGISTER);

    Click(u"cloud_ask_of_apply_btn");
    ASSERT_TRUE(PumpUntilPage(CLOUD_PAGE_MAIL_SENT));
    EXPECT_EQ(Text(u"cloud_email_"), u"a+b@example.com");
    // The form is taken from the latest request, which is the accepted registration because
    // nothing is sent after it.
    std::map<std::string, std::string> fields = DecodeForm(m_service.Requests().back().body);
    EXPECT_EQ(fields["email"], "a+b@example.com");
    EXPECT_EQ(fields["country_id"], "GB");
    EXPECT_EQ(fields["language_id"], "1");
    EXPECT_TRUE(cloud.HasUser("player2"));
    Click(u"cloud_ask_of_resend_btn");
    EXPECT_EQ(wnd->GetSelectedPage(), CLOUD_PAGE_SIGN_IN);
}

TEST_F(CloudWndTest, APasswordMailGoesOnlyToAnAddress) {
    Open();
    // An address whose domain has no dot is turned down by the window itself, which is why a
    // single request is counted at the end.
    Type(u"cloud_email_forget", u"p1@example");
    Click(u"cloud_forget_password_btn");
    ASSERT_TRUE(PumpUntil([&] { return Text(u"email_err") == u"Wrong e-mail address"; }));
    Type(u"cloud_email_forget", u"p1@example.com");
    Click(u"cloud_forget_password_btn");
    ASSERT_TRUE(PumpUntilPage(CLOUD_PAGE_MAIL_SENT));
    EXPECT_EQ(Text(u"cloud_email_"), u"p1@example.com");
    EXPECT_EQ(SentSinceOpening(), 1U);
}

TEST_F(CloudWndTest, APasswordChangeClearsTheSessionOnlyAfterTheServiceAcceptedIt) {
    Open();
    SignIn(/*keep=*/true);
    Click(u"cloud_personal_share_id_name");
    EXPECT_EQ(wnd->GetSelectedPage(), CLOUD_PAGE_ACCOUNT);
    EXPECT_EQ(Text(u"edit_id_name"), u"player1'Cloud");
    ASSERT_TRUE(PumpUntil([&] { return Text(u"EmailCloud") == u"p1@example.com"; }));

    Type(u"revise_password", u"newpass12");
    Type(u"revise_password_re", u"NEWPASS12");
    Click(u"cloud_edit_save_btn");
    ASSERT_TRUE(PumpUntil(
        [&] { return Text(u"tipe_worng") == u"The two passwords entered are not the same"; }));
    Type(u"revise_password_re", u"newpass12");
    // The service's own message is shown as it came. Both the session in memory and the kept token
    // must survive the refusal, since the old password is still in force.
    cloud.FailNext("/api/password/reset", 500, "{\"message\":\"Try again later.\"}");
    Click(u"cloud_edit_save_btn");
    ASSERT_TRUE(PumpUntil([&] { return Text(u"tipe_worng") == u"Try again later."; }));
    EXPECT_EQ(wnd->GetSelectedPage(), CLOUD_PAGE_ACCOUNT);
    EXPECT_TRUE(CCloudSession::Instance().SignedIn());
    EXPECT_NE(wnd->GetSessionStore().ReadToken(), "");

    // The entries are still in the fields, so clicking again repeats the change, this time without
    // a scripted failure.
    Click(u"cloud_edit_save_btn");
    ASSERT_TRUE(PumpUntilPage(CLOUD_PAGE_SIGN_IN));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(cloud.PasswordOf("player1"), "newpass12");
    EXPECT_FALSE(CCloudSession::Instance().SignedIn());
    EXPECT_EQ(wnd->GetSessionStore().ReadToken(), "");
    // The field must not offer the old password again, now that it no longer works.
    EXPECT_EQ(Text(u"cloud_pw_edit"), u"");
}

TEST_F(CloudWndTest, AnExpiredSessionIsRenewedOnceAndARefusedRenewalSignsOut) {
    Open();
    SignIn();
    ASSERT_TRUE(Idle());
    cloud.ExpireTokens();
    // Opening the account page sends a request with the expired token. The address appears only if
    // the session is renewed and the request repeated, without the user noticing.
    Click(u"cloud_personal_share_id_name");
    ASSERT_TRUE(PumpUntil([&] { return Text(u"EmailCloud") == u"p1@example.com"; }));
    EXPECT_TRUE(CCloudSession::Instance().SignedIn());

    cloud.ExpireTokens();
    cloud.RefuseRenewals(true);
    // Goes back to the cloud page first, because it is the click on the user's name there that
    // starts a new request.
    Click(u"cloud_edit_cancel_btn");
    Click(u"cloud_personal_share_id_name");
    ASSERT_TRUE(PumpUntilPage(CLOUD_PAGE_SIGN_IN));
    EXPECT_EQ(Text(u"us_id"), u"Please sign in");
}

TEST_F(CloudWndTest, TheWindowNeverWaitsForAHeldAnswerAndItsCloseEndsTheRequest) {
    cloud_test::ScriptedReply held(200, "{\"access_token\":\"late\"}");
    // The answer is held for ten seconds, longer than the five allowed for the request to arrive,
    // so it is still outstanding when the window is examined.
    held.holdMs = 10000;
    m_service.Script("POST", "/api/authorizations", held);
    Open();
    Type(u"cloud_id_edit", u"player1");
    Type(u"cloud_pw_edit", u"secret123");
    Click(u"cloud_load_btn");
    // The click came back while the service still holds its answer, and the window says that
    // it is at work.
    ASSERT_TRUE(m_service.WaitForRequests(m_openedAfter + 1, 5000));
    driver.Pump();
    EXPECT_EQ(wnd->GetSelectedPage(), CLOUD_PAGE_SIGN_IN);
    EXPECT_EQ(Text(u"us_id"), u"Signing in, fetching the cloud's data");
    EXPECT_EQ(wnd->GetWorkerCount(CLOUD_SLOT_SIGN_IN), 1);
    Click(u"closebtn");
    // No pumping comes between the click and this check, so closing must have ended the worker
    // before the click returned.
    EXPECT_EQ(wnd->GetWorkerCount(CLOUD_SLOT_SIGN_IN), 0);
    // The token "late" from the held answer must not become a session after the window was closed.
    EXPECT_FALSE(CCloudSession::Instance().SignedIn());
}

}  // namespace
}  // namespace cloud
