// The calibration window drawn in both languages in its three states (ready, calibrating,
// result); the pictures are kept under the build folder (editor_snapshots/).
#include <gtest/gtest.h>

#include <filesystem>

#include "device/window_messages.h"
#include "editor/editor_test_support.h"
#include "editor/mouse_correct_wnd.h"
#include "platform/dui/headless_cairo/snapshot.h"
#include "platform/win/message.h"
#include "profile/json_file.h"

namespace editor {
namespace {

using MouseCorrectSnapshotTest = testing::EditorSnapshotTest;

// Runs once for each language file in the instantiation below, so each run takes three pictures
// whose names differ by state and by language.
TEST_P(MouseCorrectSnapshotTest, ThreeStates) {
    const auto path =
        dui::CDuiString::FromUtf8((home.UserFolder().parent_path() / "gm.json").string());
    Json::Value doc;
    for (const char* name : {"Desk", "Cloth pad"}) {
        Json::Value p;
        p["CorrectName"] = name;
        p["CorrectMinSq"] = 12;
        p["CorrectPixThresh"] = 7;
        // The name is turned into a std::string because comparing two char pointers would compare
        // addresses. Only Desk is marked as chosen.
        p["CorrectSelect"] = std::string(name) == "Desk";
        doc["Device"][1]["CorrectInfo"].append(p);
    }
    ASSERT_EQ(profile::CJsonFile().WriteJson(path.view(), doc), 0);
    int written = 0;
    // The handler has to be in place before RunMouseCorrectWindow, which runs the window modally;
    // the handler does its work while that call is still going on.
    driver.AnswerModal(u"VelmoMoueseCorrectWnd", [&](dui::testing::UiDriver& d,
                                                     dui::CWindowWnd& w) {
        auto shot = [&](const char* state) {
            const std::filesystem::path picture =
                Folder() / ("mouse_correct_" + std::string(state) + "_" + Language() + ".png");
            written += dui::SaveSnapshot(w, dui::CDuiString::FromUtf8(picture.string())) ? 1 : 0;
        };
        d.Click(w.GetHWND(), u"add_correct_name");
        d.TypeText(w.GetHWND(), u"correct_name_edit", u"Glass");
        shot("ready");
        d.Click(w.GetHWND(), u"start_correct_name_btn");
        shot("calibrating");
        // The message alone does not bring up the result page. The window waits for its timer, so
        // the clock is moved on before the third picture.
        win::SendMessage(w.GetHWND(), device::UM_MOUSE_CORRECT_RESULT, 30, 12);
        d.AdvanceClock(kCorrectTimerMs);
        shot("result");
        dynamic_cast<dui::WindowImplBase&>(w).Close(0);
    });
    win::HWND open = nullptr;
    RunMouseCorrectWindow(nullptr, doc, path, 96, open);
    // Stays 0 if the window never opened, and falls short of 3 if a picture could not be saved.
    EXPECT_EQ(written, 3);
}

INSTANTIATE_TEST_SUITE_P(Languages, MouseCorrectSnapshotTest,
                         ::testing::Values(u"lan_en.xml", u"lan_cn.xml"));

}  // namespace
}  // namespace editor
