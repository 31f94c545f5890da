// The device settings window over data files whose members have another type than their format's
// (a hand-edited file, another program's, a shared download): the window opens, the item is
// selected and OK is pressed as with good files, a member of the wrong type counts as missing, and
// nothing ends the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/device_set_wnd.h"
#include "editor/editor_test_support.h"
#include "editor/macro_event_row.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/controls/slider.h"
#include "platform/dui/option.h"
#include "profile/json_file.h"
#include "support/param_name.h"
#include "ui/skin_test_support.h"

namespace editor {
namespace {

namespace fs = std::filesystem;
using Driver = dui::testing::UiDriver;

constexpr int kKeyA = 32 << 16 | 4;
constexpr char kProfile[] = "Default_Game1.json";

// A keyboard profile of three keys and a light setting.
std::string ProfileText(const std::string& secondAssignment) {
    const std::string key = "{\"Assignment\": " + std::to_string(kKeyA) +
                            ", \"DefaultAssignment\": " + std::to_string(kKeyA) + "}";
    return "{\"Device\": [{\"KeyList\": [" + key + ", {\"Assignment\": " + secondAssignment +
           ", \"DefaultAssignment\": " + std::to_string(kKeyA) + "}, " + key +
           "], \"LightInfo\": {\"SelectItem\": 0, \"Light\": 2, \"Speed\": 1}, \"LightList\": "
           "[]}]}";
}

// One good macro event, as the recorder writes it.
constexpr char kEvent[] = R"({"Action": "down", "Button": 4, "Type": 10, "Delay": "50"})";
// A light list with one custom effect of the keyboard, "G".
constexpr char kOneEffect[] = R"({"LightInfo": [[{"LightName": "Custom 0", "Guid": "G"}]]})";

dui::CControlUI* Control(Driver& d, win::HWND h, const char16_t* name) {
    return d.FindControl(h, name);
}
int Count(Driver& d, win::HWND h, const char16_t* list) {
    const auto* container = dynamic_cast<const dui::IContainerUI*>(Control(d, h, list));
    return container != nullptr ? container->GetCount() : -1;
}
void ChooseEffect(Driver& d, win::HWND h, int row) {
    auto* list = dynamic_cast<dui::CListUI*>(Control(d, h, u"light_name_list"));
    ASSERT_NE(list, nullptr);
    auto* item = dynamic_cast<dui::CContainerUI*>(list->GetItemAt(row));
    ASSERT_NE(item, nullptr);
    dynamic_cast<dui::COptionUI*>(item->GetItemAt(0))->Selected(true, true);
    d.Pump();
}
void ShowFirstFrame(Driver& d, win::HWND h) {
    auto* frames = dynamic_cast<dui::CListUI*>(Control(d, h, u"light_animation_name"));
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->GetCount(), 1);
    frames->SelectItem(0, false, true);
    d.Pump();
}

class WronglyTypedFiles : public ui::testing::SkinTest {
  public:
    void SetUp() override {
        SkinTest::SetUp();
        m_resources.emplace();
        fs::create_directories(home.UserFolder());
        Write(kProfile, ProfileText(std::to_string(kKeyA)));
    }
    void TearDown() override {
        m_resources.reset();
        SkinTest::TearDown();
    }

    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(home.UserFolder() / name, std::ios::binary) << text;
    }
    [[nodiscard]] Json::Value Read(const std::string& name) const {
        return file.ReadJson(Path(name).view());
    }
    [[nodiscard]] dui::CDuiString Path(const std::string& name) const {
        return dui::CDuiString::FromUtf8((home.UserFolder() / name).string());
    }

    // Opens the window as the main window's key or light button does and runs it modally.
    int Run(win::WORD pages, const std::function<void(Driver&, win::HWND)>& steps) {
        CVelmoDeviceSetWnd wnd;
        if (wnd.Create(nullptr, u"DeviceSetWnd", 0x90000000, 0x80, 0, 0, 800, 572) == nullptr)
            return -1;
        if (pages == kPageLighting)
            wnd.SetLightEditTarget({}, pages, Json::Value(), Path(kProfile), kNoKey, 1, 0, 96);
        else
            wnd.SetEditTarget(nullptr, 0, pages, Json::Value(), Path(kProfile), 1, 1, 96);
        driver.AnswerModal(u"DeviceSetWnd", [&](Driver& d, dui::CWindowWnd& w) {
            if (pages == kPageKeys)
                d.Click(w.GetHWND(), u"macro_select_option");
            steps(d, w.GetHWND());
        });
        return static_cast<int>(wnd.ShowModal());
    }

    ui::testing::ScopedDataHome home;
    profile::CJsonFile file;
    std::optional<testing::ScopedResourcesInstancePath> m_resources;
};

struct TypedCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // written into the data folder
    win::WORD pages;
    std::function<void(WronglyTypedFiles&, Driver&, win::HWND)> steps;
    // What the files hold once the window has closed; nothing to check when empty.
    std::function<void(WronglyTypedFiles&)> after = nullptr;
    friend void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }
};

class WronglyTypedFilesTest : public WronglyTypedFiles,
                              public ::testing::WithParamInterface<TypedCase> {};

const TypedCase kCases[] = {
    {"MacroListEntryIsANumber",
     {{"velmo_macro.config", R"({"MacroInfo": [5, {"MacroName": "Two", "Guid": "g2"}]})"},
      {"g2.mac", std::string(R"({"MacroName": "Two", "Guid": "g2", "Events": [)") + kEvent + "]}"}},
     kPageKeys,
     [](WronglyTypedFiles&, Driver& d, win::HWND h) {
         // The entry keeps its position, so the second macro is still macro 1 of the keys.
         EXPECT_EQ(Count(d, h, u"macro_name_list"), 2);
         EXPECT_EQ(Control(d, h, u"macro_name_check_1")->GetText(), u"Two");
         d.Select(h, u"macro_name_check_0");
         EXPECT_EQ(Count(d, h, u"kb_Macro_list"), 0);
         d.Select(h, u"macro_name_check_1");
         EXPECT_EQ(Count(d, h, u"kb_Macro_list"), 1);
         d.Click(h, u"Okbtn");
     },
     [](WronglyTypedFiles& t) {
         // Saved with its list in place: the key's macro 1 is still the macro chosen.
         const Json::Value macros = t.Read("velmo_macro.config")["MacroInfo"];
         ASSERT_EQ(macros.size(), 2u);
         EXPECT_EQ(macros[0], Json::Value(5));
         EXPECT_EQ(macros[1]["Guid"].asString(), "g2");
         EXPECT_EQ(t.Read(kProfile)["Device"][0]["KeyList"][1]["Assignment"].asInt(),
                   112 << 16 | 1 << 8);
     }},
    {"MacroNameIsAnObject",
     {{"velmo_macro.config", R"({"MacroInfo": [{"MacroName": {}, "Guid": "g1"}]})"},
      {"g1.mac", std::string(R"({"Guid": "g1", "Events": [)") + kEvent + "]}"}},
     kPageKeys,
     [](WronglyTypedFiles&, Driver& d, win::HWND h) {
         EXPECT_EQ(Control(d, h, u"macro_name_check_0")->GetText(), u"");
         d.Select(h, u"macro_name_check_0");
         EXPECT_EQ(Count(d, h, u"kb_Macro_list"), 1);
         d.Click(h, u"closebtn");
     }},
    {"MacroGuidIsAnObject",
     {{"velmo_macro.config", R"({"MacroInfo": [{"MacroName": "One", "Guid": {}}]})"}},
     kPageKeys,
     [](WronglyTypedFiles&, Driver& d, win::HWND h) {
         // No identifier names no file: the window says so, as for one that is no file name.
         int messages = 0;
         d.AnswerModal(u"MsgWnd", [&messages](Driver&, dui::CWindowWnd& w) {
             ++messages;
             w.Close(1);
         });
         d.Select(h, u"macro_name_check_0");
         EXPECT_EQ(messages, 1);
         EXPECT_EQ(Count(d, h, u"kb_Macro_list"), 0);
         d.Click(h, u"closebtn");
     }},
    {"MacroEventIsANumber",
     {{"velmo_macro.config", R"({"MacroInfo": [{"MacroName": "One", "Guid": "g1"}]})"},
      {"g1.mac", std::string(R"({"MacroName": "One", "Guid": "g1", "Events": [5, "x", )") + kEvent +
                     R"(, {"Delay": {}, "Type": 1e10, "Action": []}]})"}},
     kPageKeys,
     [](WronglyTypedFiles&, Driver& d, win::HWND h) {
         d.Select(h, u"macro_name_check_0");
         auto* rows = dynamic_cast<dui::CListUI*>(Control(d, h, u"kb_Macro_list"));
         ASSERT_NE(rows, nullptr);
         ASSERT_EQ(rows->GetCount(), 2) << "only objects are events";
         EXPECT_EQ(RowDelay(rows->GetItemAt(0)), 50);
         d.Click(h, u"closebtn");
     }},
    {"KeyAssignmentIsText",
     {{kProfile, ProfileText("\"x\"")}},
     kPageKeys,
     [](WronglyTypedFiles&, Driver& d, win::HWND h) { d.Click(h, u"Okbtn"); },
     [](WronglyTypedFiles& t) {
         // Written back as a code; the other keys as they were.
         const Json::Value keys = t.Read(kProfile)["Device"][0]["KeyList"];
         ASSERT_EQ(keys.size(), 3u);
         EXPECT_TRUE(keys[1]["Assignment"].isInt());
         EXPECT_EQ(keys[0]["Assignment"].asInt(), kKeyA);
         EXPECT_EQ(keys[2]["Assignment"].asInt(), kKeyA);
     }},
    {"LightListIsAnObject",
     {{"velmo_light.config", R"({"LightInfo": {}, "Other": "kept"})"}},
     kPageLighting,
     [](WronglyTypedFiles&, Driver& d, win::HWND h) {
         EXPECT_EQ(Count(d, h, u"light_name_list"), testing::kKeyboardDefaultLights);
         d.MoveSlider(h, u"default_light_slider", 14);  // brightness 1
         d.Click(h, u"Okbtn");
     },
     [](WronglyTypedFiles& t) {
         // The edit is kept; the list takes its format's shape and keeps its other members.
         EXPECT_EQ(t.Read(kProfile)["Device"][0]["LightInfo"]["Light"].asInt(), 1);
         const Json::Value library = t.Read("velmo_light.config");
         EXPECT_EQ(library["Other"].asString(), "kept");
         ASSERT_TRUE(library["LightInfo"].isArray());
         EXPECT_EQ(library["LightInfo"][0], Json::Value(Json::arrayValue));
     }},
    {"FrameTimeOutOfRange",
     {{"velmo_light.config", kOneEffect},
      {"G.light", R"({"LightName": "Custom 0", "Guid": "G", "LEDEffectList":
          [{"LEDREGMode": 0, "Time": 1e10, "red": 1e300, "Cyle": "2"}]})"}},
     kPageLighting,
     [](WronglyTypedFiles&, Driver& d, win::HWND h) {
         ChooseEffect(d, h, testing::kKeyboardDefaultLights);
         ShowFirstFrame(d, h);
         EXPECT_EQ(Control(d, h, u"light_action_time_edit")->GetText(), u"2147483647");
         d.Click(h, u"closebtn");
     }},
    {"FrameColourFlagIsText",
     {{"velmo_light.config", kOneEffect},
      {"G.light", R"({"LightName": {}, "Guid": "G", "LEDEffectList":
          [{"LEDMultiColor": "yes", "red": 255, "green": 0, "blue": 0, "Time": 900}]})"}},
     kPageLighting,
     [](WronglyTypedFiles&, Driver& d, win::HWND h) {
         ChooseEffect(d, h, testing::kKeyboardDefaultLights);
         ShowFirstFrame(d, h);
         // Text is no truth value: the frame shows its own colour, not the colour cycle.
         auto* frames = dynamic_cast<dui::CListUI*>(Control(d, h, u"light_animation_name"));
         auto* row = dynamic_cast<dui::CContainerUI*>(frames->GetItemAt(0));
         EXPECT_EQ(row->GetItemAt(0)->GetBkColor(), 0xFFFF0000u);
         EXPECT_EQ(Control(d, h, u"light_action_time_edit")->GetText(), u"900");
         d.Click(h, u"closebtn");
     }},
};

TEST_P(WronglyTypedFilesTest, OpensSelectsAndSavesWithoutEndingTheProgram) {
    const TypedCase& c = GetParam();
    for (const auto& [name, text] : c.files)
        Write(name, text);
    EXPECT_NO_THROW(Run(c.pages, [&](Driver& d, win::HWND h) { c.steps(*this, d, h); }));
    EXPECT_TRUE(driver.UnansweredModals().empty());
    if (c.after)
        c.after(*this);
}

INSTANTIATE_TEST_SUITE_P(Files, WronglyTypedFilesTest, ::testing::ValuesIn(kCases),
                         test_support::ParamName());

}  // namespace
}  // namespace editor
