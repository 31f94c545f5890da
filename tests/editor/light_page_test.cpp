// The lighting page of the device settings window on files in a temporary data folder: filling
// it from the profile, the custom effect library, the frame editor, the colour presets and what
// OK writes.
#include "editor/light_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <regex>

#include "editor/device_set_wnd.h"
#include "editor/editor_test_support.h"
#include "platform/dui/controls/combo.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/controls/slider.h"
#include "platform/dui/layouts.h"
#include "platform/dui/option.h"
#include "profile/json_file.h"
#include "ui/skin_test_support.h"

namespace editor {
namespace {

namespace fs = std::filesystem;
using LightPageActions = std::function<void(dui::testing::UiDriver&, CVelmoDeviceSetWnd&)>;

// Checks the page by what a window run leaves in the files. m_profile is the profile as a
// document: a test alters it, writes it with WriteProfile, lets Run open the window on it and act
// on the controls, then reads the saved files with Read. Rows of the effect list are counted
// through both kinds of effect: 0 to 15 are the defaults and custom effect i of the library is row
// 16 + i. The profile's SelectItem uses the same numbering, so deleting a custom effect shifts the
// numbers after it.
class LightPageTest : public ui::testing::SkinTest {
  protected:
    void SetUp() override {
        SkinTest::SetUp();
        // The object remembers the folder in force after SkinTest::SetUp, and TearDown puts it
        // back before SkinTest::TearDown runs. The optional gives this control over its life,
        // which a plain member would not.
        m_resources.emplace();
        fs::create_directories(home.UserFolder());
        Json::Value light;
        light["SelectItem"] = 0;
        // These are levels, not slider positions: the page shows Light 2 as 22 and Speed 1 as 19,
        // and saves them as 2 and 1 again.
        light["Light"] = 2;
        light["Speed"] = 1;
        light["Red"] = 10;
        light["Green"] = 20;
        light["Blue"] = 30;
        m_profile["Device"][0]["LightInfo"] = light;
        m_profile["Device"][0]["LightList"] = Json::arrayValue;
        m_profile["Device"][1]["LightInfo"]["SelectItem"] = 3;
        WriteProfile();
    }
    void TearDown() override {
        m_resources.reset();
        SkinTest::TearDown();
    }

    // Has to be called again after a change to m_profile, since the window works on the file.
    void WriteProfile() const { ASSERT_EQ(file.WriteJson(ProfilePath().view(), m_profile), 0); }
    [[nodiscard]] dui::CDuiString ProfilePath() const {
        return dui::CDuiString::FromUtf8((home.UserFolder() / "Default_Game1.json").string());
    }
    [[nodiscard]] dui::CDuiString UserPath(const std::string& name) const {
        return dui::CDuiString::FromUtf8((home.UserFolder() / name).string());
    }
    [[nodiscard]] Json::Value Read(const std::string& name) const {
        return file.ReadJson(UserPath(name).view());
    }
    void Write(const std::string& name, const Json::Value& value) const {
        ASSERT_EQ(file.WriteJson(UserPath(name).view(), value), 0);
    }
    void WriteLibrary(int count) const {
        Json::Value library;
        for (int i = 0; i < count; ++i) {
            Json::Value effect;
            effect["LightName"] = "Custom " + std::to_string(i);
            // The Guid is also the name of the effect's own file, 2024_01_01_00_00_00_000.light
            // for effect 0. One digit is appended, so counts up to 10 keep the last group at three
            // digits.
            effect["Guid"] = "2024_01_01_00_00_00_00" + std::to_string(i);
            effect["Extra"] = i;  // kept whole by an unchanged save
            library["LightInfo"][0].append(effect);
        }
        // LightInfo[0] belongs to the keyboard and [1] to the mouse. This entry must not appear in
        // the keyboard's list and must survive its saves.
        library["LightInfo"][1][0]["LightName"] = "Mouse own";
        library["LightInfo"][1][0]["Guid"] = "m";
        Write("velmo_light.config", library);
    }

    // Opens the window on the keyboard's lighting as the main window's light button does.
    int Run(const LightPageActions& actions, std::vector<win::BYTE> zones = {}) {
        CVelmoDeviceSetWnd wnd;
        // -1 means the window could not be created; leaving through Okbtn gives 1.
        if (wnd.Create(nullptr, u"DeviceSetWnd", 0x90000000, 0x80, 0, 0, 800, 572) == nullptr)
            return -1;
        wnd.SetLightEditTarget(zones, kPageLighting, Json::Value(), ProfilePath(), kNoKey, 1, 0,
                               96);
        // The actions run inside ShowModal, so they are registered first. Run clicks no button
        // itself: each test ends its actions with Okbtn, which saves the setting, or with
        // closebtn.
        driver.AnswerModal(u"DeviceSetWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
            actions(d, dynamic_cast<CVelmoDeviceSetWnd&>(w));
        });
        return static_cast<int>(wnd.ShowModal());
    }

    template <typename T>
    static T* Get(dui::testing::UiDriver& d, CVelmoDeviceSetWnd& w, const char16_t* name) {
        return dynamic_cast<T*>(d.FindControl(w.GetHWND(), name));
    }
    static dui::CListUI* Effects(dui::testing::UiDriver& d, CVelmoDeviceSetWnd& w) {
        return Get<dui::CListUI>(d, w, u"light_name_list");
    }
    // A row is a container whose first child is the option that carries the effect's name and its
    // selection. The result is null when the row does not have that shape.
    static dui::COptionUI* Check(dui::testing::UiDriver& d, CVelmoDeviceSetWnd& w, int row) {
        auto* item = dynamic_cast<dui::CContainerUI*>(Effects(d, w)->GetItemAt(row));
        return item != nullptr ? dynamic_cast<dui::COptionUI*>(item->GetItemAt(0)) : nullptr;
    }
    // The row must exist, as the option is used without a check. Pump lets the page handle the
    // selection before the next step.
    static void ChooseRow(dui::testing::UiDriver& d, CVelmoDeviceSetWnd& w, int row) {
        Check(d, w, row)->Selected(true, true);
        d.Pump();
    }
    // Builds the notification that Enter in the edit sends. The page adds an effect with the name,
    // or renames the chosen row if edit_light_name was clicked before.
    static void TypeName(dui::testing::UiDriver& d, CVelmoDeviceSetWnd& w, const char16_t* name) {
        Get<dui::CControlUI>(d, w, u"light_name_edit")->SetText(name);
        dui::TNotifyUI msg;
        msg.sType = u"return";
        msg.pSender = Get<dui::CControlUI>(d, w, u"light_name_edit");
        w.Notify(msg);
        d.Pump();
    }
    static int AnimationPage(dui::testing::UiDriver& d, CVelmoDeviceSetWnd& w) {
        return Get<dui::CTabLayoutUI>(d, w, u"light_animation_layout")->GetCurSel();
    }
    static dui::CListUI* Frames(dui::testing::UiDriver& d, CVelmoDeviceSetWnd& w) {
        return Get<dui::CListUI>(d, w, u"light_animation_name");
    }

    ui::testing::ScopedDataHome home;
    profile::CJsonFile file;
    Json::Value m_profile;
    std::optional<testing::ScopedResourcesInstancePath> m_resources;
};

TEST_F(LightPageTest, UnchangedOkWritesTheSettingBack) {
    WriteLibrary(3);
    // Row 17 is the library's second effect, Custom 1.
    m_profile["Device"][0]["LightInfo"]["SelectItem"] = testing::kKeyboardDefaultLights + 1;
    WriteProfile();
    const Json::Value libraryBefore = Read("velmo_light.config");
    EXPECT_EQ(Run([](auto& d, CVelmoDeviceSetWnd& w) {
                  EXPECT_EQ(w.GetLightPage().GetDefaultLightCount(),
                            testing::kKeyboardDefaultLights);
                  EXPECT_EQ(Get<dui::CSliderUI>(d, w, u"default_light_slider")->GetValue(), 22);
                  EXPECT_EQ(Get<dui::CSliderUI>(d, w, u"default_speed_slider")->GetValue(), 19);
                  EXPECT_EQ(Effects(d, w)->GetCount(), testing::kKeyboardDefaultLights + 3);
                  EXPECT_TRUE(Check(d, w, testing::kKeyboardDefaultLights + 1)->IsSelected());
                  EXPECT_EQ(AnimationPage(d, w), 0) << "a custom effect opens the frame editor";
                  EXPECT_FALSE(Get<dui::CControlUI>(d, w, u"light_no_date")->IsVisible());
                  d.Click(w.GetHWND(), u"Okbtn");
              }),
              1);
    const Json::Value light = Read("Default_Game1.json")["Device"][0]["LightInfo"];
    EXPECT_EQ(light["SelectItem"].asInt(), testing::kKeyboardDefaultLights + 1);
    EXPECT_EQ(light["Light"].asInt(), 2);
    EXPECT_EQ(light["Speed"].asInt(), 1);
    EXPECT_EQ(Read("velmo_light.config"), libraryBefore);
    EXPECT_EQ(Read("Default_Game1.json")["Device"][1]["LightInfo"]["SelectItem"].asInt(), 3);
}

TEST_F(LightPageTest, AddRenameAndDeleteCustomEffects) {
    WriteLibrary(1);
    driver.AnswerModalWithClose(u"MsgWnd", 1);  // the duplicate name on add
    driver.AnswerModalWithClose(u"MsgWnd", 1);  // the duplicate name on rename
    Run([](auto& d, CVelmoDeviceSetWnd& w) {
        dui::CListUI* list = Effects(d, w);
        TypeName(d, w, u"");  // nothing happens
        EXPECT_EQ(list->GetCount(), testing::kKeyboardDefaultLights + 1);
        TypeName(d, w, u"custom 0");  // differs from "Custom 0" only in case
        EXPECT_EQ(list->GetCount(), testing::kKeyboardDefaultLights + 1);
        TypeName(d, w, u"light_breathing");  // a default row's text never collides
        TypeName(d, w, u"Fire");
        ASSERT_EQ(list->GetCount(), testing::kKeyboardDefaultLights + 3);
        // Rows are now 16 Custom 0, 17 light_breathing and 18 Fire. Adding selects no row, so the
        // renames below have to choose it first.
        const int fire = testing::kKeyboardDefaultLights + 2;
        EXPECT_FALSE(Check(d, w, fire)->IsSelected());
        EXPECT_EQ(Check(d, w, fire)->GetText(), u"Fire");

        // Renaming a default row does nothing; a custom row takes a new name, its own in
        // another case included, but not another row's.
        ChooseRow(d, w, 0);
        d.Click(w.GetHWND(), u"edit_light_name");
        EXPECT_FALSE(Get<dui::CControlUI>(d, w, u"light_name_edit")->IsVisible());
        ChooseRow(d, w, fire);
        d.Click(w.GetHWND(), u"edit_light_name");
        TypeName(d, w, u"FIRE");
        EXPECT_EQ(Check(d, w, fire)->GetText(), u"FIRE");
        d.Click(w.GetHWND(), u"edit_light_name");
        // The name belongs to row 16, so the second prepared answer is used up here and the rename
        // is refused.
        TypeName(d, w, u"Custom 0");
        EXPECT_EQ(Check(d, w, fire)->GetText(), u"FIRE");
        // A rename whose row lost the selection changes nothing.
        ChooseRow(d, w, testing::kKeyboardDefaultLights);
        // The refused rename is still open, and choosing row 16 took the selection from row 18.
        // The text is dropped: were it taken as a new effect, the count below would be 20 and not
        // 19.
        TypeName(d, w, u"Other");
        EXPECT_EQ(Check(d, w, fire)->GetText(), u"FIRE");

        // Deleting with a default row chosen leaves the list alone; deleting a custom row
        // opens the last row.
        ChooseRow(d, w, 3);
        d.Click(w.GetHWND(), u"sub_light_name");
        EXPECT_EQ(list->GetCount(), testing::kKeyboardDefaultLights + 3);
        // Deleting row 16 moves light_breathing to 16 and FIRE to 17. Of the 18 rows left, 17 is
        // the last and gets selected, and OK saves that number.
        ChooseRow(d, w, testing::kKeyboardDefaultLights);
        d.Click(w.GetHWND(), u"sub_light_name");
        ASSERT_EQ(list->GetCount(), testing::kKeyboardDefaultLights + 2);
        EXPECT_TRUE(Check(d, w, testing::kKeyboardDefaultLights + 1)->IsSelected());
        d.Click(w.GetHWND(), u"Okbtn");
    });
    EXPECT_TRUE(driver.UnansweredModals().empty());
    const Json::Value customs = Read("velmo_light.config")["LightInfo"][0];
    ASSERT_EQ(customs.size(), 2u);
    EXPECT_EQ(customs[0]["LightName"].asString(), "light_breathing");
    EXPECT_EQ(customs[1]["LightName"].asString(), "FIRE");
    EXPECT_TRUE(std::regex_match(customs[1]["Guid"].asString(),
                                 std::regex(R"(\d+_\d\d_\d\d_\d\d_\d\d_\d\d_\d{3}(_\d+)?)")));
    // The clock stood still: the second effect's time stamp was taken and it got a fresh one.
    EXPECT_EQ(customs[1]["Guid"].asString(), customs[0]["Guid"].asString() + "_1");
    EXPECT_EQ(Read("velmo_light.config")["LightInfo"][1][0]["Guid"].asString(), "m");
    EXPECT_EQ(Read("Default_Game1.json")["Device"][0]["LightInfo"]["SelectItem"].asInt(),
              testing::kKeyboardDefaultLights + 1);
}

TEST_F(LightPageTest, DeletingRenumbersOtherGameModes) {
    WriteLibrary(3);
    // Each game_uuid is the name, without .json, of a profile in the user folder, which ties the
    // entries to the files written by SetUp and below.
    Write("velmo_gm.config", [] {
        Json::Value list;
        list["gamemodeinfo"][0]["game_uuid"] = "Default_Game1";
        list["gamemodeinfo"][1]["game_uuid"] = "Default_Game2";
        list["gamemodeinfo"][2]["game_uuid"] = "Default_Game3";
        return list;
    }());
    auto other = [&](int select) {
        Json::Value doc = m_profile;
        doc["Device"][0]["LightInfo"]["SelectItem"] = select;
        return doc;
    };
    // Game 2 points at row 18, behind the deleted row 16, and moves to 17. Game 3 points at the
    // deleted row itself and falls back to 0, the first default.
    Write("Default_Game2.json", other(testing::kKeyboardDefaultLights + 2));
    Write("Default_Game3.json", other(testing::kKeyboardDefaultLights));
    Run([](auto& d, CVelmoDeviceSetWnd& w) {
        ChooseRow(d, w, testing::kKeyboardDefaultLights);  // "Custom 0"
        d.Click(w.GetHWND(), u"sub_light_name");
        d.Click(w.GetHWND(), u"Okbtn");
    });
    EXPECT_EQ(Read("Default_Game2.json")["Device"][0]["LightInfo"]["SelectItem"].asInt(),
              testing::kKeyboardDefaultLights + 1);
    EXPECT_EQ(Read("Default_Game3.json")["Device"][0]["LightInfo"]["SelectItem"].asInt(), 0);
    // The window's own profile takes the row it saves: the last one, opened by the deletion.
    EXPECT_EQ(Read("Default_Game1.json")["Device"][0]["LightInfo"]["SelectItem"].asInt(),
              testing::kKeyboardDefaultLights + 1);
}

TEST_F(LightPageTest, FramesToTheEffectFileAndBack) {
    WriteLibrary(1);
    const std::string guid = "2024_01_01_00_00_00_000";
    Run([&](auto& d, CVelmoDeviceSetWnd& w) {
        ChooseRow(d, w, testing::kKeyboardDefaultLights);
        EXPECT_EQ(Frames(d, w)->GetCount(), 0) << "an effect never saved has no frames";
        d.Click(w.GetHWND(), u"add_light_animation_btn");
        d.Click(w.GetHWND(), u"save_light_animation_btn");
        // Read while the window is still open: the save button writes the effect file at once,
        // without waiting for OK.
        const Json::Value first = Read(guid + ".light");
        EXPECT_EQ(first["LightName"].asString(), "Custom 0");
        ASSERT_EQ(first["LEDEffectList"].size(), 1u);
        EXPECT_TRUE(first["LEDEffectList"][0]["LEDDirection"].asBool());
        EXPECT_EQ(first["LEDEffectList"][0]["Time"].asInt(), 5000);

        // A second frame: mode 3, brightness 1, speed 1, 800 ms, twelve repeats.
        d.Click(w.GetHWND(), u"add_light_animation_btn");
        auto& page = w.GetLightPage();
        Get<dui::CComboUI>(d, w, u"light_mode_combo")->SelectItem(3, false, true);
        // Positions are turned into levels: 14 on this slider is saved as brightness 1, and 19 on
        // the next as speed 1.
        Get<dui::CSliderUI>(d, w, u"light_slider")->SetValue(14);
        Get<dui::CSliderUI>(d, w, u"speed_slider")->SetValue(19);
        auto* loop = Get<dui::CComboUI>(d, w, u"light_loop_combo");
        loop->GetItemAt(0)->SetText(u"1500");
        // Takes the values of the controls into the shown frame. It also cuts the 1500 repeats to
        // the limit of 999 and writes that back into the box.
        page.UpdateAnimationFrame();
        EXPECT_EQ(loop->GetItemAt(0)->GetText(), u"999");
        loop->GetItemAt(0)->SetText(u"12");
        Get<dui::CControlUI>(d, w, u"light_action_time_edit")->SetText(u"800");
        page.UpdateAnimationFrame();
        Get<dui::CControlUI>(d, w, u"light_action_time_edit")->SetText(u"-20");  // refused
        page.UpdateAnimationFrame();
        EXPECT_TRUE(page.HasUnsavedFrames());
        d.Click(w.GetHWND(), u"save_light_animation_btn");
        EXPECT_FALSE(page.HasUnsavedFrames());

        // Showing the first frame puts its values on the controls; changing only the mode
        // keeps its levels.
        Frames(d, w)->SelectItem(0, false, true);
        d.Pump();
        // 29 is the position for a frame whose brightness was never touched. Getting 14 back for
        // the second frame shows that each frame keeps its own level.
        EXPECT_EQ(Get<dui::CSliderUI>(d, w, u"light_slider")->GetValue(), 29);
        Frames(d, w)->SelectItem(1, false, true);
        d.Pump();
        EXPECT_EQ(Get<dui::CSliderUI>(d, w, u"light_slider")->GetValue(), 14);
        // Only the mode changes, so the file must hold mode 2 with the brightness, speed, repeats
        // and time set before.
        Get<dui::CComboUI>(d, w, u"light_mode_combo")->SelectItem(2, false, true);
        d.Click(w.GetHWND(), u"save_light_animation_btn");
        d.Click(w.GetHWND(), u"closebtn");
    });
    const Json::Value steps = Read(guid + ".light")["LEDEffectList"];
    ASSERT_EQ(steps.size(), 2u);
    const Json::Value& second = steps[1];
    EXPECT_EQ(second["LEDREGMode"].asInt(), 2);
    EXPECT_EQ(second["LEDBrightness"].asInt(), 1);
    EXPECT_EQ(second["LEDSpeed"].asInt(), 1);
    EXPECT_EQ(second["CyleTime"].asInt(), 12);
    EXPECT_EQ(second["Time"].asInt(), 800);
    EXPECT_FALSE(second["LEDDirection"].asBool());
}

TEST_F(LightPageTest, LeavingUnsavedFramesAsksToKeepThem) {
    WriteLibrary(2);
    // The first box comes when another row is chosen with an unsaved frame, the second when the
    // window closes with one. Their order decides the result: effect 0 gets its file with one
    // frame, effect 1 gets none.
    driver.AnswerModalWithClose(u"MsgWnd", 1);  // keep them
    driver.AnswerModalWithClose(u"MsgWnd", 0);  // drop them
    Run([](auto& d, CVelmoDeviceSetWnd& w) {
        ChooseRow(d, w, testing::kKeyboardDefaultLights);
        d.Click(w.GetHWND(), u"add_light_animation_btn");
        ChooseRow(d, w, testing::kKeyboardDefaultLights + 1);
        d.Click(w.GetHWND(), u"add_light_animation_btn");
        d.Click(w.GetHWND(), u"closebtn");
    });
    EXPECT_TRUE(driver.UnansweredModals().empty());
    EXPECT_EQ(Read("2024_01_01_00_00_00_000.light")["LEDEffectList"].size(), 1u);
    EXPECT_FALSE(fs::exists(home.UserFolder() / "2024_01_01_00_00_00_001.light"));
}

TEST_F(LightPageTest, LoadedStepsKeepTheirKeysAndUnreadableOnesAreSkipped) {
    WriteLibrary(1);
    Json::Value effect;
    effect["LightName"] = "Custom 0";
    effect["Guid"] = "2024_01_01_00_00_00_000";
    effect["LEDEffectList"][0]["LEDREGMode"] = 9;  // no such mode: the mode list stays usable
    effect["LEDEffectList"][0]["Vendor"] = "kept";
    // A null step cannot be read as a frame, so it takes no row and the list shows one frame for
    // two steps.
    effect["LEDEffectList"][1] = Json::Value();
    Write("2024_01_01_00_00_00_000.light", effect);
    Run([](auto& d, CVelmoDeviceSetWnd& w) {
        ChooseRow(d, w, testing::kKeyboardDefaultLights);
        ASSERT_EQ(Frames(d, w)->GetCount(), 1);
        Frames(d, w)->SelectItem(0, false, true);
        d.Pump();
        // With mode 9 the effect's controls are disabled, but the mode list must stay enabled or
        // the user could not pick a valid mode.
        EXPECT_FALSE(Get<dui::CControlUI>(d, w, u"custom_lighteffect_layout")->IsEnabled());
        EXPECT_TRUE(Get<dui::CControlUI>(d, w, u"light_mode_combo")->IsEnabled());
        d.Click(w.GetHWND(), u"save_light_animation_btn");
        d.Click(w.GetHWND(), u"closebtn");
    });
    const Json::Value steps = Read("2024_01_01_00_00_00_000.light")["LEDEffectList"];
    // Saving drops the null step and writes the other with the keys it was loaded with, which is
    // why Vendor is still there.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0]["Vendor"].asString(), "kept");
}

TEST_F(LightPageTest, IdentifiersThatAreNoFileNameNameNoFile) {
    Json::Value library;
    library["LightInfo"][0][0]["LightName"] = "Escape";
    // As part of a path this identifier leads out of the user folder to outside.light beside it,
    // which is the file looked for at the end.
    library["LightInfo"][0][0]["Guid"] = "../outside";
    Write("velmo_light.config", library);
    Run([](auto& d, CVelmoDeviceSetWnd& w) {
        ChooseRow(d, w, testing::kKeyboardDefaultLights);
        d.Click(w.GetHWND(), u"add_light_animation_btn");
        d.Click(w.GetHWND(), u"save_light_animation_btn");
        d.Click(w.GetHWND(), u"closebtn");
    });
    EXPECT_FALSE(fs::exists(home.UserFolder().parent_path() / "outside.light"));
}

TEST_F(LightPageTest, ColourPresetsRoundTrip) {
    Json::Value presets;
    Json::Value& root = presets["coloroptioninfo"];
    // Eight hex digits as AARRGGBB, so this reads as 0xFF123456. The null entry after it gives no
    // colour and must not stop the reading.
    root["coloroption"][0]["color"] = "ff123456";  // lower case reads the same
    root["coloroption"][1]["color"] = Json::Value();
    root["coloroption_selectitem"] = 0;
    root["defaultcoloroption_selectitem"] = 99;  // names no swatch: ignored
    // The test changes nothing in this list or in the selection key after it; the page's save has
    // to write both back as they were.
    root["palletDialogcoloroption"][0]["color"] = "FF010203";
    root["devciecoloroption_selectitem"] = 5;
    Write("color_option_info.config", presets);
    driver.AnswerModalWithClose(u"MsgWnd", 1);  // the factory colours
    Run([](auto& d, CVelmoDeviceSetWnd& w) {
        EXPECT_EQ(w.GetLightPage().GetFrameColor(), 0xFF123456u);
        Get<dui::COptionUI>(d, w, u"area_color_option_2")->Selected(true, true);
        d.Pump();
        d.Click(w.GetHWND(), u"light_color_default_btn");
        // The factory colours replace the swatches, but a colour already taken for the frame
        // stays, even though it came from swatch 0.
        EXPECT_EQ(Get<dui::CControlUI>(d, w, u"color_option_0")->GetBkColor(), 0xFFFF0000u);
        EXPECT_EQ(w.GetLightPage().GetFrameColor(), 0xFF123456u) << "the frame colour stays";
        // The presets are saved although the window is left without OK.
        d.Click(w.GetHWND(), u"closebtn");
    });
    const Json::Value saved = Read("color_option_info.config")["coloroptioninfo"];
    // The file held two entries in one list and nothing in the other two, yet each comes back with
    // 13 swatches from FFFF0000 to FF004891.
    for (const char* list : {"coloroption", "defaultcoloroption", "areacoloroption"}) {
        ASSERT_EQ(saved[list].size(), 13u) << list;
        EXPECT_EQ(saved[list][0]["color"].asString(), "FFFF0000") << list;
        EXPECT_EQ(saved[list][12]["color"].asString(), "FF004891") << list;
    }
    EXPECT_EQ(saved["areacoloroption_selectitem"].asInt(), 2);
    EXPECT_EQ(saved["coloroption_selectitem"].asInt(), 0);
    EXPECT_EQ(saved["palletDialogcoloroption"][0]["color"].asString(), "FF010203");
    EXPECT_EQ(saved["devciecoloroption_selectitem"].asInt(), 5);
}

TEST_F(LightPageTest, ZoneSaveChangesOnlyTheMarkedZones) {
    for (int j = 0; j < 6; ++j)
        m_profile["Device"][0]["LightList"][j]["LEDREGMode"] = 100 + j;
    WriteProfile();
    // One byte per zone, where nonzero marks the zone for editing. Here there are six zones, with
    // 3 and 5 marked.
    std::vector<win::BYTE> zones(6, 0);
    zones[3] = zones[5] = 1;
    Run(
        [](auto& d, CVelmoDeviceSetWnd& w) {
            auto* zone = Get<dui::COptionUI>(d, w, u"area_light_name_check_2");
            ASSERT_NE(zone, nullptr);
            zone->Selected(true, true);
            d.Pump();
            EXPECT_TRUE(Get<dui::CControlUI>(d, w, u"area_lighteffect_layout")->IsEnabled());
            d.Click(w.GetHWND(), u"Okbtn");
        },
        zones);
    const Json::Value list = Read("Default_Game1.json")["Device"][0]["LightList"];
    // Option 2 gives mode 2 to zones 3 and 5; zones 0, 1, 2 and 4 keep 100, 101, 102 and 104.
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(list[j]["LEDREGMode"].asInt(), j == 3 || j == 5 ? 2 : 100 + j) << j;
    EXPECT_EQ(Read("Default_Game1.json")["Device"][0]["LightInfo"]["SelectItem"].asInt(), 0);
}

TEST_F(LightPageTest, WholeDeviceSaveClearsEveryZone) {
    m_profile["Device"][0]["LightList"][3]["LEDREGMode"] = 1;
    WriteProfile();
    Run(
        [](auto& d, CVelmoDeviceSetWnd& w) {
            // With all 126 zones marked the page edits the device as a whole, so the colour goes
            // to LightInfo instead of the zones.
            Get<dui::COptionUI>(d, w, u"default_color_option_6_blue")->Selected(true, true);
            d.Pump();
            d.Click(w.GetHWND(), u"Okbtn");
        },
        std::vector<win::BYTE>(126, 1));
    const Json::Value node = Read("Default_Game1.json")["Device"][0];
    // The list is filled up from 4 to 126 entries, and zone 3 loses its mode 1.
    ASSERT_EQ(node["LightList"].size(), 126u);
    EXPECT_TRUE(node["LightList"][3].isNull());
    EXPECT_EQ(node["LightInfo"]["Red"].asInt(), 0);
    EXPECT_EQ(node["LightInfo"]["Green"].asInt(), 255);
    EXPECT_EQ(node["LightInfo"]["Blue"].asInt(), 100);
}

}  // namespace
}  // namespace editor
