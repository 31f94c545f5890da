// The cloud service's account and shared-profile endpoints over a LoopbackService, with state:
// accounts, bearer tokens, shared profiles and their files. Answers what the program reads and
// refuses what a real service refuses (unknown token 401, bad form 422), and can be told to fail.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "service/loopback_service.h"

namespace cloud_test {

struct FakeProfile {
    int id = 0;
    std::string owner;
    std::string name;
    std::string originalName;
    std::string bytes;
    int category = 0;
    bool shared = false;  // public
    int score = 0;
    std::string updatedAt;
};

class FakeCloud {
  public:
    // Answers every request of `service` that nothing scripted answers.
    explicit FakeCloud(LoopbackService& service);

    void AddUser(const std::string& name, const std::string& email, const std::string& password);
    [[nodiscard]] bool HasUser(const std::string& name) const;
    [[nodiscard]] std::string PasswordOf(const std::string& name) const;
    // A token the service accepts for `name`, as a sign-in would hand out.
    std::string IssueToken(const std::string& name);
    // Every token handed out so far stops being accepted (the renewal still takes them once).
    void ExpireTokens();
    // Refuses renewals too: an expired session must sign in again.
    void RefuseRenewals(bool refuse);
    // The next request on `path` (without query) answers `status` with `body`.
    void FailNext(const std::string& path, int status, std::string body = "{}");
    // A shared profile of `owner`; returns its id.
    int AddProfile(FakeProfile profile);
    int AddProfile(const std::string& owner, const std::string& name, const std::string& fileName,
                   std::string bytes, int category, bool shared);
    [[nodiscard]] std::vector<FakeProfile> Profiles() const;
    [[nodiscard]] std::string ProfileUrl(int id) const;
    [[nodiscard]] int GradeOf(int id) const;

  private:
    ScriptedReply Answer(const LoggedRequest& request);
    std::string UserOf(const LoggedRequest& request) const;
    ScriptedReply ListProfiles(const LoggedRequest& request, bool personal);
    ScriptedReply Upload(const LoggedRequest& request, const std::string& user);
    std::string Json(const FakeProfile& profile) const;

    LoopbackService& m_service;
    mutable std::mutex m_lock;
    struct Account {
        std::string email;
        std::string password;
    };
    std::map<std::string, Account> m_users;
    std::map<std::string, std::string> m_tokens;   // accepted token -> user
    std::map<std::string, std::string> m_expired;  // renewable token -> user
    bool m_refuseRenewals = false;
    int m_nextToken = 1;
    int m_nextProfile = 100;
    std::map<std::string, ScriptedReply> m_failures;
    std::map<int, FakeProfile> m_profiles;
    std::map<std::string, std::string> m_images;  // path -> bytes
};

// Form fields of an urlencoded body or a query, decoded.
std::map<std::string, std::string> DecodeForm(const std::string& text);

}  // namespace cloud_test
