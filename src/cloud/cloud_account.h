// The account operations of the cloud window, run on its workers: the registration choices, the
// sign-in, the registration, the password mail, the renewal of a kept session and the password
// change. They take copies of what the user typed and answer with an outcome the window shows;
// none touches a control.
#pragma once

#include <string>
#include <vector>

#include "cloud/http_client.h"
#include "platform/win/types.h"

namespace cloud {

class CSessionStore;

// What an account operation came to.
enum class AccountOutcome {
    kDone,
    kBadName,       // the user name is not 6-16 letters and digits
    kBadEmail,      // not an e-mail address
    kBadPassword,   // the password is not 6-16 letters and digits
    kMismatch,      // the repetition differs
    kTermsRefused,  // the terms were not accepted
    kNoConnection,  // no answer (no service, unreachable, cancelled)
    kRefused,       // the service answered with a failure; `message` holds its text
    kUnreadable,    // the answer is not what the service sends
};

struct AccountResult {
    AccountOutcome outcome = AccountOutcome::kNoConnection;
    std::string token;       // a sign-in's or a renewal's new token
    std::u16string message;  // the service's own text of a refusal
};

struct Choice {
    std::u16string text;
    std::u16string data;  // the service's code or id
};

struct RegisterChoices {
    std::vector<Choice> countries;
    std::vector<Choice> languages;
};

struct Registration {
    std::string name;
    std::string email;
    std::string password;
    std::string confirmation;  // the repetition as typed
    bool termsAccepted = false;
    std::string countryId;
    std::string languageId;
};

[[nodiscard]] RegisterChoices LoadRegisterChoices(win::HANDLE stop);
[[nodiscard]] AccountResult SignIn(const std::string& user, const std::string& password,
                                   win::HANDLE stop);
[[nodiscard]] AccountResult RegisterAccount(const Registration& form, win::HANDLE stop);
[[nodiscard]] AccountResult RequestPasswordMail(const std::string& email, win::HANDLE stop);
// Renews the session kept in `store`; kNoConnection with no token when nothing is kept.
[[nodiscard]] AccountResult RefreshStoredToken(const CSessionStore& store, win::HANDLE stop);
// Changes the signed-in user's password; only a 2xx answer is a change.
[[nodiscard]] AccountResult ChangePassword(const std::string& password,
                                           const std::string& repetition,
                                           const CSessionStore& store, win::HANDLE stop);
// The signed-in user's e-mail address; empty when the service did not give it.
[[nodiscard]] std::string FetchUserEmail(const CSessionStore& store, win::HANDLE stop);

}  // namespace cloud
