// The signed-in user's bearer token and name for the whole run (they outlive the cloud window,
// so a reopened window shows the session whether or not it was kept on disk), and the rule every
// authorised call follows: a 401 answer renews the token once and repeats the call; when that
// fails too, the session ends and the user signs in again.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "cloud/cloud_reply.h"
#include "cloud/http_client.h"
#include "platform/win/types.h"

namespace cloud {

class CSessionStore;

class CCloudSession {
  public:
    // The program's one session.
    static CCloudSession& Instance();

    [[nodiscard]] std::string Token() const;
    [[nodiscard]] bool SignedIn() const { return !Token().empty(); }
    void SetToken(std::string token);
    // The name the session was signed in with, shown again when the window reopens.
    [[nodiscard]] std::string UserName() const;
    void SetUserName(std::string userName);
    void Clear();

    struct Outcome {
        CloudReply reply;
        bool signedOut = false;  // the token was refused and could not be renewed
    };
    // Runs `call` with the current token. A 401 renews the token (PUT) and runs the call once
    // more; a renewed token replaces the kept one when a sign-in is kept in `store`. When the
    // renewal fails the token is dropped (in memory and in `store`).
    Outcome Authorised(const std::function<CloudReply(const std::string& token)>& call,
                       const CSessionStore* store, win::HANDLE stop);

  private:
    mutable std::mutex m_lock;
    std::mutex m_renewalLock;
    std::string m_token;
    std::string m_userName;
};

// The token of a renewal answer (PUT "/api/authorizations/current"), empty when it has none.
[[nodiscard]] std::string RenewToken(const CHttpClient& client, const std::string& token,
                                     win::HANDLE stop, CloudReply* reply = nullptr);

}  // namespace cloud
