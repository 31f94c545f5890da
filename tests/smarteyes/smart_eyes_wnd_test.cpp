// The Rozur Eviz dialog: which rows a prompt shows and what it answers, the settings view's
// states, and what its saves change in velmo_special_gm.config (and what they never destroy).
#include "smarteyes/smart_eyes_wnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/dui/option.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "profile/json_file.h"
#include "smarteyes/smart_eyes_opener.h"
#include "ui/skin_test_support.h"

namespace smarteyes {
namespace {

using Actions = std::function<void(dui::testing::UiDriver&, win::HWND)>;

// Drives the real dialog through its modal loop and checks the result code, the visible and
// enabled controls, and the config file left on disk. Most cases go through Run, which creates the
// window, sets mode and tips, and queues the test's actions before ShowModal blocks; the prompt
// answer case uses the opener instead. Settings cases write a file first, click inside the loop,
// then read the file back after it ends. The temporary home and the JSON file helper are shared by
// the fixture's methods.
class SmartEyesWndTest : public ui::testing::SkinTest {
  protected:
    void SetUp() override {
        SkinTest::SetUp();
        std::filesystem::create_directories(home.UserFolder());
    }

    [[nodiscard]] dui::CDuiString SettingsPath() const {
        return dui::CDuiString::FromUtf8((home.UserFolder() / "velmo_special_gm.config").string());
    }
    void WriteSettings(const Json::Value& doc) const {
        ASSERT_EQ(file.WriteJson(SettingsPath().view(), doc), 0);
    }
    [[nodiscard]] Json::Value ReadSettings() const { return file.ReadJson(SettingsPath().view()); }

    static Json::Value SpecialList(bool activated, bool started, int senseCount) {
        Json::Value doc;
        // These entries have nothing to do with the smart eyes switches; tests read them back to
        // see that a save leaves the rest of the document alone.
        doc["gamemodeinfo"][0]["game_mode"] = "Rozur Eviz";
        doc["SpecialGmSelectIndex"] = 2;
        Json::Value& info = doc["SmartEyesInfo"];
        info["ActivateSmartEyes"] = activated;
        info["StarteSmartEyes"] = started;
        info["SmartEyeswHour"] = 9;
        // Only index 2 is on, so a count of 3 gives false, false, true. A count below 5 leaves
        // elements for the save to create.
        for (int i = 0; i < senseCount; ++i)
            info["SmartEyesSense"][i]["SenseFlags"] = i == 2;
        return doc;
    }

    // Runs the dialog in `mode`; the actions run inside its modal loop once it is idle.
    int Run(int mode, win::WORD flags, const Actions& actions, CSmartEyesWnd* out = nullptr) {
        CSmartEyesWnd local;
        CSmartEyesWnd& wnd = out != nullptr ? *out : local;
        // A failed creation returns -1, which cannot be mistaken for the answers 0 (refused) and 1
        // (accepted).
        if (wnd.Create(nullptr, u"SmartEyesWnd", win::WS_POPUP | win::WS_VISIBLE,
                       win::WS_EX_TOOLWINDOW, 0, 0, 800, 572) == nullptr)
            return -1;
        wnd.SetMode(mode, 96, flags);
        wnd.SetTitleTip(u"title");
        wnd.SetKeyTip(u"keys");
        wnd.SetLightTip(u"light");
        wnd.SetDpiTip(u"dpi");
        // Capturing `actions` by reference works because ShowModal, which runs this answer, ends
        // before Run returns.
        driver.AnswerModal(u"SmartEyesWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
            actions(d, w.GetHWND());
        });
        return static_cast<int>(wnd.ShowModal());
    }

    // A control that is not found counts as hidden, so false means either hidden or absent; a true
    // result proves the name exists.
    static bool Visible(dui::testing::UiDriver& d, win::HWND hwnd, const char16_t* name) {
        const dui::CControlUI* control = d.FindControl(hwnd, name);
        return control != nullptr && control->IsVisible();
    }
    static bool Enabled(dui::testing::UiDriver& d, win::HWND hwnd, const char16_t* name) {
        const dui::CControlUI* control = d.FindControl(hwnd, name);
        return control != nullptr && control->IsEnabled();
    }

    ui::testing::ScopedDataHome home;
    profile::CJsonFile file;
};

TEST_F(SmartEyesWndTest, PromptShowsTheFlaggedRowsAndAnswersWithItsButtons) {
    struct Case {
        win::WORD flags;
        std::array<bool, 6> rows;
    };
    // Bit n-1 of the flags shows row n. 0x0A is binary 01010, so rows 2 and 4 show; 0x10 shows row
    // 5 alone; 0x1B is 11011, so rows 1, 2, 4 and 5 show.
    const Case cases[] = {
        {0x0A, {false, true, false, true, false, false}},
        {0x10, {false, false, false, false, true, false}},
        {0x1B, {true, true, false, true, true, false}},
    };
    for (const Case& c : cases) {
        std::array<bool, 6> shown{};
        bool promptView = false;
        const int result = Run(SMARTEYES_MODE_PROMPT, c.flags, [&](auto& d, win::HWND h) {
            for (int row = 1; row <= 6; ++row) {
                // Adding the row to the character '0' gives its digit, so row 4 looks up
                // smart_function_layout_4.
                const std::u16string name =
                    u"smart_function_layout_" + std::u16string(1, u'0' + row);
                shown[static_cast<std::size_t>(row - 1)] = Visible(d, h, name.c_str());
            }
            // Both halves are needed: the prompt's layout must show and the activation layout of
            // the settings mode must not.
            promptView = Visible(d, h, u"function_layout") && !Visible(d, h, u"activate_layout");
            d.Click(h, u"agree_function_btn");
        });
        EXPECT_EQ(result, 1) << c.flags;
        EXPECT_EQ(shown, c.rows) << c.flags;
        EXPECT_TRUE(promptView) << c.flags;
    }
    // The control name is spelled as the skin has it; correcting the spelling here alone would
    // make the lookup miss.
    EXPECT_EQ(Run(SMARTEYES_MODE_PROMPT, 0x01,
                  [](auto& d, win::HWND h) { d.Click(h, u"canlce_function_btn"); }),
              0);
    // The system close refuses, as the close button does.
    EXPECT_EQ(Run(SMARTEYES_MODE_PROMPT, 0x01,
                  [](auto& d, win::HWND h) { d.Deliver(h, win::WM_SYSCOMMAND, win::SC_CLOSE, 0); }),
              0);
}

TEST_F(SmartEyesWndTest, TheAnswerKeepsTheRowsLeftTicked) {
    SettingUsageStats stats;
    bool openDuring = false;
    // The flag is sampled inside the modal loop, since IsPromptOpen is expected to be true only
    // while RunSmartEyesPrompt is running.
    driver.AnswerModal(u"SmartEyesWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
        openDuring = stats.IsPromptOpen();
        EXPECT_EQ(d.FindControl(w.GetHWND(), u"smart_function_tishi_4")->GetText(), u"dpi");
        d.Click(w.GetHWND(), u"Start_function_check_2");  // untick the light row
        d.Click(w.GetHWND(), u"agree_function_btn");
    });
    SmartEyesPrompt prompt;
    prompt.functionFlags = SMARTEYES_FUNC_KEYS | SMARTEYES_FUNC_LIGHT | SMARTEYES_FUNC_DPI;
    prompt.dpiTip = u"dpi";
    const SmartEyesAnswer answer = RunSmartEyesPrompt(nullptr, 96, prompt, stats);
    EXPECT_TRUE(openDuring);
    EXPECT_FALSE(stats.IsPromptOpen());
    // Rows 1, 2 and 4 were offered and row 2 was unticked, so agreeing returns just 1 and 4 of
    // them.
    EXPECT_TRUE(answer.Row(1));
    EXPECT_FALSE(answer.Row(2));
    EXPECT_TRUE(answer.Row(4));

    // Nothing is unticked this time, yet row 1 must come back false: closing refuses the whole
    // prompt whatever its ticks say.
    driver.AnswerModal(u"SmartEyesWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
        d.Click(w.GetHWND(), u"closebtn");
    });
    EXPECT_FALSE(RunSmartEyesPrompt(nullptr, 96, prompt, stats).Row(1));
}

TEST_F(SmartEyesWndTest, SetModeTakesOnlyTheDpiSteps) {
    CSmartEyesWnd wnd;
    wnd.SetMode(SMARTEYES_MODE_PROMPT, 144, 0);
    EXPECT_EQ(wnd.GetDpi(), 144);
    // 100 is not an accepted step. The result is 96, so the dialog falls back to the base value
    // and does not keep the 144 set just before.
    wnd.SetMode(SMARTEYES_MODE_PROMPT, 100, 0);
    EXPECT_EQ(wnd.GetDpi(), 96);
}

TEST_F(SmartEyesWndTest, ActivationViewEnablesItsButtonWithTheCheckAndSaves) {
    WriteSettings(SpecialList(false, false, 5));
    bool disabledFirst = false;
    bool enabledAfter = false;
    const int result = Run(SMARTEYES_MODE_SETTINGS, 0, [&](auto& d, win::HWND h) {
        // Read before any click, so it records the state the view opens in: the button stays
        // disabled until the check is ticked.
        disabledFirst = Visible(d, h, u"activate_smartEyes_layout") &&
                        !Enabled(d, h, u"activate_smartEyes_btn");
        d.Click(h, u"activate_smartEyes_check");
        enabledAfter = Enabled(d, h, u"activate_smartEyes_btn");
        d.Click(h, u"activate_smartEyes_btn");
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(disabledFirst);
    EXPECT_TRUE(enabledAfter);
    const Json::Value saved = ReadSettings();
    EXPECT_TRUE(saved["SmartEyesInfo"]["ActivateSmartEyes"].asBool());
    // The save must merge into the existing document; writing a fresh one with only the activation
    // flag would lose these values.
    EXPECT_EQ(saved["SpecialGmSelectIndex"].asInt(), 2);
    EXPECT_EQ(saved["gamemodeinfo"][0]["game_mode"].asString(), "Rozur Eviz");
}

TEST_F(SmartEyesWndTest, StartViewFollowsTheStartCheckAndSavesEveryFlag) {
    // Activated but not started selects the start view, and just three sense elements exist, so
    // the click on check 4 below refers to an element the file does not have yet.
    WriteSettings(SpecialList(true, false, 3));
    bool disabledFirst = false;
    bool enabledAfter = false;
    const int result = Run(SMARTEYES_MODE_SETTINGS, 0, [&](auto& d, win::HWND h) {
        disabledFirst =
            Visible(d, h, u"start_smartEyes_layout") && !Enabled(d, h, u"smart_eye_sense_layout");
        d.Click(h, u"Start_smartEyes_check");
        enabledAfter = Enabled(d, h, u"smart_eye_sense_layout");
        // The number in the control name is the zero-based sense index. Index 2 was on already, so
        // the saved flags become false, false, true, false, true.
        d.Click(h, u"smart_sense_check_4");
        d.Click(h, u"Start_smartEyes_check");  // started off again: the flags are still saved
        d.Click(h, u"Start_smartEyes_btn");
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(disabledFirst);
    EXPECT_TRUE(enabledAfter);
    const Json::Value info = ReadSettings()["SmartEyesInfo"];
    EXPECT_FALSE(info["StarteSmartEyes"].asBool());
    // Fatal on purpose: the loop below is only meaningful once five elements are known to exist.
    ASSERT_EQ(info["SmartEyesSense"].size(), 5u);  // the missing elements were made
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(info["SmartEyesSense"][i]["SenseFlags"].asBool(), i == 2 || i == 4) << i;
    EXPECT_EQ(info["SmartEyeswHour"].asInt(), 9);

    // Loading the saved file into fresh stats checks that the reader understands what the dialog
    // wrote, including sense 4, whose element the save created.
    SettingUsageStats stats;
    LoadSmartEyesSettings(ReadSettings(), stats);
    EXPECT_TRUE(stats.IsActivated());
    EXPECT_FALSE(stats.IsStarted());
    EXPECT_TRUE(stats.GetSenseFlag(4));
    EXPECT_FALSE(stats.GetSenseFlag(0));
}

TEST_F(SmartEyesWndTest, AnUnreadableFileShowsActivationAndIsNeverReplaced) {
    {
        // The inner scope closes the stream, so the bytes are flushed to disk before the dialog
        // opens the file.
        std::ofstream broken(SettingsPath().ToUtf8());
        broken << "{ not json";
    }
    bool activationView = false;
    const int result = Run(SMARTEYES_MODE_SETTINGS, 0, [&](auto& d, win::HWND h) {
        activationView = Visible(d, h, u"activate_smartEyes_layout");
        d.Click(h, u"activate_smartEyes_check");
        d.Click(h, u"activate_smartEyes_btn");
    });
    // The dialog still answers 1 here, so this result tells that the button was accepted, not that
    // anything was saved.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(activationView);
    // Read as raw text because the content is not JSON; the comparison shows that not a single
    // byte was replaced.
    std::ifstream in(SettingsPath().ToUtf8());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "{ not json");
}

}  // namespace
}  // namespace smarteyes
