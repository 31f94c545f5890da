// The built-in devices' key read-back on the main window: the mouse tab's key list and tips, the
// keyboard tab's key tips and markers, the mouse's and the pad's own profile switches read back
// (a silent mouse never holds the window), and the page refresh loading synchronised lighting.
#include <gtest/gtest.h>

#include <chrono>

#include "lighting/light_settings.h"
#include "main_wnd_test_support.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/layouts.h"
#include "platform/dui/resource_manager.h"
#include "profile/json_file.h"
#include "profile/key_code.h"
#include "sim/command_interface.h"
#include "ui/device_key_button.h"
#include "ui/user_data_folder.h"

namespace app {
namespace {

using testing::MainWndTest;

// Opens the window's profile reads to the tests and counts the profile messages it receives, so
// that a test can tell whether a read was announced, even one that brought nothing.
class KeyWnd : public testing::TestMainWnd {
  public:
    using CMainWnd::GetMouseProfile;
    using CMainWnd::GetPadProfile;
    using CMainWnd::ReadMousePadProfile;
    using CMainWnd::ReadMousePadProfiles;
    using CMainWnd::ReadMouseProfile;
    using CMainWnd::RefreshDevicePages;
    [[nodiscard]] bool GameModeActiveFlag() const { return CMainWnd::IsGameModeActive(); }
    int profileMessages = 0;
    win::LRESULT HandleCustomMessage(win::UINT uMsg, win::WPARAM wParam, win::LPARAM lParam,
                                     win::BOOL& bHandled) override {
        // Counts the message and still passes it on, so the window reacts to it as usual.
        if (uMsg == UWM_DEVICE_PROFILE_MSG)
            ++profileMessages;
        return TestMainWnd::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    }
};

win::DWORD Code(win::BYTE type, win::BYTE p1, win::BYTE p2) {
    return profile::MakeKeyCode(type, p1, p2);
}

// An edit reaches the window in three steps: SetKey() changes document in memory, WriteProfile()
// stores it, and the test then calls LoadSettingPages() or RefreshDevicePages(). Start() must come
// before these, as it sets path and document.
class KeyInfoTest : public MainWndTest {
  protected:
    // The resource manager is shared by the whole test program, so a test that switched the
    // language must not leave it switched for the next one.
    ~KeyInfoTest() override { dui::CResourceManager::GetInstance()->LoadLanguage(u"lan_en.xml"); }
    // Plugs the named devices before the window is created, then waits until it is visible, its
    // workers are idle and the key maps are known.
    KeyWnd& Start(std::initializer_list<const char*> models = {"keyboard", "mouse", "pad"}) {
        bool keyboardPlugged = false;
        bool mousePlugged = false;
        for (const char* model : models) {
            Plug(model);
            keyboardPlugged |= std::string_view(model) == "keyboard";
            mousePlugged |= std::string_view(model) == "mouse";
        }
        auto owned = std::make_unique<KeyWnd>();
        KeyWnd& w = *owned;
        window = std::move(owned);
        window->Create(nullptr, u" ", kMainWindowStyle, 0, 0, 0, kMainWindowWidth,
                       kMainWindowHeight);
        window->GetPaintManager().AddMessageFilter(&recorder);
        driver.Pump();
        EXPECT_TRUE(DriveUntil([&] {
            // A key map is waited for only if its device was plugged; a test with the mouse alone
            // does not hang on the keyboard's map.
            const bool keyboard = !keyboardPlugged || w.GetKeyboardImages().IsKeyMapKnown();
            const bool mouse = !mousePlugged || w.GetMouseImages().IsKeyMapKnown();
            return Visible() && keyboard && mouse && w.WaitBuiltinWorkers(0);
        }));
        driver.Pump();
        path = ui::GetUserDataFolder() + window->GetProfileName() + u".json";
        // The shipped defaults are only loaded here, not stored. A test that never calls
        // WriteProfile() runs on the profile file as the window has it.
        document =
            json.ReadJson((testing::SourceResources() + u"DefaultData/DefaultGame.json").view());
        return w;
    }
    void WriteProfile() { ASSERT_EQ(json.WriteJson(path.view(), document), 0); }
    // The device is the position in the profile's Device array, 0 for the keyboard and 1 for the
    // mouse. The key counts from 0 in that device's KeyList.
    void SetKey(int device, int key, win::DWORD code) {
        document["Device"][device]["KeyList"][key]["Assignment"] = static_cast<int>(code);
    }
    dui::CListUI* List() { return dynamic_cast<dui::CListUI*>(Find(u"SetKeyinfoTitle_list")); }
    // Label 0 is the key's name and label 1 what the key does. A row that is missing or no
    // container gives "(none)", so a comparison fails with readable text instead of a crash.
    std::u16string RowText(int row, int label) {
        auto* item = dynamic_cast<dui::CContainerUI*>(List()->GetItemAt(row));
        return item != nullptr ? item->GetItemAt(label)->GetText().str() : u"(none)";
    }
    // Waits for the reads running on the workers and then pumps, so that messages they posted are
    // handled before a test looks at the result.
    void Settle() {
        ASSERT_TRUE(DriveUntil([&] { return window->WaitBuiltinWorkers(0); }));
        driver.Pump();
    }

    dui::CDuiString path;
    Json::Value document;
    profile::CJsonFile json;
};

TEST_F(KeyInfoTest, MouseKeyListNamesEachKeyAndShowsTheKeysEveryMouseHas) {
    KeyWnd& w = Start();
    SetKey(1, 1, Code(0x20, 0x01, 0x06));  // Left Ctrl + C
    SetKey(1, 3, Code(0x13, 0x01, 0x00));  // DPI up
    WriteProfile();
    w.LoadSettingPages();
    dynamic_cast<dui::CTabLayoutUI*>(Find(u"velmo_device_switch"))->SelectItem(0);  // mouse tab
    w.FillKeyInfoList(0);
    ASSERT_NE(List(), nullptr);
    ASSERT_EQ(List()->GetCount(), 10);
    for (int k = 0; k < 10; ++k) {
        // Rows 5, 6, 8 and 9 are hidden, not removed: the count stays 10 and a row's position
        // remains the key's number.
        const bool shown = k <= 4 || k == 7;
        EXPECT_EQ(List()->GetItemAt(k)->IsVisible(), shown) << k;
    }
    EXPECT_EQ(RowText(0, 0), u"Left button");
    // Key 0 was not reassigned, so its name and what it does read the same; keys 1 and 3 show the
    // codes written above.
    EXPECT_EQ(RowText(0, 1), u"Left button");
    EXPECT_EQ(RowText(1, 1), u"Left Ctrl+C");  // a combination as its joined names
    EXPECT_EQ(RowText(3, 1), u"DPI up");
    dui::CControlUI* picture = Find(u"velmoms_key_1");
    EXPECT_EQ(picture->GetUserToolTitle(), u"Right button");
    EXPECT_EQ(picture->GetUserToolText(), u"Left Ctrl+C");
    EXPECT_EQ(Find(u"velmoms_dkey_18")->GetUserToolTitle(), u"Logo");
    EXPECT_NE(Find(u"velmoms_dkey_18")->GetUserToolText().view().find(u"Lighting\n"),
              std::u16string_view::npos);

    // A language change rebuilds every row in the new language.
    dui::CResourceManager::GetInstance()->LoadLanguage(u"lan_cn.xml");
    w.FillKeyInfoList(0);
    // Still ten rows, so filling again replaces the old ones and does not add to them.
    EXPECT_EQ(List()->GetCount(), 10);
    EXPECT_EQ(RowText(0, 0), u"左键");
}

TEST_F(KeyInfoTest, KeyboardKeyTipsMarkChangedKeysAndNameWhatTheyDo) {
    KeyWnd& w = Start({"keyboard"});
    const win::DWORD own0 = document["Device"][0]["KeyList"][0]["DefaultAssignment"].asUInt();
    SetKey(0, 1, Code(0x20, 0x01, 0x06));  // Left Ctrl + C
    // Key 2 gets the code that key 0 has by default, so its tip should carry key 0's name.
    SetKey(0, 2, own0);                    // key 2 does what key 0 does
    WriteProfile();
    w.LoadSettingPages();
    w.RefreshKeyboardKeyTips(0);
    auto key = [&](int k) {
        // The name is built from one character, so this lookup works for keys 0 to 9.
        return dynamic_cast<ui::CDeviceKeyButtonUI*>(
            Find((u"velmokb_key_" + std::u16string(1, static_cast<char16_t>(u'0' + k))).c_str()));
    };
    ASSERT_NE(key(0), nullptr);
    EXPECT_TRUE(key(0)->IsKeyDefault());
    EXPECT_FALSE(key(1)->IsKeyDefault());
    EXPECT_EQ(key(1)->GetUserToolText(), u"Left Ctrl+C");
    // A key counts as changed when its code is not its own default, even though that code is the
    // default of another key.
    EXPECT_FALSE(key(2)->IsKeyDefault());
    EXPECT_EQ(key(2)->GetUserToolText(), key(0)->GetUserToolTitle());
    EXPECT_EQ(key(0)->GetUserToolText(), key(0)->GetUserToolTitle());
}

TEST_F(KeyInfoTest, MouseProfileSwitchTakesOverGameModeProfilesOnly) {
    KeyWnd& w = Start({"mouse"});
    w.SetHardwareGameModes(2, 0);
    auto& mouse = *set.Model("mouse");
    struct Case {
        int profile;
        bool taken;
    };
    // 3: no game mode uses it; 1: a hardware game mode's; 6: special, whatever the count.
    for (const Case c : {Case{3, false}, Case{1, true}, Case{6, true}}) {
        // Effect 7 and direction 1 are marks to recognise an untouched record by. They are stored
        // again for each case, so one case cannot pass on what another left.
        lighting::LightInfoRecord before{};
        before.byEffect = 7;
        before.byDirection = 1;
        lighting::StoreLightInfo(lighting::g_msLightInfo, before);
        // The first byte of the mouse's settings names the current profile, and the record of
        // profile n starts at n * 128: 128 for profile 1, 384 for 3 and 768 for 6.
        mouse.SetSettingsBytes(0, {static_cast<win::BYTE>(c.profile)});
        // effect 2, brightness 3, speed stored as 2 - 0, colour 10/20/30, report rate 3
        mouse.SetSettingsBytes(static_cast<std::size_t>(c.profile) * 128,
                               {0, 2, 3, 2, 0, 1, 10, 20, 30, 5, 0, 3});
        const int messages = w.profileMessages;
        w.ReadMouseProfile();
        Settle();
        EXPECT_EQ(w.GetMouseProfile(), c.profile);
        // The message comes once per read whether or not the profile is taken over, and the
        // profile number is kept in both cases.
        EXPECT_EQ(w.profileMessages, messages + 1) << c.profile;
        const lighting::LightInfoRecord light = lighting::LoadLightInfo(lighting::g_msLightInfo);
        if (c.taken) {
            EXPECT_TRUE(w.GameModeActiveFlag());
        }
        // For profile 3 the mark 7 must survive; for 1 and 6 the effect 2 from the mouse's record
        // replaces it.
        EXPECT_EQ(light.byEffect, c.taken ? 2 : 7) << c.profile;
        if (c.taken) {
            EXPECT_EQ(light.byBrightness, 3);
            EXPECT_EQ(light.bySpeed, 0);
            EXPECT_EQ(light.byDirection, 1);  // the record holds none
            EXPECT_EQ(light.byBlue, 30);
            // Byte 11 arrives as the mouse sent it, while byte 9, sent as 5, is 0 in the image:
            // the image is not a plain copy of the record.
            EXPECT_EQ(w.GetMouseSettingsImage()[11], 3);
            EXPECT_EQ(w.GetMouseSettingsImage()[9], 0);
        }
    }
}

TEST_F(KeyInfoTest, ASilentMouseLeavesTheWindowFreeAndTheProfileAsItWas) {
    KeyWnd& w = Start({"mouse"});
    w.SetHardwareGameModes(1, 0);
    // The mouse holds a profile that would be taken over, number 6 with effect 5, so an unchanged
    // window can only be due to the missing reply.
    set.Model("mouse")->SetSettingsBytes(0, {6});
    set.Model("mouse")->SetSettingsBytes(6 * 128, {6, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const profile::MouseSettingsRecord before = w.GetMouseSettingsImage();
    // Added after Start() has settled, so the reads at start-up were answered normally and the
    // fault meets the read below.
    set.Device("mouse")->Commands().AddFault({sim::Fault::Kind::kNoReply, 0, 0, 0x05});
    const auto start = std::chrono::steady_clock::now();
    w.ReadMouseProfile();
    driver.Pump();
    // The time covers the request and one pump, not Settle(), which is where the read is given
    // time to fail.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    Settle();
    // Nothing read is no profile: no zero record is applied, and the game modes still hear of it.
    EXPECT_EQ(w.GetMouseProfile(), 0);
    EXPECT_EQ(w.GetMouseSettingsImage(), before);
    EXPECT_EQ(w.profileMessages, 1);
}

TEST_F(KeyInfoTest, PadProfilesAreReadAndItsCurrentLightTakenOver) {
    KeyWnd& w = Start({"pad"});
    Settle();
    auto& pad = *set.Model("pad");
    // The pad's records lie 64 bytes apart, and profile p has effect p % 5, so the effect found
    // later tells which record was used.
    for (int p = 0; p < 10; ++p)
        pad.SetSettingsBytes(static_cast<std::size_t>(p) * 64,
                             {static_cast<win::BYTE>(p), static_cast<win::BYTE>(p % 5), 1, 2});
    // Has to follow the loop: the first byte of profile 0's record is also the current profile's
    // number, and the loop set it to 0.
    pad.SetSettingsBytes(0, {4});
    w.ReadMousePadProfiles();
    Settle();
    EXPECT_EQ(w.GetPadProfile(), 4);
    lighting::LightInfoRecord light = lighting::LoadLightInfo(lighting::g_mpLightInfo);
    EXPECT_EQ(light.byEffect, 4);
    EXPECT_EQ(light.bySpeed, 0);  // stored as 2 - 0

    // The pad's button: the current profile alone, without a session.
    pad.SetSettingsBytes(0, {2});
    // Forgets the requests of the full read, so the list checked below belongs to the short read
    // alone.
    set.Device("pad")->Commands().ClearRequests();
    w.ReadMousePadProfile();
    Settle();
    EXPECT_EQ(w.GetPadProfile(), 2);
    light = lighting::LoadLightInfo(lighting::g_mpLightInfo);
    EXPECT_EQ(light.byEffect, 2);
    // This loop would also pass on an empty list; the profile 2 and effect 2 found above show that
    // the pad was really asked.
    for (const auto& request : set.Device("pad")->Commands().Requests())
        EXPECT_NE(request[3], 0x01);  // no opening command
}

TEST_F(KeyInfoTest, RefreshingThePagesLoadsSynchronisedLighting) {
    KeyWnd& w = Start({"keyboard", "mouse"});
    Settle();
    document["SynchroLight"]["LightInfo"]["SelectItem"] = 2;
    document["SynchroLight"]["LightInfo"]["Light"] = 3;
    WriteProfile();
    // The shared record is emptied first, so the 2 and 3 checked below must come from the file:
    // SelectItem becomes the effect and Light the brightness.
    lighting::StoreLightInfo(lighting::g_SynchroLightInfo, {});
    // There is no Settle() after this call, so the lighting has to be loaded by the time it
    // returns.
    w.RefreshDevicePages();
    EXPECT_EQ(lighting::LoadLightInfo(lighting::g_SynchroLightInfo).byEffect, 2);
    EXPECT_EQ(lighting::LoadLightInfo(lighting::g_SynchroLightInfo).byBrightness, 3);
}

}  // namespace
}  // namespace app
