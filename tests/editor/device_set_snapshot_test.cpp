// The device settings window drawn in both languages on a key with a modifier; the pictures are
// kept under the build folder (editor_snapshots/) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/device_set_opener.h"
#include "editor/editor_test_support.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/headless_cairo/snapshot.h"
#include "profile/json_file.h"
#include "ui/control_factories.h"
#include "ui/skin_test_support.h"

namespace editor {
namespace {

using DeviceSetSnapshotTest = testing::EditorSnapshotTest;

// Writes a profile with one key, then runs the real window modally. The answer has to be
// registered before the window runs, because RunDeviceSetWindow returns only after the window has
// closed; the callback saves the picture and then closes it.
TEST_P(DeviceSetSnapshotTest, KeyPage) {
    const std::filesystem::path profile = home.UserFolder().parent_path() / "profile.json";
    Json::Value doc;
    Json::Value key;
    // The type stands above bit 16, the modifier in the second byte and the key's HID usage in the
    // lowest: 32, 2 and 4 give 0x200204. The default below has no modifier, so the two differ.
    key["Assignment"] = 32 << 16 | 2 << 8 | 4;  // left Shift + A
    key["DefaultAssignment"] = 32 << 16 | 4;
    doc["Device"][0]["KeyList"].append(key);
    const profile::CJsonFile file;
    const auto path = dui::CDuiString::FromUtf8(profile.string());
    ASSERT_EQ(file.WriteJson(path.view(), doc), 0);

    const std::filesystem::path folder = Folder();
    const std::string language = Language();
    const std::filesystem::path picture = folder / ("device_set_keys_" + language + ".png");
    // Stays false if the callback never runs, so a window that failed to open cannot pass
    // unnoticed.
    bool written = false;
    driver.AnswerModal(u"DeviceSetWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
        written = dui::SaveSnapshot(w, dui::CDuiString::FromUtf8(picture.string()));
        d.Click(w, u"closebtn");
    });
    win::HWND open = nullptr;
    // Key index 0 picks the only key written above.
    RunDeviceSetWindow(nullptr, {}, 1, Json::Value(), path, 0, 1, -1, 96, open);
    EXPECT_TRUE(written);
    EXPECT_GT(std::filesystem::file_size(picture), 0u);
}

// The lighting page on a built-in effect and the frame editor on a custom effect of two frames.
TEST_P(DeviceSetSnapshotTest, LightingPage) {
    // Three files work together here: the library lists the effect by name and Guid, the .light
    // file holds its frames, and the profile says which item is selected.
    const testing::ScopedResourcesInstancePath resources;
    const profile::CJsonFile file;
    // The library and the effect are written straight into the user folder, so it has to exist
    // first.
    std::filesystem::create_directories(home.UserFolder());
    auto userPath = [&](const std::string& name) {
        return dui::CDuiString::FromUtf8((home.UserFolder() / name).string());
    };
    Json::Value library;
    library["LightInfo"][0][0]["LightName"] = "Aurora";
    library["LightInfo"][0][0]["Guid"] = "2024_05_01_10_00_00_000";
    ASSERT_EQ(file.WriteJson(userPath("velmo_light.config").view(), library), 0);
    // The effect starts as a copy of its library entry, which gives both the same name and Guid;
    // only the copy gets the frame list.
    Json::Value effect = library["LightInfo"][0][0];
    // The two frames differ in mode, colour and the multicolour flag, so they can be told apart in
    // the picture: the first is 255, 114, 0 and the second 0, 114, 255.
    for (int i = 0; i < 2; ++i) {
        Json::Value step;
        step["LEDREGMode"] = i == 0 ? 0 : 4;
        step["red"] = i == 0 ? 255 : 0;
        step["green"] = 114;
        step["blue"] = i == 0 ? 0 : 255;
        step["LEDMultiColor"] = i == 1;
        step["LEDDirection"] = true;
        step["LEDBrightness"] = 2;
        step["LEDSpeed"] = 1;
        step["Time"] = 1500;
        step["Cyle"] = 0;
        step["CyleTime"] = 3;
        effect["LEDEffectList"].append(step);
    }
    // The file name is the Guid from the library entry plus .light, so a changed Guid has to be
    // changed here too.
    ASSERT_EQ(file.WriteJson(userPath("2024_05_01_10_00_00_000.light").view(), effect), 0);

    const std::filesystem::path folder = Folder();
    const std::string language = Language();
    // Each pass overwrites the same profile with another SelectItem and saves its own picture: 1
    // goes to device_set_light_ and 16 to device_set_frames_.
    for (const int select : {1, 16}) {
        Json::Value doc;
        doc["Device"][0]["LightInfo"]["SelectItem"] = select;
        doc["Device"][0]["LightInfo"]["Light"] = 2;
        doc["Device"][0]["LightInfo"]["Red"] = 255;
        const auto path = userPath("profile.json");
        ASSERT_EQ(file.WriteJson(path.view(), doc), 0);
        const std::filesystem::path picture =
            folder /
            ((select == 1 ? "device_set_light_" : "device_set_frames_") + language + ".png");
        bool written = false;
        driver.AnswerModal(u"DeviceSetWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
            // One callback serves both passes: when the list is missing or empty, the selection is
            // skipped and the page is drawn as it is. Otherwise the first frame is selected, and
            // pumping lets the window react before the picture is taken.
            if (auto* frames = dynamic_cast<dui::CListUI*>(
                    d.FindControl(w.GetHWND(), u"light_animation_name"));
                frames != nullptr && frames->GetCount() > 0) {
                frames->SelectItem(0, false, true);
                d.Pump();
            }
            written = dui::SaveSnapshot(w, dui::CDuiString::FromUtf8(picture.string()));
            d.Click(w, u"closebtn");
        });
        win::HWND open = nullptr;
        // This profile has no KeyList, and 126 is an index without a key.
        RunDeviceSetWindow(nullptr, {}, 2, Json::Value(), path, 126, 1, 0, 96, open);
        EXPECT_TRUE(written) << picture;
    }
}

// The macro page on a library of two macros, the first selected with its recorded events.
TEST_P(DeviceSetSnapshotTest, MacroPage) {
    const std::filesystem::path folder = home.UserFolder();
    std::filesystem::create_directories(folder);
    const profile::CJsonFile file;
    Json::Value doc;
    Json::Value key;
    // 112 is the type and the lower bytes are the macro's index, both zero here, so the code is
    // 0x700000.
    key["Assignment"] = 112 << 16;  // plays macro 0
    key["DefaultAssignment"] = 32 << 16 | 4;
    doc["Device"][0]["KeyList"].append(key);
    const auto path = dui::CDuiString::FromUtf8((folder / "profile.json").string());
    ASSERT_EQ(file.WriteJson(path.view(), doc), 0);
    Json::Value list;
    const char* names[] = {"Reload + jump", "Build wall"};
    // Both macros are listed, as m0 and m1, but only m0 gets a .mac file below, since it is the
    // one whose events are shown.
    for (int i = 0; i < 2; ++i) {
        list["MacroInfo"][i]["MacroName"] = names[i];
        list["MacroInfo"][i]["Guid"] = "m" + std::to_string(i);
    }
    ASSERT_EQ(file.WriteJson(
                  dui::CDuiString::FromUtf8((folder / "velmo_macro.config").string()).view(), list),
              0);
    Json::Value macro;
    macro["MacroName"] = names[0];
    macro["Guid"] = "m0";
    macro["Version"] = 64;
    // The third to sixth events are nested: 0x2C goes down and up while 0x02 is still held. The
    // last pair has another type, so the list has to draw more than one kind of event. Delays are
    // written to the file as strings, unlike the buttons and types.
    const struct {
        const char* action;
        int button;
        int type;
        const char* delay;
    } events[] = {{"down", 0x15, 10, "35"}, {"up", 0x15, 10, "120"}, {"down", 0x02, 9, "20"},
                  {"down", 0x2C, 10, "60"}, {"up", 0x2C, 10, "15"},  {"up", 0x02, 9, "200"},
                  {"down", 1, 1, "50"},     {"up", 1, 1, "0"}};
    for (const auto& e : events) {
        Json::Value event;
        event["Action"] = e.action;
        event["Button"] = e.button;
        event["Type"] = e.type;
        event["Delay"] = e.delay;
        macro["Events"].append(event);
    }
    ASSERT_EQ(file.WriteJson(dui::CDuiString::FromUtf8((folder / "m0.mac").string()).view(), macro),
              0);

    // The name folder already stands for the user folder in this test, so the picture folder has
    // its own variable and is created here.
    const std::filesystem::path pictures = VELMO_EDITOR_SNAPSHOT_DIR;
    std::filesystem::create_directories(pictures);
    // The string view makes this a comparison of characters; two plain pointers would be compared
    // by address.
    const std::string language = GetParam() == std::u16string_view(u"lan_cn.xml") ? "cn" : "en";
    const std::filesystem::path picture = pictures / ("device_set_macros_" + language + ".png");
    bool written = false;
    driver.AnswerModal(u"DeviceSetWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
        // The assignment alone must have brought up the macro page, as nothing in this callback
        // selects it.
        EXPECT_TRUE(d.FindControl(w.GetHWND(), u"macro_page")->IsVisible());
        written = dui::SaveSnapshot(w, dui::CDuiString::FromUtf8(picture.string()));
        d.Click(w, u"closebtn");
    });
    win::HWND open = nullptr;
    RunDeviceSetWindow(nullptr, {}, 1, Json::Value(), path, 0, 1, -1, 96, open);
    EXPECT_TRUE(written);
}

// Each language runs all three tests and leaves four pictures, since the lighting test saves two;
// that makes eight in all.
INSTANTIATE_TEST_SUITE_P(Languages, DeviceSetSnapshotTest,
                         ::testing::Values(u"lan_en.xml", u"lan_cn.xml"));

}  // namespace
}  // namespace editor
