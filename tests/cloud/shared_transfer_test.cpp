// Shared profiles between two data folders and the loopback service: uploads of each kind with a
// game mode's cover, downloads under new local identifiers (hostile names refused, an error page
// never registered, a second download changing nothing), rating, deletion and the backup.
#include "cloud/shared_transfer.h"

#include <filesystem>
#include <fstream>
#include <set>

#include "cloud/cloud_session.h"
#include "cloud/session_store.h"
#include "http_test_support.h"
#include "profile/json_file.h"
#include "profile/text_conversion.h"
#include "service/fake_cloud.h"
#include "ui/skin_test_support.h"

namespace cloud {
namespace {

// Runs uploads, downloads, ratings and backups against a fake cloud on the loopback service, with
// a temporary folder as the user's data. Each test starts with one game mode, one macro and one
// light effect, each kept as an index entry plus a file named by its identifier, and with player1
// signed in. Tests then compare three things: the outcome a call returns, what the fake cloud
// stored or was asked, and what changed in the folder. The session is one shared instance, so it
// is set before and cleared after each test.
constexpr int kMacroKey = 112 << 16;  // a key assigned macro 0

class SharedTransferTest : public cloud_test::ServiceTest {
  protected:
    // The token comes from the same fake cloud that later answers the calls, so the service knows
    // it as player1's. The identifiers in the index files must match the file names, as g1 does
    // with g1.json, since the tests look the items up by both.
    void SetUp() override {
        ServiceTest::SetUp();
        m_cloud.AddUser("player1", "p1@example.com", "secret123");
        CCloudSession::Instance().SetToken(m_cloud.IssueToken("player1"));
        WriteJson("velmo_gm.config",
                  R"({"GmHardwareSelectIndex":0,"gamemodeinfo":[{"game_uuid":"g1","game_mode":)"
                  R"("Raid","GamePosition":1,"GameImagePath":"GAMEMODE/no_image.png"}]})");
        WriteJson("g1.json", GameModeFile("Raid"));
        WriteJson("velmo_macro.config", R"({"MacroInfo":[{"MacroName":"Combo","Guid":"m1"}]})");
        WriteJson("m1.mac", R"({"MacroName":"Combo","Guid":"m1","Events":[]})");
        WriteJson("velmo_light.config", R"({"LightInfo":[[{"LightName":"Glow","Guid":"l1"}],[]]})");
        WriteJson("l1.light", R"({"LightName":"Glow","Guid":"l1","LEDEffectList":[]})");
    }
    // The session outlives the fixture, so a token left here would still be set when the next test
    // starts.
    void TearDown() override {
        CCloudSession::Instance().Clear();
        ServiceTest::TearDown();
    }
    // The identifier is fixed at g1, so a profile that bob shares with this text clashes with the
    // local one on purpose. Its single key holds a macro assignment, 112 << 16 = 7340032, next to
    // a default of 5, which lets a test see whether the assignment was reset. `name` goes into the
    // JSON unescaped, so it must hold no double quote or backslash.
    static std::string GameModeFile(const std::string& name) {
        return R"({"game_uuid":"g1","game_mode":")" + name +
               R"(","AppLink":true,"AppPath":"/usr/bin/game","AppName":"game",)"
               R"("GameImagePath":"x.png","Device":[{"KeyList":[{"Assignment":)" +
               std::to_string(kMacroKey) +
               R"(,"DefaultAssignment":5}]}],"SynchroLight":{"LightInfo":{"Red":1,"Green":2,"Blue":3}}})";
    }
    void WriteJson(const std::string& name, const std::string& text) const {
        std::ofstream(Folder() + name, std::ios::binary) << text;
    }
    [[nodiscard]] std::string Folder() const { return m_dir.path() + "/"; }
    // A missing file reads as an empty string, the same as an empty file.
    [[nodiscard]] std::string ReadText(const std::string& name) const {
        std::ifstream file(Folder() + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    [[nodiscard]] Json::Value Read(const std::string& name) const {
        return profile::CJsonFile().ReadJson(profile::Utf8ToDuiString(Folder() + name));
    }
    [[nodiscard]] std::string Skin() const {
        return profile::WideToUtf8(ui::testing::SkinFolder().view());
    }
    // The items are read from the folder again on each call, so a second upload sees what the
    // first one changed in the files.
    UploadResult Upload(SharedKind kind, bool shared) {
        return UploadLocalItems(ReadLocalItems(kind, Folder()), shared, 0, Folder(), Skin(),
                                nullptr, m_lock, nullptr);
    }
    // Asks the service for one category after another until the id turns up, so the row has the
    // address and names that the service hands out. A list that could not be fetched counts as
    // empty. When no row matches, the failure is recorded but the test goes on with an empty
    // profile.
    SharedProfile Listed(int id) {
        for (int category = kFirstCategory; category <= kLastCategory; ++category) {
            const auto listed = FetchProfiles(false, category, nullptr, nullptr);
            for (const SharedProfile& p : listed.value_or(std::vector<SharedProfile>{})) {
                if (p.id == std::to_string(id))
                    return p;
            }
        }
        ADD_FAILURE() << "profile " << id << " is not listed";
        return {};
    }

    cloud_test::FakeCloud m_cloud{m_service};
    win::testing_support::TempDir m_dir;
    std::mutex m_lock;
};

TEST_F(SharedTransferTest, EachKindIsUploadedWithItsCategoryAndAGameModeWithItsCover) {
    EXPECT_EQ(Upload(SharedKind::kGameMode, true).sent, 1);
    EXPECT_EQ(Upload(SharedKind::kMacro, false).sent, 1);
    EXPECT_EQ(Upload(SharedKind::kLight, true).sent, 1);
    const std::vector<cloud_test::FakeProfile> shared = m_cloud.Profiles();
    ASSERT_EQ(shared.size(), 3U);
    // The indexes follow the order of the uploads above: game mode, macro, light effect.
    EXPECT_EQ(shared[0].category, 4);
    EXPECT_TRUE(shared[0].shared);
    EXPECT_EQ(shared[0].originalName, "g1.json");
    EXPECT_EQ(shared[0].name, "Raid");
    EXPECT_EQ(shared[1].category, 1);
    EXPECT_FALSE(shared[1].shared);
    EXPECT_EQ(shared[2].category, 3);
    // The default cover went up and the profile names the service's copy, as uploaded.
    EXPECT_EQ(Read("g1.json")["GameImagePath"].asString(), "covers/1.png");
    // The uploaded bytes already name the service's copy, so the cover has to go up before the
    // profile that refers to it.
    EXPECT_NE(shared[0].bytes.find("covers/1.png"), std::string::npos);

    // A cover the service refused keeps the picture reference.
    m_cloud.FailNext("/api/images", 500);
    // The count is still 1: a refused cover does not hold back the profile itself.
    EXPECT_EQ(Upload(SharedKind::kGameMode, true).sent, 1);
    EXPECT_EQ(Read("g1.json")["GameImagePath"].asString(), "covers/1.png");

    // Without a signed-in user nothing is sent.
    CCloudSession::Instance().Clear();
    // Comparing the number of requests shows that the upload stopped before reaching the service,
    // not that the service turned it down.
    const std::size_t before = m_service.Requests().size();
    EXPECT_TRUE(Upload(SharedKind::kMacro, true).notSignedIn);
    EXPECT_EQ(m_service.Requests().size(), before);
}

TEST_F(SharedTransferTest, DownloadsTakeNewLocalIdsAndRegisterOnlyWholeProfiles) {
    const int gameMode =
        m_cloud.AddProfile("bob", "Bob's raid", "g1.json", GameModeFile("Bob's raid"), 4, true);
    const int macro =
        m_cloud.AddProfile("bob", "Bob's combo", "bob.mac",
                           R"({"MacroName":"Bob's combo","Guid":"b","Events":[]})", 1, true);
    const int light =
        m_cloud.AddProfile("bob", "Bob's glow", "bob.light",
                           R"({"LightName":"Bob's glow","Guid":"b","LEDEffectList":[]})", 3, true);

    // "g1.json" names a local game mode too: the download never replaces it.
    const SharedProfile listed = Listed(gameMode);
    EXPECT_EQ(listed.sharer, "bob");
    // The file is gone but its index entry stays, so the name g1.json is free on disk. The
    // download must still pick another identifier, or two entries would share g1.
    std::filesystem::remove(Folder() + "g1.json");
    const DownloadResult result = DownloadSharedProfile(listed, Folder(), m_lock, nullptr);
    ASSERT_EQ(result.outcome, DownloadResult::kDone);
    EXPECT_NE(result.localId, "g1");
    // The only key held a macro assignment. It falls back to its default, which is why the stored
    // file has 5 as its Assignment further down.
    EXPECT_EQ(result.resetKeys, 1);
    const Json::Value list = Read("velmo_gm.config");
    // The local entry keeps index 0 and the download is appended at index 1.
    ASSERT_EQ(list["gamemodeinfo"].size(), 2U);
    const Json::Value& entry = list["gamemodeinfo"][1];
    EXPECT_EQ(entry["game_uuid"].asString(), result.localId);
    EXPECT_EQ(entry["game_mode"].asString(), "Bob's raid");
    EXPECT_EQ(entry["GamePosition"].asInt(), 0);
    // The profile's own x.png is not carried over, since that picture was never downloaded. The
    // entry starts with the placeholder instead.
    EXPECT_EQ(entry["GameImagePath"].asString(), "gamemode/no_image.png");
    // Taken from SynchroLight in the profile, whose Green is 2.
    EXPECT_EQ(entry["GameLEDColourGreen"].asInt(), 2);
    const Json::Value stored = Read(result.localId + ".json");
    EXPECT_EQ(stored["game_uuid"].asString(), result.localId);
    EXPECT_EQ(stored["Device"][0]["KeyList"][0]["Assignment"].asInt(), 5);
    // Downloaded before: nothing happens the second time.
    EXPECT_EQ(DownloadSharedProfile(listed, Folder(), m_lock, nullptr).outcome,
              DownloadResult::kPresent);
    // The second call used the same row, and the index still has the local entry and one download,
    // not two.
    EXPECT_EQ(Read("velmo_gm.config")["gamemodeinfo"].size(), 2U);

    const DownloadResult macroResult =
        DownloadSharedProfile(Listed(macro), Folder(), m_lock, nullptr);
    ASSERT_EQ(macroResult.outcome, DownloadResult::kDone);
    EXPECT_EQ(Read("velmo_macro.config")["MacroInfo"][1]["Guid"].asString(), macroResult.localId);
    const DownloadResult lightResult =
        DownloadSharedProfile(Listed(light), Folder(), m_lock, nullptr);
    ASSERT_EQ(lightResult.outcome, DownloadResult::kDone);
    EXPECT_TRUE(std::filesystem::exists(Folder() + lightResult.localId + ".light"));
    // The index holds two groups of lights. The first still has only the local Glow, so the
    // download was not added there.
    EXPECT_EQ(Read("velmo_light.config")["LightInfo"][0].size(), 1U);
}

TEST_F(SharedTransferTest, HostileNamesAndErrorPagesAreNeverKept) {
    const int page = m_cloud.AddProfile("bob", "Broken", "x.json", "<html>error</html>", 4, true);
    // Counted before any download, so that a file left behind by any case below shows up at the
    // end.
    const std::size_t files = std::distance(std::filesystem::directory_iterator(Folder()),
                                            std::filesystem::directory_iterator());
    // The transfer itself works and the content is what fails, hence kUnreadable. The next case
    // gets no file at all from the service, hence kFailed.
    EXPECT_EQ(DownloadSharedProfile(Listed(page), Folder(), m_lock, nullptr).outcome,
              DownloadResult::kUnreadable);
    SharedProfile missing = Listed(page);
    missing.url = m_service.Url("/files/9999");
    EXPECT_EQ(DownloadSharedProfile(missing, Folder(), m_lock, nullptr).outcome,
              DownloadResult::kFailed);
    const SharedProfile listed = Listed(page);
    // Taken after the last Listed call, because listing sends requests of its own. The refused
    // downloads below must add none.
    const std::size_t before = m_service.Requests().size();
    // Each name fails in its own way: a parent folder, an absolute path, an extension of no known
    // kind, and dots without a real base name.
    for (const char* name : {"../velmo_gm.json", "/tmp/x.json", "x.sh", "..json"}) {
        SharedProfile hostile = listed;
        hostile.fileName = name;
        EXPECT_EQ(DownloadSharedProfile(hostile, Folder(), m_lock, nullptr).outcome,
                  DownloadResult::kRefused)
            << name;
    }
    SharedProfile plain = listed;
    // Only the address changes here, so the refusal is due to plain http and not to the file name.
    plain.url = "http://127.0.0.1/files/1";
    EXPECT_EQ(DownloadSharedProfile(plain, Folder(), m_lock, nullptr).outcome,
              DownloadResult::kRefused);
    EXPECT_EQ(m_service.Requests().size(), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()),
                            std::filesystem::directory_iterator()),
              static_cast<std::ptrdiff_t>(files));
    EXPECT_EQ(Read("velmo_gm.config")["gamemodeinfo"].size(), 1U);
}

TEST_F(SharedTransferTest, DownloadsBeyondTheirKindsBoundOrNotOfTheirKindLeaveNothing) {
    struct Case {
        const char* what;
        const char* fileName;
        std::string bytes;
        DownloadResult::Outcome outcome;
    };
    // Size is judged before content. The macro is 29 bytes of valid JSON followed by as many
    // spaces as the bound allows, so it is 29 bytes too long and nothing else is wrong with it.
    // The cases with kUnreadable are small enough to arrive but have the wrong shape. In the last
    // one, 100000 nested arrays must end as an ordinary unreadable answer and not exhaust the
    // stack.
    const Case cases[] = {
        {"a game mode over its bound", "big.json",
         R"({"game_mode":"g","Device":[],"x":")" + std::string(kMaxGameModeDownloadBytes, 'g') +
             "\"}",
         DownloadResult::kFailed},
        {"a macro just over its bound", "big.mac",
         R"({"MacroName":"m","Events":[]})" + std::string(kMaxMacroDownloadBytes, ' '),
         DownloadResult::kFailed},
        {"a macro whose events are no events", "bad.mac", R"({"MacroName":"m","Events":[5]})",
         DownloadResult::kUnreadable},
        {"a light effect of wrong steps", "bad.light", R"({"LightName":"l","LEDEffectList":["x"]})",
         DownloadResult::kUnreadable},
        {"a game mode whose devices are no nodes", "bad.json", R"({"game_mode":"g","Device":[5]})",
         DownloadResult::kUnreadable},
        {"a game mode named by a number", "bad2.json", R"({"game_mode":7,"Device":[]})",
         DownloadResult::kUnreadable},
        {"nested beyond the parser", "deep.json",
         std::string(100000, '[') + std::string(100000, ']'), DownloadResult::kUnreadable},
    };
    // Keeps the names and not just their number, so a file that was swapped for another would show
    // as well.
    const std::set<std::string> before = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            names.insert(entry.path().filename().string());
        return names;
    }();
    const std::string list = ReadText("velmo_gm.config");
    // The service files every case under category 4 and the row names no category, so the outcome
    // has to follow from the file name and the bytes.
    for (const Case& c : cases) {
        const int id = m_cloud.AddProfile("bob", c.what, c.fileName, c.bytes, 4, true);
        SharedProfile row;
        row.id = std::to_string(id);
        row.fileName = c.fileName;
        row.url = m_cloud.ProfileUrl(id);
        EXPECT_EQ(DownloadSharedProfile(row, Folder(), m_lock, nullptr).outcome, c.outcome)
            << c.what;
    }
    std::set<std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        after.insert(entry.path().filename().string());
    EXPECT_EQ(after, before);  // no partial file, nothing set aside
    // Compared as raw text, so even a rewrite of the index with the same entries in another layout
    // would fail.
    EXPECT_EQ(ReadText("velmo_gm.config"), list);
}

TEST_F(SharedTransferTest, RatingsAndDeletionsSayWhetherTheServiceTookThem) {
    const int mine = m_cloud.AddProfile("player1", "Mine", "g1.json", "{}", 4, true);
    const int theirs = m_cloud.AddProfile("bob", "Theirs", "b.json", "{}", 4, true);
    EXPECT_TRUE(RateProfile(std::to_string(theirs), 3, nullptr, nullptr));
    EXPECT_EQ(m_cloud.GradeOf(theirs), 3);
    // These checks read the last request, so they must come before the next call to the service.
    EXPECT_EQ(m_service.Requests().back().body, "score=3");
    EXPECT_EQ(m_service.Requests().back().target,
              "/api/profiles/" + std::to_string(theirs) + "/grade");
    // The id becomes part of the request path, where "../1" would point to another address, so
    // anything but a plain id is turned down.
    EXPECT_FALSE(RateProfile("../1", 3, nullptr, nullptr));
    // DeleteProfile is given only an id, so it is the service that knows the profile is bob's and
    // says no. One profile is left at the end, his.
    EXPECT_FALSE(DeleteProfile(std::to_string(theirs), nullptr, nullptr));
    EXPECT_TRUE(DeleteProfile(std::to_string(mine), nullptr, nullptr));
    EXPECT_EQ(m_cloud.Profiles().size(), 1U);
}

TEST_F(SharedTransferTest, TheBackupSendsOnlyWhatChangedSinceItWasLastSent) {
    m_cloud.AddProfile("player1", "Raid", "g1.json", GameModeFile("Raid"), 4, false);
    m_cloud.AddProfile("player1", "Combo", "m1.mac", "{}", 1, false);
    std::vector<SharedProfile> mine;
    for (int category = kFirstCategory; category <= kLastCategory; ++category) {
        const auto listed = FetchProfiles(true, category, nullptr, nullptr);
        mine.insert(mine.end(), listed->begin(), listed->end());
    }
    ASSERT_EQ(mine.size(), 2U);
    BackupState state;
    // Records the local files as already sent. The service's m1.mac is "{}" and differs from the
    // local one, yet the first pass sends nothing, so a pass compares with this record and not
    // with the service's bytes.
    RememberBackedUp(mine, Folder(), state);
    EXPECT_EQ(BackupPass(mine, Folder(), state, nullptr, m_lock, nullptr).sent, 0);
    WriteJson("m1.mac", R"({"MacroName":"Combo","Guid":"m1","Events":[{"d":1}]})");
    EXPECT_EQ(BackupPass(mine, Folder(), state, nullptr, m_lock, nullptr).sent, 1);
    // The pass before updated the record after sending, so the changed macro does not go up again.
    EXPECT_EQ(BackupPass(mine, Folder(), state, nullptr, m_lock, nullptr).sent, 0);
    const cloud_test::FakeProfile backup = m_cloud.Profiles().back();
    // The backed-up macro is filed under category 3 and kept private, while an ordinary macro
    // upload goes to category 1.
    EXPECT_EQ(backup.category, 3);
    EXPECT_FALSE(backup.shared);
}

}  // namespace
}  // namespace cloud
