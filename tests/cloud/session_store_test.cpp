// The kept session: the token never lies in the file in the clear, the key file is the user's
// alone, an older file's clear token is taken once and rewritten protected, and a clear forgets
// everything (an old password included).
#include "cloud/session_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/win/temp_dir.h"

namespace cloud {
namespace {

class SessionStoreTest : public ::testing::Test {
  protected:
    std::string Folder() const { return m_dir.path() + "/"; }
    std::string FileText(std::string_view name) const {
        std::ifstream file(Folder() + std::string(name), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static unsigned Mode(const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
    }

    win::testing_support::TempDir m_dir;
};

TEST_F(SessionStoreTest, AKeptTokenIsProtectedAtRestAndReadBack) {
    const CSessionStore store(Folder());
    EXPECT_EQ(store.ReadUserName(), "0");
    EXPECT_EQ(store.ReadToken(), "");
    const std::string token = "eyJ0eXAiOiJKV1QiLCJhbGciOiJSUzI1NiJ9.secret-part";
    ASSERT_TRUE(store.Keep("player1", token));
    EXPECT_EQ(store.ReadUserName(), "player1");
    EXPECT_EQ(store.ReadToken(), token);
    const std::string text = FileText(kLoginIniName);
    EXPECT_EQ(text.find("secret-part"), std::string::npos) << text;
    EXPECT_NE(text.find("enc1:"), std::string::npos);
    EXPECT_EQ(text.find("PASSWORD"), std::string::npos);
    EXPECT_EQ(Mode(Folder() + std::string(kLoginKeyName)), 0600U);
    EXPECT_EQ(Mode(store.IniPath()), 0600U);
    // Each protection is new: the same token twice gives two different texts.
    ASSERT_TRUE(store.ReplaceToken(token));
    EXPECT_NE(FileText(kLoginIniName), text);
}

TEST_F(SessionStoreTest, AClearTokenOfAnOlderFileIsUsedOnceAndRewrittenProtected) {
    std::ofstream(Folder() + std::string(kLoginIniName))
        << "[ID]\n0=player1\n[PASSWORD]\n0=hunter22\n[TOKEN]\n0=plain-token\n[17]\nNAME=x\n";
    ASSERT_EQ(::chmod((Folder() + std::string(kLoginIniName)).c_str(), 0600), 0);
    const CSessionStore store(Folder());
    EXPECT_EQ(store.ReadToken(), "plain-token");
    const std::string text = FileText(kLoginIniName);
    EXPECT_EQ(text.find("plain-token"), std::string::npos) << text;
    EXPECT_EQ(store.ReadToken(), "plain-token");
    // A clear forgets the user, the old password and the token, and keeps the cache.
    store.Clear();
    const std::string cleared = FileText(kLoginIniName);
    EXPECT_EQ(cleared.find("player1"), std::string::npos);
    EXPECT_EQ(cleared.find("hunter22"), std::string::npos);
    EXPECT_NE(cleared.find("[17]"), std::string::npos);
    EXPECT_EQ(store.ReadToken(), "");
    EXPECT_EQ(store.ReadUserName(), "0");
}

TEST_F(SessionStoreTest, AProtectedTokenThatWasChangedOrWhoseKeyIsGoneIsNoToken) {
    const CSessionStore store(Folder());
    ASSERT_TRUE(store.Keep("player1", "abc"));
    std::string text = FileText(kLoginIniName);
    const std::size_t at = text.find("enc1:") + 8;
    text[at] = text[at] == 'A' ? 'B' : 'A';
    std::ofstream(store.IniPath(), std::ios::binary | std::ios::trunc) << text;
    EXPECT_EQ(store.ReadToken(), "");

    ASSERT_TRUE(store.Keep("player1", "abc"));
    std::remove((Folder() + std::string(kLoginKeyName)).c_str());
    EXPECT_EQ(store.ReadToken(), "");
}

TEST_F(SessionStoreTest, ASessionOthersCanReadIsDroppedAndWhatFollowsIsTheUsersAlone) {
    const std::string key = Folder() + std::string(kLoginKeyName);
    struct Case {
        const char* what;
        const char* file;  // made readable by others
        unsigned mode;
    };
    for (const Case& c : {Case{"key readable", kLoginKeyName.data(), 0644},
                          Case{"key group-readable", kLoginKeyName.data(), 0640},
                          Case{"session file readable", kLoginIniName.data(), 0644},
                          Case{"session file writable by the group", kLoginIniName.data(), 0620}}) {
        const CSessionStore store(Folder());
        ASSERT_TRUE(store.Keep("player1", "live-token")) << c.what;
        ASSERT_EQ(::chmod((Folder() + c.file).c_str(), c.mode), 0) << c.what;
        EXPECT_EQ(store.ReadToken(), "") << c.what;  // the user signs in again
        EXPECT_EQ(Mode(store.IniPath()), 0600U) << c.what;
        EXPECT_EQ(Mode(key), 0U) << c.what;  // the exposed key is gone
        // A new sign-in makes a new key, and both files are the user's alone.
        ASSERT_TRUE(store.ReplaceToken("new-token")) << c.what;
        EXPECT_EQ(store.ReadToken(), "new-token") << c.what;
        EXPECT_EQ(Mode(key), 0600U) << c.what;
        EXPECT_EQ(Mode(store.IniPath()), 0600U) << c.what;
    }
}

}  // namespace
}  // namespace cloud
