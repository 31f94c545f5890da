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

std::string CCloudSession::Token() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_token;
}

void CCloudSession::SetToken(std::string token) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_token = std::move(token);
}

std::string RenewToken(const CHttpClient& client, const std::string& token, win::HANDLE stop,
                       CloudReply* reply) {
    CloudReply answer = client.PutRequest(token, GetCloudHost(), kRenewPath, stop);
    std::string renewed;
    if (answer.Succeeded())
        renewed = TextMember(ParseAnswer(answer.body), kTokenMember);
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
    if (!outcome.reply.Unauthorised())
        return outcome;
    const std::string renewed = RenewToken(CHttpClient{}, token, stop);
    if (renewed.empty()) {
        // Only the token that was refused is dropped: a sign-in meanwhile stays.
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_token == token)
                m_token.clear();
        }
        if (store != nullptr && store->ReadToken() == token)
            store->ReplaceToken({});
        outcome.signedOut = true;
        return outcome;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_token == token)
            m_token = renewed;
    }
    if (store != nullptr && store->ReadToken() == token)
        store->ReplaceToken(renewed);
    outcome.reply = call(renewed);
    if (outcome.reply.Unauthorised()) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_token == renewed)
            m_token.clear();
        outcome.signedOut = true;
    }
    return outcome;
}

}  // namespace cloud
