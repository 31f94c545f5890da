// The game-mode list: order and limits after every read and write, refused selections, and a
// write that keeps what another writer changed meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include <unistd.h>

#include "gamemode/game_mode_list_store.h"
#include "platform/win/codepage.h"
#include "profile/json_value_access.h"

namespace gamemode {
namespace {

// Checks that NormaliseGameModeList turns any list tried here into one with hardware entries
// first, at most five of them, no name lost and a selection from 0 to 8, and that the file
// functions keep these rules on disk. The first tests work on documents in memory: Entry builds
// the input and ExpectOrdered judges the result. The file tests write, read and update a real file
// in a temporary folder, where an update must start from the file's present content and not from a
// copy read earlier.
Json::Value Entry(const std::string& name, bool hardware) {
    Json::Value entry(Json::objectValue);
    entry["game_uuid"] = name;
    entry["game_mode"] = name;
    entry["GamePosition"] = hardware ? 1 : 0;
    return entry;
}

// Hardware entries first, at most five, and every name of the input kept once.
void ExpectOrdered(const Json::Value& document, const std::multiset<std::string>& names) {
    const Json::Value& entries = document["gamemodeinfo"];
    // ASSERT_TRUE leaves only this helper; the calling test goes on with its own checks.
    ASSERT_TRUE(entries.isArray());
    bool softwareSeen = false;
    int hardware = 0;
    std::multiset<std::string> kept;
    for (const Json::Value& entry : entries) {
        const bool isHardware = profile::JsonGetBool(entry, "GamePosition");
        // Once a software entry was seen the flag stays set, so hardware, software, hardware fails
        // at the third entry.
        EXPECT_FALSE(isHardware && softwareSeen);
        softwareSeen = softwareSeen || !isHardware;
        hardware += isHardware ? 1 : 0;
        // A multiset keeps repeats, so a name that was doubled fails the comparison just as a lost
        // one does.
        kept.insert(entry["game_mode"].asString());
    }
    EXPECT_LE(hardware, 5);
    EXPECT_EQ(kept, names);
    const int select = profile::JsonGetInt(document, "GmHardwareSelectIndex");
    EXPECT_GE(select, 0);
    EXPECT_LT(select, 9);
}

TEST(GameModeListTest, RandomListsComeOutHardwareFirstWithAtMostFive) {
    // The fixed seed gives the same lists on each run, so a failing round can be repeated.
    std::mt19937 random(20261217);
    for (int round = 0; round < 300; ++round) {
        Json::Value document(Json::objectValue);
        std::multiset<std::string> names;
        // Sizes run from 0 to 15. With 0 nothing is appended, so the document has no gamemodeinfo
        // member at all and normalising has to supply it.
        const int size = static_cast<int>(random() % 16);
        std::vector<std::string> hardwareOrder;
        for (int i = 0; i < size; ++i) {
            const bool hardware = random() % 2 == 0;
            const std::string name = "gm" + std::to_string(i);
            document["gamemodeinfo"].append(Entry(name, hardware));
            names.insert(name);
            if (hardware)
                hardwareOrder.push_back(name);
        }
        // This gives -10 to 19, values on both sides of the valid 0 to 8.
        document["GmHardwareSelectIndex"] = static_cast<int>(random() % 30) - 10;
        NormaliseGameModeList(document);
        ExpectOrdered(document, names);
        // The first five hardware entries keep their order and their kind.
        for (std::size_t k = 0; k < std::min<std::size_t>(hardwareOrder.size(), 5); ++k)
            EXPECT_EQ(document["gamemodeinfo"][static_cast<Json::ArrayIndex>(k)]["game_mode"],
                      hardwareOrder[k]);
        // Of seven hardware entries five count; the other two stay in the list as software, since
        // ExpectOrdered found every name again.
        EXPECT_EQ(HardwareGameModeCount(document),
                  std::min<int>(static_cast<int>(hardwareOrder.size()), 5));
        EXPECT_FALSE(NormaliseGameModeList(document)) << "a second pass changes nothing";
    }
}

TEST(GameModeListTest, SelectionsOutsideTheTableAreRefused) {
    // The cases are just below the range, just past it, far past it, and two of the wrong type.
    // The text "3" is refused although the number 3 would be valid.
    for (const Json::Value& value : {Json::Value(-1), Json::Value(9), Json::Value(1000),
                                     Json::Value("3"), Json::Value(Json::arrayValue)}) {
        Json::Value document(Json::objectValue);
        document["GmHardwareSelectIndex"] = value;
        NormaliseGameModeList(document);
        EXPECT_EQ(document["GmHardwareSelectIndex"], 0) << value.toStyledString();
    }
    Json::Value kept(Json::objectValue);
    // The list is put in beforehand because a missing one would be added, and then the call below
    // could not report an unchanged document.
    kept["gamemodeinfo"] = Json::Value(Json::arrayValue);
    kept["GmHardwareSelectIndex"] = 7;
    EXPECT_FALSE(NormaliseGameModeList(kept));
    // 7 stays although the list is empty: the selection is held to the fixed range, not to the
    // number of entries.
    EXPECT_EQ(kept["GmHardwareSelectIndex"], 7);
}

TEST(GameModeListTest, BrokenDocumentsReadAsAnEmptyList) {
    // The loop variable is a copy because elements of an initializer list are const and
    // normalising changes the document.
    for (Json::Value document : {Json::Value(), Json::Value(3), Json::Value(Json::arrayValue)}) {
        NormaliseGameModeList(document);
        // jsoncpp allows a text key only on an object or null, so this access also shows that the
        // number and the array were replaced as root.
        EXPECT_TRUE(document["gamemodeinfo"].isArray());
        EXPECT_EQ(document["gamemodeinfo"].size(), 0u);
    }
    Json::Value strayEntries(Json::objectValue);
    // Here the root is a proper object and only the member has the wrong type.
    strayEntries["gamemodeinfo"] = "not a list";
    NormaliseGameModeList(strayEntries);
    EXPECT_EQ(strayEntries["gamemodeinfo"].size(), 0u);
}

// Gives the tests a real file in a folder named after the process id, so test programs running
// side by side do not meet. TearDown removes the folder, so the next test starts without a list.
class GameModeListFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("velmo-gm-list-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        path = win::Utf8ToUtf16((folder / "velmo_gm.config").string());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    std::u16string path;
    profile::CJsonFile file;
};

TEST_F(GameModeListFileTest, AnUpdateReadsTheFileAnewSoAnotherWritersChangeStays) {
    Json::Value mine(Json::objectValue);
    mine["gamemodeinfo"].append(Entry("FPS", true));
    ASSERT_TRUE(WriteGameModeList(file, path, mine));
    // Another writer adds a game mode after we read the list.
    Json::Value theirs = ReadGameModeList(file, path);
    // `theirs` was read from the file and so holds FPS as well; from this write on, `mine` is one
    // entry behind.
    theirs["gamemodeinfo"].append(Entry("RPG", false));
    ASSERT_TRUE(WriteGameModeList(file, path, theirs));
    // Our selection change goes through the file, not our stale copy.
    ASSERT_TRUE(UpdateGameModeList(
        file, path, [](Json::Value& document) { document["GmHardwareSelectIndex"] = 0; }));
    const Json::Value now = ReadGameModeList(file, path);
    // Two entries prove that the callback was handed the file's content. Had `mine` been written
    // back, only FPS would be left.
    EXPECT_EQ(now["gamemodeinfo"].size(), 2u);
    EXPECT_EQ(now["gamemodeinfo"][1]["game_mode"], "RPG");
}

TEST_F(GameModeListFileTest, AnUpdateKeepsKeysItDoesNotOwnAndOrdersTheList) {
    Json::Value document(Json::objectValue);
    document["gamemodeinfo"].append(Entry("soft", false));
    document["gamemodeinfo"].append(Entry("hard", true));
    document["CloudStamp"] = "kept";
    // WriteJson is used directly, past the ordering of WriteGameModeList, so the software entry
    // really stands first on disk.
    ASSERT_EQ(file.WriteJson(path, document), 0);
    // The callback does nothing, so whatever order comes out is the update's own work.
    ASSERT_TRUE(UpdateGameModeList(file, path, [](Json::Value&) {}));
    // Reading with plain ReadJson shows the order stored on disk, not one that ReadGameModeList
    // might make while reading.
    const Json::Value now = file.ReadJson(path);
    EXPECT_EQ(now["CloudStamp"], "kept");
    EXPECT_EQ(now["gamemodeinfo"][0]["game_mode"], "hard");
}

}  // namespace
}  // namespace gamemode
