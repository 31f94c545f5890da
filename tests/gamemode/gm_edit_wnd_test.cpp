// The game-mode editor drawn in both languages, and what its OK does to the list it was given:
// a software game mode moved into a checked hardware slot, and a name that is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gamemode/gm_edit_wnd.h"
#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/headless_cairo/snapshot.h"
#include "platform/dui/resource_manager.h"
#include "platform/dui/testing/ui_driver.h"
#include "ui/control_factories.h"
#include "ui/skin_test_support.h"

namespace gamemode {
namespace {

// Scripts the modal game-mode editor and checks the list and result code it hands back. Each test
// registers its answers with the driver first, because RunGameModeEditor returns only after the
// registered handler has clicked the window closed. FiveAndOne supplies the input: entries g0 to
// g4 named "Hard 0" to "Hard 4" in hardware slots, and g5, "Racing", as the one software mode. The
// fixture loads one language's skin per parameter, so every test runs once in each language.
Json::Value FiveAndOne() {
    Json::Value list(Json::objectValue);
    for (int i = 0; i < 6; ++i) {
        Json::Value entry(Json::objectValue);
        entry["game_uuid"] = "g" + std::to_string(i);
        entry["game_mode"] = i < 5 ? "Hard " + std::to_string(i) : std::string("Racing");
        entry["GamePosition"] = i < 5;
        entry["GameImagePath"] = "gamemode/no_image.png";
        list["gamemodeinfo"].append(entry);
    }
    return list;
}

class GmEditWndTest : public ::testing::TestWithParam<const char16_t*> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(ui::testing::LoadShippedSkin(GetParam()));
        ui::RegisterUiControls();
        std::filesystem::create_directories(VELMO_GAMEMODE_SNAPSHOT_DIR);
    }
    void TearDown() override { dui::CResourceManager::GetInstance()->Release(); }
    [[nodiscard]] std::string Picture(const char* what) const {
        // The parameter is a pointer, so it is wrapped in a string view to compare the characters
        // and not the addresses.
        const std::string language = GetParam() == std::u16string_view(u"lan_cn.xml") ? "cn" : "en";
        return (std::filesystem::path(VELMO_GAMEMODE_SNAPSHOT_DIR) /
                (std::string(what) + "_" + language + ".png"))
            .string();
    }

    // Must stay declared before driver, which is initialised from it; members are built in
    // declaration order.
    std::shared_ptr<dui::CairoHeadlessDisplay> display =
        std::make_shared<dui::CairoHeadlessDisplay>();
    dui::testing::UiDriver driver{display};
    ui::testing::ScopedDataHome home;
};

TEST_P(GmEditWndTest, ASoftwareGameModeTakesTheCheckedHardwareSlot) {
    // Set only inside the handler, so the later check also proves that the editor window really
    // opened.
    bool shot = false;
    driver.AnswerModal(u"GMEditWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
        EXPECT_TRUE(d.Click(w.GetHWND(), u"hardware_check_2"));
        shot = dui::SaveSnapshot(w.GetHWND(), dui::CDuiString::FromUtf8(Picture("gm_edit_assign")));
        EXPECT_TRUE(d.Click(w.GetHWND(), u"ok_btn"));
    });
    GameModeEditRequest request;
    request.edit = true;
    // Index 5 is "Racing", the only entry whose GamePosition is false.
    request.index = 5;
    request.list = FiveAndOne();
    request.deviceBound = true;
    request.assign = true;
    request.highModels = {u"R57", u"K90"};
    win::HWND open = nullptr;
    const GameModeEditResult result = RunGameModeEditor(nullptr, request, open);
    EXPECT_TRUE(shot);
    ASSERT_EQ(result.result, 1);
    const Json::Value& entries = result.list["gamemodeinfo"];
    // The two entries trade places: g5 lands in slot 2 and the displaced g2 takes index 5, so the
    // list keeps its six entries.
    EXPECT_EQ(entries[2]["game_uuid"], "g5");
    // jsoncpp compares types before values, so this holds only for an integer 1; the boolean true
    // that the input carried would not match.
    EXPECT_EQ(entries[2]["GamePosition"], 1);
    EXPECT_EQ(entries[5]["game_uuid"], "g2");
    EXPECT_EQ(entries[5]["GamePosition"], 0);
    EXPECT_EQ(open, nullptr);
}

TEST_P(GmEditWndTest, ANewGameModeNeedsAFreeName) {
    int boxes = 0;
    driver.AnswerModal(u"MsgWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
        ++boxes;
        d.Click(w.GetHWND(), u"confirm_btn");
    });
    driver.AnswerModal(u"GMEditWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
        d.TypeText(w.GetHWND(), u"game_mode_name_edit", u"hard 1");
        (void)dui::SaveSnapshot(w.GetHWND(), dui::CDuiString::FromUtf8(Picture("gm_edit_add")));
        d.Click(w.GetHWND(), u"ok_btn1");  // refused: the name differs only in case
        d.Click(w.GetHWND(), u"cancel_btn");
    });
    GameModeEditRequest request;
    request.list = FiveAndOne();
    win::HWND open = nullptr;
    // The refused OK leaves the editor open, so it is the cancel click that ends it, with result
    // 0.
    EXPECT_EQ(RunGameModeEditor(nullptr, request, open).result, 0);
    EXPECT_EQ(boxes, 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, GmEditWndTest, ::testing::Values(u"lan_en.xml", u"lan_cn.xml"));

}  // namespace
}  // namespace gamemode
