// Deleting a macro renumbers the keys of every profile together with the list: a crash or a
// failed write at the third profile leaves, after the next start, every key playing the macro it
// played before.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "app/data/data_test_support.h"
#include "platform/win/file_notices.h"
#include "profile/key_code.h"
#include "profile/macro_library.h"

namespace app {
namespace {

constexpr int kDeletionProfiles = 9;
constexpr int kDeletionKey = 5;
// Above every file of the deletion but the third profile, which is padded past it.
constexpr rlim_t kDeletionWriteLimit = 100u << 10;

std::string DeletionProfileName(int i) {
    return "P" + std::to_string(i) + ".json";
}

class MacroDeletionTest : public testing::UserDataTest {
  protected:
    void SetUp() override {
        UserDataTest::SetUp();
        (void)Run();
        Json::Value list = ReadDocument(User("velmo_gm.config"));
        list["gamemodeinfo"] = Json::Value(Json::arrayValue);
        Json::Value profile = ReadDocument(Default("DefaultGame.json"));
        profile["Device"][0]["KeyList"][kDeletionKey]["Assignment"] =
            static_cast<int>(profile::MakeKeyCode(profile::KEYTYPE_MACRO, 1, 0));  // B
        for (int i = 1; i <= kDeletionProfiles; ++i) {
            Json::Value entry(Json::objectValue);
            entry["game_uuid"] = "P" + std::to_string(i);
            entry["GamePosition"] = i <= 5 ? 1 : 0;
            list["gamemodeinfo"].append(entry);
            Json::Value document = profile;
            if (i == 3)
                document["Padding"] = std::string(2 * kDeletionWriteLimit, 'x');
            ASSERT_EQ(m_file.WriteJson(Path(User(DeletionProfileName(i))), document), 0);
        }
        ASSERT_EQ(m_file.WriteJson(Path(User("velmo_gm.config")), list), 0);
        Json::Value macros(Json::objectValue);
        for (const char* name : {"A", "B", "C"}) {
            Json::Value entry(Json::objectValue);
            entry["MacroName"] = name;
            entry["Guid"] = std::string("2026_01_01_00_00_00_00") + name;
            macros["MacroInfo"].append(entry);
        }
        ASSERT_EQ(m_file.WriteJson(Path(User("velmo_macro.config")), macros), 0);
        (void)win::TakeFileNotices();
    }

    // Deletes macro A with every write above kDeletionWriteLimit failing: killing the process when
    // `killed`, else failing with EFBIG. Returns whether the deletion reported success.
    bool DeleteWithTheThirdProfileFailing(bool killed) {
        if (!killed) {
            rlimit saved{};
            ::getrlimit(RLIMIT_FSIZE, &saved);
            const auto previous = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limited = saved;
            limited.rlim_cur = kDeletionWriteLimit;
            ::setrlimit(RLIMIT_FSIZE, &limited);
            const bool deleted = profile::DeleteMacro(m_file, UserFolder(), 0);
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previous);
            return deleted;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            const rlimit limited{kDeletionWriteLimit, kDeletionWriteLimit};
            ::setrlimit(RLIMIT_FSIZE, &limited);
            std::signal(SIGXFSZ, SIG_DFL);
            (void)profile::DeleteMacro(m_file, UserFolder(), 0);
            ::_exit(0);  // not reached when the third profile's write kills the process
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        return false;
    }

    // The position of the macro named `name` in the list as it stands.
    int PositionOf(const char* name) const {
        const Json::Value macros = ReadDocument(User("velmo_macro.config"))["MacroInfo"];
        for (Json::ArrayIndex m = 0; m < macros.size(); ++m) {
            if (macros[m]["MacroName"].asString() == name)
                return static_cast<int>(m);
        }
        return -1;
    }

    void ExpectEveryKeyPlaysB() const {
        const int b = PositionOf("B");
        ASSERT_GE(b, 0);
        for (int i = 1; i <= kDeletionProfiles; ++i) {
            const Json::Value document = ReadDocument(User(DeletionProfileName(i)));
            const auto code = static_cast<win::DWORD>(
                document["Device"][0]["KeyList"][kDeletionKey]["Assignment"].asInt());
            EXPECT_TRUE(profile::IsMacroKeyCode(code)) << DeletionProfileName(i);
            EXPECT_EQ(profile::KeyCodeP1(code), b) << DeletionProfileName(i);
        }
        for (const std::string& name : UserFiles())
            EXPECT_FALSE(name.ends_with(".pending") || name.ends_with(".tmp")) << name;
    }
};

TEST_F(MacroDeletionTest, AKillAtTheThirdProfileLeavesEveryKeyOnItsMacroAfterTheNextStart) {
    DeleteWithTheThirdProfileFailing(true);
    (void)Run();
    ExpectEveryKeyPlaysB();
    EXPECT_EQ(PositionOf("A"), 0);  // the deletion did not happen
}

TEST_F(MacroDeletionTest, AFailedThirdProfileWriteChangesNothingAndIsTold) {
    EXPECT_FALSE(DeleteWithTheThirdProfileFailing(false));
    ExpectEveryKeyPlaysB();
    EXPECT_EQ(PositionOf("A"), 0);
    const std::vector<win::FileNotice> notices = win::TakeFileNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].path.ends_with("/user/P3.json")) << notices[0].path;
    EXPECT_EQ(notices[0].errnoValue, EFBIG);
    win::NoteSaveSucceeded(notices[0].path);

    (void)Run();
    ExpectEveryKeyPlaysB();
}

TEST_F(MacroDeletionTest, ADeletionThatGoesThroughRenumbersEveryProfile) {
    ASSERT_TRUE(profile::DeleteMacro(m_file, UserFolder(), 0));
    EXPECT_EQ(PositionOf("A"), -1);
    EXPECT_EQ(PositionOf("B"), 0);
    ExpectEveryKeyPlaysB();
}

}  // namespace
}  // namespace app
