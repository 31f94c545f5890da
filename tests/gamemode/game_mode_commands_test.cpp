// The editor commands of the main window against a recording host: what the editor is asked,
// and what a confirmed or cancelled run does to the list file and the devices.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "gamemode/game_mode_list_store.h"
#include "gamemode/game_modes.h"
#include "recording_host.h"
#include "ui/user_data_folder.h"

namespace gamemode {
namespace {

using testing::RecordingHost;

// Runs the add, edit and select commands against a real list file in a temporary folder, while the
// recording host plays the editor. A test sets the host's answer if the editor is to confirm,
// passes a named control as the clicked tile, and then looks at the recorded requests and calls or
// reads the file again. The game mode state is kept beside the file, so the two have to be set up
// to agree.
class GameModeCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        root = std::filesystem::temp_directory_path() /
               ("velmo-gm-commands-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        ::setenv("XDG_DATA_HOME", root.c_str(), 1);
        // Asked for only after XDG_DATA_HOME points to the temporary folder, so that the list is
        // not written among the user's own data.
        listPath = (ui::GetUserDataFolder() + u"velmo_gm.config").str();
        Json::Value list(Json::objectValue);
        for (int i = 0; i < 3; ++i) {
            Json::Value entry(Json::objectValue);
            entry["game_uuid"] = "g" + std::to_string(i);
            entry["game_mode"] = "G" + std::to_string(i);
            // g0 and g1 are hardware game modes and g2 is a software one, which is what the
            // hardware count of 2 set below stands for.
            entry["GamePosition"] = i < 2;
            list["gamemodeinfo"].append(entry);
        }
        ASSERT_TRUE(WriteGameModeList(file, listPath, list));
        state.m_nHardwareGmCount = 2;
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    dui::CControlUI* Tile(const char16_t* name) {
        // One control serves for all tiles, so a pointer from an earlier call carries the newest
        // name.
        control.SetName(name);
        return &control;
    }

    std::filesystem::path root;
    std::u16string listPath;
    profile::CJsonFile file;
    RecordingHost host;
    GameModeState state;
    CGameModes gameModes{host, state};
    dui::CControlUI control;
};

TEST_F(GameModeCommandsTest, TheEditorIsAskedWhatEachButtonAllows) {
    gameModes.OnGameModeAdd(Tile(u"velmo_gm_hard_add"));
    gameModes.OnGameModeAdd(Tile(u"velmo_gm_button_7"));  // a software add tile
    // The file still lists two hardware game modes; the refusal expected for this request
    // therefore follows the count in the state.
    state.m_nHardwareGmCount = 1;
    gameModes.OnGameModeEdit(Tile(u"velmo_gm_button_0"));
    state.m_nHardwareGmCount = 2;
    gameModes.OnGameModeEdit(Tile(u"velmo_gm_button_0"));
    ASSERT_EQ(host.requests.size(), 4u);
    EXPECT_FALSE(host.requests[0].softwareAllowed);
    EXPECT_TRUE(host.requests[1].softwareAllowed);
    EXPECT_FALSE(host.requests[2].softwareAllowed) << "the only hardware game mode";
    EXPECT_TRUE(host.requests[3].softwareAllowed);
    EXPECT_TRUE(host.requests[3].edit);
    // The editor gets the list as it stands in the file.
    EXPECT_EQ(host.requests[0].list["gamemodeinfo"].size(), 3u);
    EXPECT_TRUE(host.calls.empty()) << "cancelled: nothing rebuilt or written";
}

TEST_F(GameModeCommandsTest, SelectingASoftwareGameModeAssignsItThroughTheEditor) {
    Json::Value changed = ReadGameModeList(file, listPath);
    // The swap carries the position flags along with the entries, so they are set anew: g2 becomes
    // hardware in place 1, g1 becomes software in place 2, and the hardware count stays 2.
    std::swap(changed["gamemodeinfo"][1], changed["gamemodeinfo"][2]);
    changed["gamemodeinfo"][1]["GamePosition"] = 1;
    changed["gamemodeinfo"][2]["GamePosition"] = 0;
    host.editorAnswer = {1, changed};
    gameModes.OnGameModeSelect(Tile(u"velmo_gm_button_2"));
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_TRUE(host.requests[0].assign);
    EXPECT_EQ(host.requests[0].index, 2);
    EXPECT_EQ(host.requests[0].highModels, (std::vector<std::u16string>{u"R57"}));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"build"}));
    const Json::Value written = ReadGameModeList(file, listPath);
    EXPECT_EQ(written["gamemodeinfo"][1]["game_uuid"], "g2");
    EXPECT_EQ(HardwareGameModeCount(written), 2);
}

TEST_F(GameModeCommandsTest, AConfirmedEditorKeepsWhatOthersSavedWhileItWasOpen) {
    // Read before the editor opens, so this copy has no GmHardwareSelectIndex. Writing it back
    // whole would lose the index saved meanwhile; finding both changes in the file at the end
    // shows that they were merged.
    Json::Value renamed = ReadGameModeList(file, listPath);
    renamed["gamemodeinfo"][1]["game_mode"] = "Raid";
    host.editorAnswer = {1, renamed};
    // The automatic switch selects game mode 1 while the editor is open.
    host.whileEditorOpen = [&] {
        ASSERT_TRUE(UpdateGameModeList(
            file, listPath, [](Json::Value& document) { document["GmHardwareSelectIndex"] = 1; }));
    };
    gameModes.OnGameModeEdit(Tile(u"velmo_gm_button_1"));
    const Json::Value written = ReadGameModeList(file, listPath);
    EXPECT_EQ(written["gamemodeinfo"][1]["game_mode"], "Raid");
    EXPECT_EQ(written["GmHardwareSelectIndex"], 1);
}

}  // namespace
}  // namespace gamemode
