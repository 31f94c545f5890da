// The device settings window on a profile file: what the key page shows for a code, what OK
// writes, the key capture, the set-up rules and every way of closing the window.
#include "editor/device_set_wnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "editor/device_hook.h"
#include "editor/device_set_opener.h"
#include "platform/dui/option.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "profile/json_file.h"
#include "ui/skin_test_support.h"

namespace editor {
namespace {

using Actions = std::function<void(dui::testing::UiDriver&, win::HWND)>;

// Packs an assignment as the profile stores it: type above bit 16, p1 in the second byte, p2 in
// the lowest. Code(32, 0x10, 5) is 0x201005. Both parameters must stay within 0 to 255, as a
// larger one would spill into the field above it.
constexpr int Code(int type, int p1, int p2) {
    return type << 16 | p1 << 8 | p2;
}
constexpr int kKeyA = Code(32, 0, 4);
// The kind is what the window is told, the node is where that device's keys stand in the file:
// kind 2 edits Device[1], while the keyboard's kind 1 edits Device[0].
constexpr int kMouseKind = 2;
constexpr int kMouseNode = 1;

// Each test writes a small profile, drives the real window through Run and then reads the file
// again, so what is checked is what reached the disk and not the window's own state.
class DeviceSetWndTest : public ui::testing::SkinTest {
  protected:
    void SetUp() override {
        SkinTest::SetUp();
        path = (home.UserFolder().parent_path() / "profile.json").string();
        WriteProfile(kKeyA, kKeyA);
    }

    // Only key 1 gets the given codes; keys 0 and 2 hold plain A. The list ends at index 2, which
    // the test of missing keys depends on.
    void WriteProfile(int assignment, int defaultAssignment) {
        Json::Value doc;
        for (int k = 0; k < 3; ++k) {
            Json::Value key;
            key["Assignment"] = k == 1 ? assignment : kKeyA;
            key["DefaultAssignment"] = k == 1 ? defaultAssignment : kKeyA;
            // The keyboard's node and the mouse's: the window edits the node of its device.
            doc["Device"][0]["KeyList"].append(key);
            doc["Device"][1]["KeyList"].append(key);
        }
        ASSERT_EQ(file.WriteJson(Path().view(), doc), 0);
    }
    [[nodiscard]] dui::CDuiString Path() const { return dui::CDuiString::FromUtf8(path); }
    // Reads the file anew on each call, so a value kept only in memory does not count as saved.
    [[nodiscard]] int Saved(int key = 1, int device = 0) const {
        return file.ReadJson(Path().view())["Device"][device]["KeyList"][key]["Assignment"].asInt();
    }
    // The text is parsed and formatted again, so two results differ only when the contents do, not
    // the spacing.
    [[nodiscard]] std::string FileText() const {
        return file.ReadJson(Path().view()).toStyledString();
    }

    // Opens the window on key 1 of the keyboard as the main window does and runs it modally;
    // the actions run inside the modal loop once it is idle.
    int Run(const Actions& actions, win::WORD keyIndex = 1, win::WORD pages = kPageKeys,
            int deviceKind = 1) {
        CVelmoDeviceSetWnd wnd;
        // A failed creation gives -1, which cannot be confused with the 1 of OK or the 0 of the
        // other ways to close.
        if (wnd.Create(nullptr, u"DeviceSetWnd", 0x90000000, 0x80, 0, 0, 800, 572) == nullptr)
            return -1;
        wnd.SetEditTarget(nullptr, 0, pages, Json::Value(), Path(), keyIndex, deviceKind, 96);
        wnd.CenterWindow();
        // Has to be registered before ShowModal, which does not return until one of the actions
        // has closed the window.
        driver.AnswerModal(u"DeviceSetWnd", [&](dui::testing::UiDriver& d, dui::CWindowWnd& w) {
            actions(d, w.GetHWND());
        });
        return static_cast<int>(wnd.ShowModal());
    }

    // A missing control or one that is no option counts as not selected, so a wrong name fails the
    // expectation instead of crashing.
    static bool Selected(dui::testing::UiDriver& d, win::HWND hwnd, const char16_t* name) {
        const auto* option = dynamic_cast<const dui::COptionUI*>(d.FindControl(hwnd, name));
        return option != nullptr && option->IsSelected();
    }
    // The marker keeps a missing control apart from an empty text, which some tests expect.
    static dui::CDuiString Text(dui::testing::UiDriver& d, win::HWND hwnd, const char16_t* name) {
        const dui::CControlUI* control = d.FindControl(hwnd, name);
        return control != nullptr ? control->GetText() : dui::CDuiString(u"<missing>");
    }
    // Sends a press and its release with the scan code from bit 16 and the extended flag in bit
    // 24; the release also sets bits 30 and 31. Arrow down, scan 0x50 and extended, is pressed
    // with 0x01500001 and released with 0xC1500001.
    static void PressScan(dui::testing::UiDriver& d, win::HWND hwnd, win::UINT vk, win::UINT scan,
                          bool extended) {
        const auto param = static_cast<win::LPARAM>(1 | scan << 16 | (extended ? 1u << 24 : 0u));
        d.Deliver(hwnd, win::WM_KEYDOWN, vk, param);
        d.Deliver(hwnd, win::WM_KEYUP, vk, param | static_cast<win::LPARAM>(3u << 30));
        d.Pump();
    }

    ui::testing::ScopedDataHome home;
    std::string path;
    profile::CJsonFile file;
};

// Codes that an unchanged OK writes back exactly, among them those the page cannot show.
TEST_F(DeviceSetWndTest, UnchangedOkKeepsTheCodeExactly) {
    // The DPI value is stored low byte first: 0x40 and 6 stand for 0x0640, which is 1600.
    const int codes[] = {kKeyA,
                         Code(32, 0x20, 4),   // right Shift + A
                         Code(32, 0x03, 4),   // left Ctrl + left Shift + A
                         Code(32, 0x88, 4),   // left and right Windows + A
                         Code(16, 2, 0),      // right button
                         Code(22, 0x40, 6),   // DPI shift 1600
                         Code(160, 2, 7),     // smart key, 7 presses
                         Code(48, 0xCD, 0)};  // play / pause
    for (const int code : codes) {
        // The default differs from every code in the list, so a window that fell back to it would
        // be noticed.
        WriteProfile(code, Code(16, 1, 0));
        EXPECT_EQ(Run([](auto& d, win::HWND h) { d.Click(h, u"Okbtn"); }), 1);
        EXPECT_EQ(Saved(), code) << std::hex << code;
        EXPECT_FALSE(CDeviceHook::IsKeyCaptureActive());
    }
}

TEST_F(DeviceSetWndTest, ThePageShowsTheCurrentFunction) {
    struct Case {
        int code;
        const char16_t* function;
        const char16_t* comKey;   // null: no modifier box selected
        const char16_t* keyName;  // as the English texts name it
    };
    // The modifier byte has the left-hand keys in its low four bits and the right-hand ones in its
    // high four. Left Shift 0x02 and right Shift 0x20 therefore select the same box, while 0x03 is
    // two modifiers at once, which the page cannot show: it falls back to the first box and an
    // empty key name.
    const Case cases[] = {
        {kKeyA, u"check_function_6", u"check_com_key_0", u"A"},
        {Code(32, 0x02, 4), u"check_function_6", u"check_com_key_2", u"A"},
        {Code(32, 0x20, 0x58), u"check_function_6", u"check_com_key_2", u"Num Enter"},
        {Code(32, 0x03, 4), u"check_function_6", u"check_com_key_0", u""},
        {Code(22, 0x40, 6), u"check_function_13", nullptr, nullptr},
        {Code(17, 200, 1), u"check_function_44", nullptr, nullptr},
        {Code(34, 0, 3), u"check_function_36", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        WriteProfile(c.code, Code(16, 1, 0));
        Run([&](auto& d, win::HWND h) {
            EXPECT_TRUE(Selected(d, h, c.function)) << std::hex << c.code;
            // Null means that the case says nothing about this control, so the check is skipped.
            if (c.comKey != nullptr) {
                EXPECT_TRUE(Selected(d, h, c.comKey)) << std::hex << c.code;
            }
            if (c.keyName != nullptr) {
                EXPECT_EQ(Text(d, h, u"com_kbNormalkey_edit"), c.keyName) << std::hex << c.code;
            }
            d.Click(h, u"closebtn");
        });
    }
}

TEST_F(DeviceSetWndTest, CapturedKeysWithTheChosenModifier) {
    // The key starts as a mouse button, so the capture can only have come from selecting the key
    // function below.
    WriteProfile(Code(16, 2, 0), Code(16, 1, 0));
    EXPECT_EQ(Run([](auto& d, win::HWND h) {
                  d.Select(h, u"check_function_6");
                  EXPECT_TRUE(CDeviceHook::IsKeyCaptureActive());
                  PressScan(d, h, 0xA2, 0x1D, false);  // left Ctrl: never captured
                  EXPECT_EQ(Text(d, h, u"com_kbNormalkey_edit"), u"");
                  PressScan(d, h, 0x28, 0x50, true);  // arrow down
                  EXPECT_EQ(Text(d, h, u"com_kbNormalkey_edit"), u"Down");
                  d.Select(h, u"check_com_key_1");
                  // Scan code 0x45 belongs to Num Lock as well, so it does not name the key by
                  // itself.
                  PressScan(d, h, 0x13, 0x45, false);  // Pause, not Num Lock
                  EXPECT_EQ(Text(d, h, u"com_kbNormalkey_edit"), u"Pause");
                  d.Click(h, u"Okbtn");
              }),
              1);
    // The last captured key replaces the earlier one: the saved usage is 0x48 for Pause, not the
    // arrow's, with modifier 1 from the box selected in between.
    EXPECT_EQ(Saved(), Code(32, 1, 0x48));
    EXPECT_FALSE(CDeviceHook::IsKeyCaptureActive());
}

// The box shows left and right Ctrl alike, so saving from the box alone would turn 0x10 into 0x01.
// Only the usage may change here, from 4 for A to 5 for B. The capture runs without a selection
// because the page opens on the key function.
TEST_F(DeviceSetWndTest, ACapturedKeyKeepsARightHandModifier) {
    WriteProfile(Code(32, 0x10, 4), kKeyA);  // right Ctrl + A
    Run([](auto& d, win::HWND h) {
        PressScan(d, h, 'B', 0x30, false);
        d.Click(h, u"Okbtn");
    });
    EXPECT_EQ(Saved(), Code(32, 0x10, 5));
}

TEST_F(DeviceSetWndTest, TypedValuesAreKeptInTheirRanges) {
    struct Case {
        const char16_t* function;
        const char16_t* edit;
        const char16_t* typed;
        int saved;
    };
    // DPI is kept between 50 and 6500, low byte first: 40 is raised to 50, and 9000 is lowered to
    // 6500, which is 0x1964 and so saved as 0x64, 0x19. The count of presses is kept between 1 and
    // 255, so 300 becomes 255 and 0 becomes 1.
    const Case cases[] = {
        {u"check_function_13", u"key_DPI_shift_edit", u"40", Code(22, 50, 0)},
        {u"check_function_13", u"key_DPI_shift_edit", u"1600", Code(22, 0x40, 6)},
        {u"check_function_13", u"key_DPI_shift_edit", u"9000", Code(22, 0x64, 0x19)},
        {u"check_function_8", u"smart_key_edit", u"300", Code(160, 2, 255)},
        {u"check_function_8", u"smart_key_edit", u"0", Code(160, 2, 1)},
    };
    for (const Case& c : cases) {
        WriteProfile(Code(16, 2, 0), Code(16, 1, 0));
        // On a mouse: a keyboard has no DPI shift.
        Run(
            [&](auto& d, win::HWND h) {
                d.Select(h, c.function);
                dui::CControlUI* edit = d.FindControl(h, c.edit);
                ASSERT_NE(edit, nullptr);
                edit->SetText(c.typed);
                d.Click(h, u"Okbtn");
            },
            1, kPageKeys, kMouseKind);
        // The window was told it edits a mouse, so the result stands in the second device node.
        EXPECT_EQ(Saved(1, kMouseNode), c.saved) << std::hex << c.saved;
    }
}

// The DPI functions and the fire keys are a mouse's: a keyboard's key page offers none of them,
// and the special fire key shows only for the mouse that has it (its ids given by the opener).
TEST_F(DeviceSetWndTest, MouseFunctionsShowOnlyWhereTheDeviceHasThem) {
    const char16_t* const mouseOnly[] = {u"check_function_5",  u"check_function_10",
                                         u"check_function_11", u"check_function_12",
                                         u"check_function_13", u"key_DPI_shift_edit"};
    for (const int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        Run(
            [&](auto& d, win::HWND h) {
                for (const char16_t* name : mouseOnly) {
                    // Functions that do not apply are hidden, not removed, so the control must be
                    // found for both kinds and only its visibility differs.
                    ASSERT_NE(d.FindControl(h, name), nullptr);
                    EXPECT_EQ(d.FindControl(h, name)->IsVisible(), kind == 2)
                        << dui::CDuiString(name).ToUtf8();
                }
                // Without the ids of the mouse that has it, no device offers the special fire key.
                EXPECT_FALSE(d.FindControl(h, u"check_function_42")->IsVisible());
                EXPECT_TRUE(d.FindControl(h, u"check_function_0")->IsVisible());
                d.Click(h, u"closebtn");
            },
            1, kPageKeys, kind);
    }
}

TEST_F(DeviceSetWndTest, AnEmptyCombinationOrAnUncheckedFunctionGivesTheDefault) {
    // The current code and the default differ, so the saved value shows that the default was
    // written and not that the old code was kept.
    WriteProfile(Code(16, 2, 0), Code(16, 4, 0));
    Run([](auto& d, win::HWND h) {
        d.Select(h, u"check_function_6");  // no key captured
        d.Click(h, u"Okbtn");
    });
    EXPECT_EQ(Saved(), Code(16, 4, 0));
}

TEST_F(DeviceSetWndTest, EveryOtherCloseSavesNoAssignmentAndLeavesTheProgramRunning) {
    const std::function<void(dui::testing::UiDriver&, win::HWND)> closes[] = {
        [](auto& d, win::HWND h) { d.Click(h, u"closebtn"); },
        [](auto& d, win::HWND h) { d.PressKey(h, win::VK_ESCAPE); },
        // Alt+F4 and the window manager's close.
        [](auto& d, win::HWND h) {
            d.Deliver(h, win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
            d.Pump();
        },
        [](auto& d, win::HWND h) {
            win::PostMessage(h, win::WM_CLOSE, 0, 0);
            d.Pump();
        },
    };
    // Each way of closing starts from a fresh profile and a changed selection, so there is
    // something that could be saved by mistake.
    for (const auto& close : closes) {
        WriteProfile(Code(16, 2, 0), Code(16, 1, 0));
        const std::string before = FileText();
        EXPECT_EQ(Run([&](auto& d, win::HWND h) {
                      // A changed function, with no key capture running: a capture would take
                      // Escape as the key to assign.
                      d.Select(h, u"check_function_2");
                      close(d, h);
                  }),
                  0);
        EXPECT_EQ(FileText(), before);
        // Closing this window must not post the quit message, which would end the main program's
        // loop as well.
        EXPECT_FALSE(driver.QuitPosted());
        EXPECT_FALSE(CDeviceHook::IsKeyCaptureActive());
    }
}

TEST_F(DeviceSetWndTest, KeyIndexesWithoutAKeyWriteNothing) {
    const std::string before = FileText();
    // 126 and 7 both lie past the three keys in the file. OK still closes with 1, but the file
    // must stay the same; writing through such an index would make jsoncpp lengthen the list,
    // which the comparison would show.
    for (const win::WORD key : {win::WORD{126}, win::WORD{7}}) {
        EXPECT_EQ(Run(
                      [](auto& d, win::HWND h) {
                          d.Select(h, u"check_function_2");
                          d.Click(h, u"Okbtn");
                      },
                      key),
                  1);
        EXPECT_EQ(FileText(), before);
    }
}

TEST_F(DeviceSetWndTest, AnUnreadableProfileEndsTheWindowWithAMessage) {
    // Removing the file after SetUp wrote it makes the read fail. The message box needs its own
    // answer, as it is modal too and would otherwise wait.
    std::filesystem::remove(path);
    int boxes = 0;
    driver.AnswerModal(u"MsgWnd", [&](auto&, dui::CWindowWnd& w) {
        ++boxes;
        w.Close(1);
    });
    // The actions must never run: the window ends with 0 before it becomes idle, and a call to
    // them fails the test.
    EXPECT_EQ(Run([](auto&, win::HWND) { FAIL() << "the window stayed open"; }), 0);
    EXPECT_EQ(boxes, 1);
    // The failed read must not leave a new, empty profile behind.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(DeviceSetWndTest, TheOpenerKeepsTheHandleWhileTheWindowRuns) {
    win::HWND open = nullptr;
    driver.AnswerModal(u"DeviceSetWnd", [&](auto& d, dui::CWindowWnd& w) {
        // The handle is passed by reference and is already set while the modal loop runs; after
        // the return it is null again.
        EXPECT_EQ(open, w.GetHWND());
        d.Select(w.GetHWND(), u"check_function_1");
        d.Click(w.GetHWND(), u"Okbtn");
    });
    const DeviceSetResult run =
        RunDeviceSetWindow(nullptr, std::vector<win::BYTE>(126, 1), kPageKeys, Json::Value(),
                           Path(), 1, 1, -1, 96, open);
    EXPECT_EQ(run.result, 1u);
    // The flag stays false although the assignment in the file is new, so it cannot be used to
    // tell whether a key was saved.
    EXPECT_FALSE(run.profileChanged);
    EXPECT_EQ(open, nullptr);
    EXPECT_EQ(Saved(), Code(16, 2, 0));
}

TEST_F(DeviceSetWndTest, SetUpClampsZonesAndDpi) {
    CVelmoDeviceSetWnd wnd;
    ASSERT_NE(wnd.Create(nullptr, u"DeviceSetWnd", 0x90000000, 0x80, 0, 0, 800, 572), nullptr);
    // More zones than the window takes: the count is cut to kMaxZones. All of them are set, which
    // makes the selection the whole device, and clearing just zone 3 further down ends that.
    std::vector<win::BYTE> zones(600, 1);
    wnd.SetLightEditTarget(zones, kPageLighting, Json::Value(), Path(), kNoKey, 2, 1, 100);
    EXPECT_EQ(wnd.GetZoneCount(), kMaxZones);
    EXPECT_TRUE(wnd.IsWholeDevice());
    // The 100 passed in is not kept but becomes 96, while 144 in the second set-up is taken as
    // given.
    EXPECT_EQ(wnd.GetDpi(), 96);
    EXPECT_EQ(wnd.GetDeviceIndex(), 1);
    zones[3] = 0;
    wnd.SetLightEditTarget(zones, kPageLighting, Json::Value(), Path(), kNoKey, 2, 1, 144);
    EXPECT_FALSE(wnd.IsWholeDevice());
    EXPECT_EQ(wnd.GetDpi(), 144);
    // This window never ran modally, so the test closes it and pumps until the close has been
    // handled.
    wnd.Close(0);
    driver.Pump();
    // The DPI is set for all paint managers at once, so the 144 from above would otherwise carry
    // over into later tests.
    dui::CPaintManagerUI::SetAllDPI(96);
}

}  // namespace
}  // namespace editor
