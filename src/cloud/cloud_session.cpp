// The run's token and the renewal after a 401.
#include "cloud/cloud_session.h"

#include "cloud/cloud_host.h"
#include "cloud/json_answer.h"
#include "cloud/service_paths.h"
#include "cloud/session_store.h"

namespace cloud {

CCloudSession& CCloudSession::Instance() {
    static CCloudSession session;
    return session;
}

// Returns a copy made under the lock, so a caller can use it through a whole exchange while
// another thread replaces the token.
std::string CCloudSession::Token() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_token;
}

void CCloudSession::SetToken(std::string token) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_token = std::move(token);
}

std::string CCloudSession::UserName() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_userName;
}

void CCloudSession::SetUserName(std::string userName) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_userName = std::move(userName);
}

void CCloudSession::Clear() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_token.clear();
    m_userName.clear();
}

// A failed exchange, a status outside 2xx and an answer without a token all come back as the empty
// string; a caller that must tell them apart passes `reply`.
std::string RenewToken(const CHttpClient& client, const std::string& token, win::HANDLE stop,
                       CloudReply* reply) {
    CloudReply answer = client.PutRequest(token, GetCloudHost(), kRenewPath, stop);
    std::string renewed;
    if (answer.Succeeded())
        renewed = TokenOf(ParseAnswer(answer.body));
    // The answer is moved out only after its body has been parsed above.
    if (reply != nullptr)
        *reply = std::move(answer);
    return renewed;
}

CCloudSession::Outcome CCloudSession::Authorised(
    const std::function<CloudReply(const std::string& token)>& call, const CSessionStore* store,
    win::HANDLE stop) {
    Outcome outcome;
    const std::string token = Token();
    outcome.reply = call(token);
    // Anything but a 401 goes back as it is, so a timeout or a broken connection on this first
    // call does not end the session.
    if (!outcome.reply.Unauthorised())
        return outcome;
    std::string renewed;
    {
        // One renewal at a time: workers refused together share the first one's new token.
        std::lock_guard<std::mutex> renewal(m_renewalLock);
        // The token is read again under the renewal lock. If two workers both had "A" refused, the
        // first stores "B" and the second finds "B" here and uses it without another PUT. An empty
        // token means the session ended meanwhile, so nothing is sent and `renewed` stays empty.
        const std::string current = Token();
        if (!current.empty() && current != token) {
            renewed = current;
        } else if (!current.empty()) {
            renewed = RenewToken(CHttpClient{}, token, stop);
            std::lock_guard<std::mutex> lock(m_lock);
            // m_lock is not held during the PUT, so the token may have been set or cleared in that
            // time; only the token that was refused is replaced.
            if (m_token == token)
                m_token = renewed;  // empty when the renewal was refused: signed out
            if (store != nullptr && store->ReadToken() == token)
                store->ReplaceToken(renewed);
        }
    }
    if (renewed.empty()) {
        outcome.signedOut = true;
        return outcome;
    }
    outcome.reply = call(renewed);
    if (outcome.reply.Unauthorised()) {
        std::lock_guard<std::mutex> lock(m_lock);
        // Compared again, so that a token set by another thread during the repeated call survives.
        if (m_token == renewed)
            m_token.clear();
        outcome.signedOut = true;
    }
    return outcome;
}

}  // namespace cloud
