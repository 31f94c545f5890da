// Account operations over the general request and the authorised calls.
#include "cloud/cloud_account.h"

#include "cloud/account_text.h"
#include "cloud/cloud_host.h"
#include "cloud/cloud_session.h"
#include "cloud/json_answer.h"
#include "cloud/service_paths.h"
#include "cloud/session_store.h"
#include "profile/json_value_access.h"
#include "profile/text_conversion.h"

namespace cloud {

namespace {

// What a combo row shows of a country or language, and the most of its code kept.
constexpr std::size_t kChoiceChars = 64;

// Carries out account operations as blocking requests and turns each reply into an outcome for the
// caller. Sign-in, registration, password mail and the choice lists need no token and go through
// General, which fills this struct. The password change and the e-mail lookup run through
// CCloudSession::Authorised, which supplies the token. Typed text is checked before anything is
// sent, and a result starts as kNoConnection, so an early return without an outcome means that no
// answer came.
struct FormAnswer {
    int result = kHttpNotSent;
    long status = 0;
    std::string body;
    // Integer division accepts 200 to 299: 204 / 100 is 2, while 302 / 100 is 3.
    [[nodiscard]] bool Succeeded() const { return result >= 0 && status / 100 == 2; }
};

FormAnswer General(std::u16string_view verb, std::string_view path, std::string_view body,
                   win::HANDLE stop) {
    FormAnswer answer;
    const std::string url = CloudUrl(path);
    // Without a service address nothing is sent and the answer keeps kHttpNotSent.
    if (url.empty())
        return answer;
    HttpResetSettings();
    answer.result =
        HttpRequest(verb, profile::Utf8ToDuiString(url), body, answer.body, stop, &answer.status);
    return answer;
}

// The service's own text of a refusal ("message"), or the status when it gave none.
std::u16string RefusalText(std::string_view body, long status) {
    const std::string message = TextMember(ParseAnswer(body), "message");
    if (!message.empty())
        return profile::Utf8ToDuiString(message);
    // A 503 whose body has no "message" reads "HTTP 503".
    return u"HTTP " + profile::Utf8ToDuiString(std::to_string(status));
}

// Judges by transport result and status alone. The body is read only for the text of a refusal, so
// a 2xx with any body counts as done.
AccountResult Outcome(const FormAnswer& answer) {
    AccountResult result;
    if (answer.result < 0)
        result.outcome = AccountOutcome::kNoConnection;
    else if (answer.Succeeded())
        result.outcome = AccountOutcome::kDone;
    else {
        result.outcome = AccountOutcome::kRefused;
        result.message = RefusalText(answer.body, answer.status);
    }
    return result;
}

// Returns the entries of the answer's "data" in the service's order. A failed request and an empty
// list look the same to the caller: no choices.
std::vector<Choice> Choices(std::string_view path, const char* textKey, const char* dataKey,
                            win::HANDLE stop) {
    std::vector<Choice> choices;
    const FormAnswer answer = General(u"GET", path, {}, stop);
    const std::optional<Json::Value> parsed =
        answer.Succeeded() ? ParseAnswer(answer.body) : std::nullopt;
    if (!parsed)
        return choices;
    const Json::Value& entries = profile::JsonMember(*parsed, "data");
    for (Json::ArrayIndex i = 0; i < profile::JsonSize(entries); ++i) {
        const Json::Value& entry = profile::JsonAt(entries, i);
        const std::string text = TextOrNumber(profile::JsonMember(entry, textKey), kChoiceChars);
        const std::string data = TextOrNumber(profile::JsonMember(entry, dataKey), kChoiceChars);
        // A row needs both parts, one to show and one to send back, so an entry that lacks either
        // is dropped.
        if (!text.empty() && !data.empty())
            choices.push_back({profile::Utf8ToDuiString(text), profile::Utf8ToDuiString(data)});
    }
    return choices;
}

}  // namespace

// Two requests, one after the other and independent: if the countries fail, the languages are
// still asked for.
RegisterChoices LoadRegisterChoices(win::HANDLE stop) {
    RegisterChoices choices;
    choices.countries = Choices(kCountriesPath, "name", "code", stop);
    choices.languages = Choices(kLanguagesPath, "language", "id", stop);
    return choices;
}

AccountResult SignIn(const std::string& user, const std::string& password, win::HANDLE stop) {
    AccountResult result;
    if (!IsValidAccountText(user)) {
        result.outcome = AccountOutcome::kBadName;
        return result;
    }
    if (!IsValidAccountText(password)) {
        result.outcome = AccountOutcome::kBadPassword;
        return result;
    }
    const std::string body = "username=" + FormEncode(user) + "&password=" + FormEncode(password);
    const FormAnswer answer = General(u"POST", kSignInPath, body, stop);
    if (answer.result < 0)
        return result;  // kNoConnection
    // An answer that does not parse says nothing, not even that the password was wrong.
    const std::optional<Json::Value> parsed = ParseAnswer(answer.body);
    // Tested before the status: a 502 with an unparsable page as its body is unreadable, while a
    // 401 with a parsable body goes on and becomes a refusal.
    if (!parsed) {
        result.outcome = AccountOutcome::kUnreadable;
        return result;
    }
    // A token is taken only from a 2xx answer, and a 2xx without one is a refusal too. No message
    // is filled in here, unlike in Outcome.
    result.token = answer.Succeeded() ? TokenOf(parsed) : "";
    result.outcome = result.token.empty() ? AccountOutcome::kRefused : AccountOutcome::kDone;
    return result;
}

AccountResult RegisterAccount(const Registration& form, win::HANDLE stop) {
    AccountResult result;
    // The first failed check decides the outcome, so with both a bad name and a bad address the
    // caller hears of the name. The request is sent only when all five pass.
    if (!IsValidAccountText(form.name))
        result.outcome = AccountOutcome::kBadName;
    else if (!IsValidEmail(form.email))
        result.outcome = AccountOutcome::kBadEmail;
    else if (!IsValidAccountText(form.password))
        result.outcome = AccountOutcome::kBadPassword;
    else if (form.confirmation != form.password)
        result.outcome = AccountOutcome::kMismatch;
    else if (!form.termsAccepted)
        result.outcome = AccountOutcome::kTermsRefused;
    else {
        // The typed values must be encoded: an address may hold a '+', which form data reads as a
        // space.
        const std::string body = "name=" + FormEncode(form.name) +
                                 "&email=" + FormEncode(form.email) +
                                 "&password=" + FormEncode(form.password) +
                                 "&password_confirmation=" + FormEncode(form.confirmation) +
                                 "&sex=0&country_id=" + FormEncode(form.countryId) +
                                 "&language_id=" + FormEncode(form.languageId);
        return Outcome(General(u"POST", kRegisterPath, body, stop));
    }
    return result;
}

AccountResult RequestPasswordMail(const std::string& email, win::HANDLE stop) {
    if (!IsValidEmail(email)) {
        AccountResult result;
        result.outcome = AccountOutcome::kBadEmail;
        return result;
    }
    return Outcome(General(u"POST", kPasswordMailPath, "email=" + FormEncode(email), stop));
}

// Reads the store but does not write to it: a new token is handed back in the result, and keeping
// it is up to the caller.
AccountResult RefreshStoredToken(const CSessionStore& store, win::HANDLE stop) {
    AccountResult result;
    const std::string stored = store.ReadToken();
    if (stored.empty())
        return result;
    CloudReply reply;
    // The reply is fetched as well because an empty token alone does not tell an unreachable
    // service from a refusal; the steps below sort that out.
    result.token = RenewToken(CHttpClient{}, stored, stop, &reply);
    if (!result.token.empty()) {
        result.outcome = AccountOutcome::kDone;
        return result;
    }
    if (!reply.Answered())
        return result;  // kNoConnection: the kept session stays for the next time
    // Kept apart from a refusal, so that a garbled answer is not taken as the service's word
    // against the kept session.
    if (!ParseAnswer(reply.body)) {
        result.outcome = AccountOutcome::kUnreadable;
        return result;
    }
    result.outcome = AccountOutcome::kRefused;
    result.message = RefusalText(reply.body, reply.status);
    return result;
}

AccountResult ChangePassword(const std::string& password, const std::string& repetition,
                             const CSessionStore& store, win::HANDLE stop) {
    AccountResult result;
    if (!IsValidAccountText(password)) {
        result.outcome = AccountOutcome::kBadPassword;
        return result;
    }
    if (repetition != password) {
        result.outcome = AccountOutcome::kMismatch;
        return result;
    }
    const std::string body =
        "password=" + FormEncode(password) + "&password_confirmation=" + FormEncode(repetition);
    // The session picks the token and passes it to the function, which therefore must not hold one
    // of its own. Body and stop are captured by reference and outlive the call.
    const CCloudSession::Outcome call = CCloudSession::Instance().Authorised(
        [&](const std::string& token) {
            return CHttpClient{}.PostFormRequest(token, GetCloudHost(), body, kPasswordResetPath,
                                                 stop);
        },
        &store, stop);
    if (!call.reply.Answered())
        return result;
    // Both failure returns come before the session is cleared, so a change that did not go through
    // leaves the user signed in with the old token.
    if (!call.reply.Succeeded()) {
        result.outcome = AccountOutcome::kRefused;
        result.message = RefusalText(call.reply.body, call.reply.status);
        return result;
    }
    // The old token goes with the old password, in memory and on disk.
    CCloudSession::Instance().Clear();
    // With an empty token stored, RefreshStoredToken returns before it asks the service.
    store.ReplaceToken({});
    result.outcome = AccountOutcome::kDone;
    return result;
}

std::string FetchUserEmail(const CSessionStore& store, win::HANDLE stop) {
    const CCloudSession::Outcome call = CCloudSession::Instance().Authorised(
        [&](const std::string& token) {
            return CHttpClient{}.SendRequest(GetCloudHost(), token, {}, kUserPath, "GET", stop);
        },
        &store, stop);
    // No answer, a refusal and an answer without the member all end as an empty string; the caller
    // cannot tell them apart.
    if (!call.reply.Succeeded())
        return {};
    return TextMember(ParseAnswer(call.reply.body), "email");
}

}  // namespace cloud
