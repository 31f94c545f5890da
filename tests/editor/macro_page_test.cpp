// The macro page of the device settings window over a data folder: the library as the list file
// gives it, recording from hook events, the action menu, adding, renaming and deleting macros,
// and the files agreeing however the window is closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editor/device_set_wnd.h"
#include "editor/hook_records.h"
#include "editor/macro_event_row.h"
#include "platform/dui/controls/list.h"
#include "platform/dui/controls/menu.h"
#include "platform/dui/option.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "profile/json_file.h"
#include "ui/control_factories.h"
#include "ui/skin_test_support.h"

namespace editor {
namespace {

using Driver = dui::testing::UiDriver;
using MacroPageActions = std::function<void(Driver&, win::HWND)>;

// Packs three parts into one assignment: MacroKeyCode(112, 1, 0) is 112 * 65536 + 1 * 256 + 0 =
// 7340288. Nothing is masked, so p1 and p2 must stay within 0..255 or they spill into the part
// above.
constexpr int MacroKeyCode(int type, int p1, int p2) {
    return type << 16 | p1 << 8 | p2;
}
// Serves as the starting assignment and as DefaultAssignment, so a key that falls back to its
// default can be recognised by this value.
constexpr int kMacroKeyA = MacroKeyCode(32, 0, 4);
constexpr win::UINT kScanA = 0x1E;
constexpr win::UINT kScanB = 0x30;

class MacroPageTest : public ui::testing::SkinTest {
  protected:
    void SetUp() override {
        SkinTest::SetUp();
        ui::RegisterUiControls();
        // The folder has to exist before the tests write into it, because std::ofstream creates no
        // directories.
        std::filesystem::create_directories(home.UserFolder());
        profilePath = (home.UserFolder() / "Game1.json").string();
        WriteProfile({kMacroKeyA, kMacroKeyA, kMacroKeyA});
    }

    [[nodiscard]] std::string UserFile(const std::string& name) const {
        return (home.UserFolder() / name).string();
    }
    // The position in the vector becomes the key's index in KeyList. The ASSERT inside ends just
    // this helper; a failed write marks the test as failed but the caller carries on.
    void WriteProfile(const std::vector<int>& assignments) {
        Json::Value doc;
        for (const int code : assignments) {
            Json::Value key;
            key["Assignment"] = code;
            key["DefaultAssignment"] = kMacroKeyA;
            doc["Device"][0]["KeyList"].append(key);
        }
        ASSERT_EQ(file.WriteJson(U(profilePath).view(), doc), 0);
    }
    // A library of macros named as given, each with one event per entry of `events`.
    void WriteLibrary(const std::vector<std::string>& names) {
        Json::Value list;
        // A member the macro page has no use for; a later test checks that saving the list leaves
        // it in place.
        list["Other"] = "kept";
        // Set explicitly so that an empty library is written as [] and not left out; the page
        // treats an empty array and an absent one differently.
        list["MacroInfo"] = Json::Value(Json::arrayValue);
        for (std::size_t i = 0; i < names.size(); ++i) {
            Json::Value entry;
            entry["MacroName"] = names[i];
            // The index ends the identifier, so macro 0 lives in 2026_01_01_00_00_00_000.mac and
            // macro 1 in the file ending in 001. Tests rely on this to find the files.
            entry["Guid"] = "2026_01_01_00_00_00_00" + std::to_string(i);
            list["MacroInfo"].append(entry);
            Json::Value macro = entry;
            macro["Version"] = 64;
            macro["Events"][0] = Json::Value(Json::objectValue);
            macro["Events"][0]["Action"] = "down";
            macro["Events"][0]["Button"] = 4;
            macro["Events"][0]["Type"] = 10;
            // Deliberately above the 65535 limit, so a row loaded from this file shows the cut
            // value.
            macro["Events"][0]["Delay"] = "70000";
            ASSERT_EQ(file.WriteJson(U(UserFile(entry["Guid"].asString() + ".mac")).view(), macro),
                      0);
        }
        ASSERT_EQ(file.WriteJson(U(UserFile("velmo_macro.config")).view(), list), 0);
    }
    // Goes to the disk on each call, so checks made after Run see what the window saved and not
    // what it held in memory.
    [[nodiscard]] Json::Value Read(const std::string& path) const {
        return file.ReadJson(U(path).view());
    }
    [[nodiscard]] std::vector<std::string> LibraryNames() const {
        std::vector<std::string> names;
        const Json::Value list = Read(UserFile("velmo_macro.config"));
        for (const Json::Value& entry : list["MacroInfo"])
            names.push_back(entry["MacroName"].asString());
        return names;
    }
    static dui::CDuiString U(const std::string& text) { return dui::CDuiString::FromUtf8(text); }

    // Opens the window on key 1 of the keyboard, on the macro page, and runs it modally.
    int Run(const MacroPageActions& actions) {
        CVelmoDeviceSetWnd wnd;
        if (wnd.Create(nullptr, u"DeviceSetWnd", 0x90000000, 0x80, 0, 0, 800, 572) == nullptr)
            return -1;
        wnd.SetEditTarget(nullptr, 0, kPageKeys, Json::Value(), U(profilePath), 1, 1, 96);
        wnd.CenterWindow();
        // Lets the actions ask the window about its state while the modal loop runs. The window is
        // a local of this function, so the pointer is cleared before returning.
        window = &wnd;
        // Registered ahead of ShowModal, which blocks until the window closes; the actions run
        // inside that loop. They therefore have to close the window themselves, and the references
        // captured here stay valid for as long as they run.
        driver.AnswerModal(u"DeviceSetWnd", [&](Driver& d, dui::CWindowWnd& w) {
            d.Click(w.GetHWND(), u"macro_select_option");
            actions(d, w.GetHWND());
        });
        const int result = static_cast<int>(wnd.ShowModal());
        window = nullptr;
        return result;
    }

    // The next message boxes are confirmed and counted.
    void AnswerMessages(int& count) {
        // Four answers are queued in advance, more than any test here uses, since a box blocks the
        // code that opened it. The counter is captured by reference and must outlive the window's
        // run.
        for (int i = 0; i < 4; ++i) {
            driver.AnswerModal(u"MsgWnd", [&count](Driver&, dui::CWindowWnd& w) {
                ++count;
                w.Close(1);
            });
        }
    }
    // Gives null when the list is absent or of another type. Rows copes with that and returns
    // nothing; SelectRow dereferences the result directly, so it needs the macro page to be there.
    static dui::CListUI* MacroPageActions(Driver& d, win::HWND h) {
        return dynamic_cast<dui::CListUI*>(d.FindControl(h, u"kb_Macro_list"));
    }
    // Each action row as "type:button action delay".
    static std::vector<std::string> Rows(Driver& d, win::HWND h) {
        std::vector<std::string> rows;
        dui::CListUI* list = MacroPageActions(d, h);
        for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
            // The action, type and button come from the row's event, the delay from RowDelay. An A
            // press with the limit delay thus reads "10:4 down 65535".
            const Json::Value event = EventOfRow(list->GetItemAt(i));
            rows.push_back(std::to_string(event["Type"].asInt()) + ":" +
                           std::to_string(event["Button"].asInt()) + " " +
                           event["Action"].asString() + " " +
                           std::to_string(RowDelay(list->GetItemAt(i))));
        }
        return rows;
    }
    static void Key(win::HWND h, HookMode mode, win::UINT scan, bool down, bool extended = false) {
        // A local is enough because SendMessage returns only after the window has handled the
        // message. Posting it would leave the window with a dangling pointer. The mode selects the
        // message, so it has to match the kind of recording in progress.
        KBDLLHOOKSTRUCT key;
        key.scanCode = scan;
        key.flags = (extended ? win::LLKHF_EXTENDED : 0) | (down ? 0 : win::LLKHF_UP);
        win::SendMessage(h, HookKeyMessage(mode), down ? win::WM_KEYDOWN : win::WM_KEYUP,
                         reinterpret_cast<win::LPARAM>(&key));
    }
    static void Mouse(win::HWND h, HookMode mode, win::UINT message, win::POINT screen,
                      win::WORD xButton = 0) {
        MOUSEHOOKSTRUCTEX mouse;
        mouse.pt = screen;
        // Windows delivers the side button in the high word of mouseData, hence the shift; the
        // other buttons leave it 0.
        mouse.mouseData = static_cast<win::DWORD>(xButton) << 16;
        win::SendMessage(h, HookMouseMessage(mode), message, reinterpret_cast<win::LPARAM>(&mouse));
    }
    static void Menu(win::HWND h, const char16_t* item) {
        // Allocated on the heap and not deleted here: the pointer travels to the window in the
        // message, as a real menu pick does.
        auto* command = new dui::MenuCmd;
        command->szName = item;
        win::SendMessage(h, dui::WM_MENUCLICK, reinterpret_cast<win::WPARAM>(command), 0);
    }
    static void SelectRow(Driver& d, win::HWND h, int row) {
        MacroPageActions(d, h)->SelectItem(row, false, false);
    }
    // False for a hidden control and for one that does not exist, so a test that cares about the
    // difference has to ask FindControl itself.
    static bool Visible(Driver& d, win::HWND h, const char16_t* name) {
        const dui::CControlUI* control = d.FindControl(h, name);
        return control != nullptr && control->IsVisible();
    }

    ui::testing::ScopedDataHome home;
    std::string profilePath;
    profile::CJsonFile file;
    CVelmoDeviceSetWnd* window = nullptr;
};

TEST_F(MacroPageTest, TheListShowsTheLibraryAsWritten) {
    struct Case {
        const char* file;  // null: no file
        std::vector<std::u16string> names;
        // Expected when MacroInfo is absent or null, as well as without a file. An existing empty
        // array is a library with no macros and does not show the notice.
        bool noData;
    };
    const Case cases[] = {
        {nullptr, {}, true},
        {R"({"Other":1})", {}, true},
        {R"({"MacroInfo":null})", {}, true},
        {R"({"MacroInfo":[]})", {}, false},
        {R"({"MacroInfo":[{"MacroName":"One","Guid":"a"},{"MacroName":"message_text_5","Guid":"b"},
            {"MacroName":"Three","Guid":"c"}]})",
         {u"One", u"message_text_5", u"Three"},
         false},
    };
    for (const Case& c : cases) {
        // The cases share one data folder, so the previous file has to go first; removing a file
        // that is not there is no error. The temporary stream below closes at the end of its
        // statement, which puts the text on disk before the window reads it.
        std::filesystem::remove(UserFile("velmo_macro.config"));
        if (c.file != nullptr)
            std::ofstream(UserFile("velmo_macro.config")) << c.file;
        Run([&](Driver& d, win::HWND h) {
            for (std::size_t i = 0; i < c.names.size(); ++i) {
                const dui::CControlUI* row = d.FindControl(
                    h, dui::FormatString(u"macro_name_check_%d", static_cast<int>(i)));
                ASSERT_NE(row, nullptr) << i;
                EXPECT_EQ(row->GetText(), c.names[i].c_str());  // never a language key
            }
            // The index one past the last name must have no row, which proves that the list is not
            // longer than the file.
            EXPECT_EQ(d.FindControl(h, dui::FormatString(u"macro_name_check_%d",
                                                         static_cast<int>(c.names.size()))),
                      nullptr);
            EXPECT_EQ(Visible(d, h, u"macro_no_date"), c.noData) << (c.file ? c.file : "none");
            d.Click(h, u"closebtn");
        });
    }
}

TEST_F(MacroPageTest, ARecordingKeepsTheTimeToTheNextEvent) {
    WriteLibrary({"Reload"});
    Run([&](Driver& d, win::HWND h) {
        d.Select(h, u"macro_name_check_0");
        EXPECT_EQ(Rows(d, h), (std::vector<std::string>{"10:4 down 65535"}));
        d.Click(h, u"clean_macro_action_btn");
        ASSERT_TRUE(d.Click(h, u"Star_redio_macro_btn"));
        EXPECT_TRUE(window->IsRecording());
        EXPECT_TRUE(Visible(d, h, u"Stop_redio_macro_btn"));
        EXPECT_FALSE(d.FindControl(h, u"macro_name_action_layout")->IsEnabled());
        // Time before the first event belongs to no row, so these 100 ms must not turn up in the
        // result.
        d.AdvanceClock(100);
        Key(h, HOOK_KEY_KBMACRO, kScanA, true);
        d.AdvanceClock(250);
        Key(h, HOOK_KEY_KBMACRO, kScanA, false);
        d.AdvanceClock(50);
        Key(h, HOOK_KEY_KBMACRO, 0x2A, true);  // left Shift: a modifier
        d.AdvanceClock(70'000);
        Key(h, HOOK_KEY_KBMACRO, 0x2A, false);
        // A row gets its delay when the next event arrives: the A press takes 250, its release 50,
        // and the Shift press 70000 cut to 65535. The last row has no successor and stays at 0.
        EXPECT_EQ(Rows(d, h), (std::vector<std::string>{"10:4 down 250", "10:4 up 50",
                                                        "9:2 down 65535", "9:2 up 0"}));
        d.Click(h, u"Stop_redio_macro_btn");
        EXPECT_FALSE(window->IsRecording());
        EXPECT_TRUE(Visible(d, h, u"Star_redio_macro_btn"));
        EXPECT_TRUE(d.FindControl(h, u"macro_name_action_layout")->IsEnabled());
        d.Click(h, u"closebtn");
    });
    // The stop wrote the macro's file.
    const Json::Value macro = Read(UserFile("2026_01_01_00_00_00_000.mac"));
    ASSERT_EQ(macro["Events"].size(), 4u);
    EXPECT_EQ(macro["Events"][0]["Delay"].asString(), "250");
    EXPECT_EQ(macro["Events"][2]["Delay"].asString(), "65535");
    EXPECT_EQ(macro["Version"].asInt(), 64);
    // Saving the events must leave the other members of the file, its name and version, as they
    // were.
    EXPECT_EQ(macro["MacroName"].asString(), "Reload");
}

TEST_F(MacroPageTest, RepeatsAndTheStopClickAreNotRecorded) {
    WriteLibrary({"Reload"});
    Run([&](Driver& d, win::HWND h) {
        d.Select(h, u"macro_name_check_0");
        d.Click(h, u"clean_macro_action_btn");
        d.Click(h, u"Star_redio_macro_btn");
        // A held key repeats its press: one press, one release.
        for (int i = 0; i < 3; ++i)
            Key(h, HOOK_KEY_KBMACRO, kScanA, true);
        // The release has a different message from the press, so it is recorded although the key
        // is the same.
        Key(h, HOOK_KEY_KBMACRO, kScanA, false);
        // Press A, press B, release A, press A: the memory holds B, so A counts again.
        Key(h, HOOK_KEY_KBMACRO, kScanA, true);
        Key(h, HOOK_KEY_KBMACRO, kScanB, true);
        Key(h, HOOK_KEY_KBMACRO, kScanA, false);
        Key(h, HOOK_KEY_KBMACRO, kScanA, true);
        Key(h, HOOK_KEY_KBMACRO, kScanA, false);
        Key(h, HOOK_KEY_KBMACRO, kScanB, false);
        Key(h, HOOK_KEY_KBMACRO, 0x5E, true);  // a key outside the table
        // Back pressed while forward is held: both are the same message.
        Mouse(h, HOOK_KEY_KBMACRO, win::WM_XBUTTONDOWN, {5, 5}, 2);
        // Repeats are told by the message and not by the side button, so this press adds no row:
        // the expected list has 1:16 but no 1:8.
        Mouse(h, HOOK_KEY_KBMACRO, win::WM_XBUTTONDOWN, {5, 5}, 1);
        Mouse(h, HOOK_KEY_KBMACRO, win::WM_XBUTTONUP, {5, 5}, 2);
        // On the stop button a left click is the stop, a right click an event.
        win::RECT rc{};
        win::GetWindowRect(h, &rc);
        const win::POINT centre = Driver::CenterOf(d.FindControl(h, u"Stop_redio_macro_btn"));
        // Hook events carry screen coordinates while the centre is relative to the window, so the
        // window's corner is added. Without it the point would miss the button whenever the window
        // is not at the screen's origin.
        const win::POINT onStop{rc.left + centre.x, rc.top + centre.y};
        Mouse(h, HOOK_KEY_KBMACRO, win::WM_RBUTTONDOWN, onStop);
        Mouse(h, HOOK_KEY_KBMACRO, win::WM_RBUTTONUP, onStop);
        Mouse(h, HOOK_KEY_KBMACRO, win::WM_LBUTTONDOWN, onStop);
        Mouse(h, HOOK_KEY_KBMACRO, win::WM_LBUTTONUP, onStop);
        // The clock is never advanced here, which is why each delay is 0. The right click on the
        // stop button appears as 1:2; the left click would be 1:1 and must not appear.
        EXPECT_EQ(Rows(d, h), (std::vector<std::string>{"10:4 down 0", "10:4 up 0", "10:4 down 0",
                                                        "10:5 down 0", "10:4 up 0", "10:4 down 0",
                                                        "10:4 up 0", "10:5 up 0", "1:16 down 0",
                                                        "1:16 up 0", "1:2 down 0", "1:2 up 0"}));
        d.Click(h, u"Stop_redio_macro_btn");
        d.Click(h, u"closebtn");
    });
}

TEST_F(MacroPageTest, MenuRecordingsInsertBeforeAfterOrOver) {
    WriteLibrary({"Reload"});
    Run([&](Driver& d, win::HWND h) {
        d.Select(h, u"macro_name_check_0");
        // Four rows to work on, inserted with the fixed delay of 50.
        d.Click(h, u"clean_macro_action_btn");
        for (int i = 0; i < 4; ++i)
            Menu(h, u"left_down");
        ASSERT_EQ(Rows(d, h).size(), 4u);

        // Before the second row, delays fixed: E1 takes the delay to E2; row 1 stays selected.
        SelectRow(d, h, 1);
        Menu(h, u"redio_previous_constant_time");
        EXPECT_EQ(window->GetDelayMode(), DELAY_FIXED);
        // The insert-before recording listens to its own message, hence the different mode from a
        // plain recording.
        Key(h, HOOK_KEY_KBMACROPREVIOUS, kScanA, true);
        Key(h, HOOK_KEY_KBMACROPREVIOUS, kScanA, false);
        d.Click(h, u"Stop_redio_macro_btn");
        std::vector<std::string> rows = Rows(d, h);
        EXPECT_EQ(rows[1], "10:4 down 50");
        EXPECT_EQ(rows[2], "10:4 up 50");
        // Two rows went in ahead of the selected one, so the same row has moved from index 1 to 3
        // and is still the selected one.
        EXPECT_EQ(MacroPageActions(d, h)->GetCurSel(), 3);

        // After the last row, no delays: appended, the new row selected.
        SelectRow(d, h, 5);
        Menu(h, u"redio_later_ignore_time");
        Key(h, HOOK_KEY_KBMACROLATER, kScanB, true);
        // Time passes between press and release to show that this mode drops it: both rows keep 0
        // and not 300.
        d.AdvanceClock(300);
        Key(h, HOOK_KEY_KBMACROLATER, kScanB, false);
        d.Click(h, u"Stop_redio_macro_btn");
        rows = Rows(d, h);
        ASSERT_EQ(rows.size(), 8u);
        EXPECT_EQ(rows[6], "10:5 down 0");
        EXPECT_EQ(rows[7], "10:5 up 0");
        // Here the selection follows the new rows: 6 for the press, 7 for the release. That keeps
        // the events in order, since each goes in after the selected row.
        EXPECT_EQ(MacroPageActions(d, h)->GetCurSel(), 7);

        // Over the selected row: its key changes, its action and delay stay.
        SelectRow(d, h, 0);
        Menu(h, u"macro_action_edit");
        // Row 0 was "1:1 down 50", a mouse press. Type and button change to the B key, while
        // "down" and 50 stay.
        Key(h, HOOK_KEY_KBMACROSINGLE, kScanB, true);
        d.Click(h, u"Stop_redio_macro_btn");
        EXPECT_EQ(Rows(d, h)[0], "10:5 down 50");

        // With no row selected, the relative modes change nothing.
        MacroPageActions(d, h)->UnSelectAllItems();
        Menu(h, u"redio_later_record_time");
        EXPECT_EQ(window->GetDelayMode(), DELAY_RECORDED);
        Key(h, HOOK_KEY_KBMACROLATER, kScanA, true);
        Key(h, HOOK_KEY_KBMACROLATER, kScanA, false);
        d.Click(h, u"Stop_redio_macro_btn");
        EXPECT_EQ(Rows(d, h).size(), 8u);
        d.Click(h, u"closebtn");
    });
    // Stopping each recording saved the macro; the window was then closed without OK, and the
    // eight rows are in the file all the same.
    EXPECT_EQ(Read(UserFile("2026_01_01_00_00_00_000.mac"))["Events"].size(), 8u);
}

TEST_F(MacroPageTest, InsertedMouseActionsFollowTheSelectedRow) {
    WriteLibrary({"Reload"});
    Run([&](Driver& d, win::HWND h) {
        d.Select(h, u"macro_name_check_0");
        d.Click(h, u"clean_macro_action_btn");
        Menu(h, u"right_down");  // empty list: position 0
        Menu(h, u"middle_up");   // after row 0
        MacroPageActions(d, h)->UnSelectAllItems();
        Menu(h, u"back_down");  // none selected: after the first row
        // The rows grow in this order: right press at 0, middle release after it at 1, then the
        // back press at 1 since nothing is selected, which pushes the middle release to 2.
        EXPECT_EQ(Rows(d, h),
                  (std::vector<std::string>{"1:2 down 50", "1:8 down 50", "1:4 up 50"}));
        SelectRow(d, h, 1);
        Menu(h, u"forward_click");
        EXPECT_EQ(Rows(d, h),
                  (std::vector<std::string>{"1:2 down 50", "1:8 down 50", "1:16 down 50",
                                            "1:16 up 50", "1:4 up 50"}));
        // A click is two rows, press and release, placed at 2 and 3 after the selected row 1; the
        // selection ends on the release.
        EXPECT_EQ(MacroPageActions(d, h)->GetCurSel(), 3);
        // A menu item the window does not know must neither insert a row nor disturb the others.
        Menu(h, u"no_such_item");
        EXPECT_EQ(Rows(d, h).size(), 5u);
        d.Click(h, u"closebtn");
    });
    EXPECT_EQ(Read(UserFile("2026_01_01_00_00_00_000.mac"))["Events"].size(), 5u);
}

TEST_F(MacroPageTest, EventsOpenOneMenuWhosePicksReachTheWindow) {
    WriteLibrary({"Reload"});
    Run([&](Driver& d, win::HWND h) {
        d.Select(h, u"macro_name_check_0");
        ASSERT_EQ(MacroPageActions(d, h)->GetCount(), 1);
        ASSERT_TRUE(d.RightClick(h, u"macro_action"));
        dui::CMenuWnd* first = window->GetActionMenu();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(dui::CMenuWnd::IsOpen(first));
        d.DoubleClick(h, u"macro_action");
        // Handles waiting messages before the count, so that the menu opened by the right click
        // has had the chance to go away and only the newer one is left.
        d.Pump();
        ASSERT_EQ(dui::CMenuWnd::GetOpenMenus().size(), 1u);
        // A pick reaches the window: a click inserted after the event.
        ASSERT_TRUE(d.Click(dui::CMenuWnd::GetOpenMenus()[0]->GetHWND(), u"left_click"));
        d.Pump();
        EXPECT_EQ(Rows(d, h),
                  (std::vector<std::string>{"10:4 down 65535", "1:1 down 50", "1:1 up 50"}));
        EXPECT_TRUE(dui::CMenuWnd::GetOpenMenus().empty());
        // Leaves a menu open on purpose while the window closes; the check after Run makes sure
        // that it does not outlive its window.
        d.RightClick(h, u"macro_action");
        d.Click(h, u"closebtn");
    });
    EXPECT_TRUE(dui::CMenuWnd::GetOpenMenus().empty());
}

TEST_F(MacroPageTest, ANewMacrosNameIsTypedStraightAwayAndEnterAddsIt) {
    WriteLibrary({"Reload"});
    Run([&](Driver& d, win::HWND h) {
        ASSERT_TRUE(d.Click(h, u"add_macro_name"));
        // No click into the field: it has the focus already.
        ASSERT_TRUE(d.TypeChars(h, u"Burst"));
        EXPECT_EQ(d.FindControl(h, u"macro_name_edit")->GetText(), u"Burst");
        ASSERT_TRUE(d.PressKey(h, win::VK_RETURN));
        // The library had one macro at index 0, so the new one is appended as row 1.
        const auto* added =
            dynamic_cast<const dui::COptionUI*>(d.FindControl(h, u"macro_name_check_1"));
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->GetText(), u"Burst");
        EXPECT_TRUE(added->IsSelected());
        EXPECT_FALSE(d.FindControl(h, u"macro_name_edit")->IsVisible());
        d.Click(h, u"Okbtn");
    });
    EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"Reload", "Burst"}));
}

TEST_F(MacroPageTest, TheActionListStopsAt2000Rows) {
    WriteLibrary({"Long"});
    Json::Value macro = Read(UserFile("2026_01_01_00_00_00_000.mac"));
    // Starts at 1 because the file already holds one event; the copies bring it to exactly
    // kMaxActionRows.
    for (int i = 1; i < kMaxActionRows; ++i)
        macro["Events"].append(macro["Events"][0]);
    ASSERT_EQ(file.WriteJson(U(UserFile("2026_01_01_00_00_00_000.mac")).view(), macro), 0);
    Run([&](Driver& d, win::HWND h) {
        d.Select(h, u"macro_name_check_0");
        ASSERT_EQ(MacroPageActions(d, h)->GetCount(), kMaxActionRows);
        SelectRow(d, h, 3);
        // At the limit both ways of adding are tried, a menu insertion in the middle and a
        // recording, and neither may change the count.
        Menu(h, u"left_click");
        d.Click(h, u"Star_redio_macro_btn");
        Key(h, HOOK_KEY_KBMACRO, kScanB, true);
        Key(h, HOOK_KEY_KBMACRO, kScanB, false);
        d.Click(h, u"Stop_redio_macro_btn");
        EXPECT_EQ(MacroPageActions(d, h)->GetCount(), kMaxActionRows);
        d.Click(h, u"closebtn");
    });
}

TEST_F(MacroPageTest, NamesAreUniqueAndARefusedNameKeepsTheEvents) {
    WriteLibrary({"Reload"});
    int messages = 0;
    Run([&](Driver& d, win::HWND h) {
        AnswerMessages(messages);
        d.Click(h, u"add_macro_name");
        EXPECT_TRUE(Visible(d, h, u"macro_name_edit"));
        // Differs from "Reload" in case alone, which is enough to count as the same name.
        d.FindControl(h, u"macro_name_edit")->SetText(u"RELOAD");
        // Recording is allowed while the new name is still in the edit field; the stop then tries
        // to store macro and name together, which is where the refusal comes from.
        d.Click(h, u"Star_redio_macro_btn");
        Key(h, HOOK_KEY_KBMACRO, kScanA, true);
        Key(h, HOOK_KEY_KBMACRO, kScanA, false);
        d.Click(h, u"Stop_redio_macro_btn");  // the name is taken: refused, told
        EXPECT_EQ(messages, 1);
        EXPECT_EQ(Rows(d, h).size(), 2u);
        EXPECT_EQ(d.FindControl(h, u"macro_name_check_1"), nullptr);

        d.FindControl(h, u"macro_name_edit")->SetText(u"Grenade");
        // The two events recorded before the refusal are still in the list, so saving under a free
        // name must store them without a new recording.
        d.Click(h, u"save_macro_action_btn");
        const auto* added =
            dynamic_cast<const dui::COptionUI*>(d.FindControl(h, u"macro_name_check_1"));
        ASSERT_NE(added, nullptr);
        EXPECT_TRUE(added->IsSelected());
        EXPECT_EQ(added->GetText(), u"Grenade");

        // A rename to another macro's name is refused and stays pending.
        d.Click(h, u"edit_macro_name");
        d.FindControl(h, u"macro_name_edit")->SetText(u"reload");
        // SetText moves no focus, so the notification that ends a rename is built by hand. The
        // window recognises it by its type and by the edit field as sender.
        dui::TNotifyUI lost;
        lost.sType = u"killfocus";
        lost.pSender = d.FindControl(h, u"macro_name_edit");
        window->Notify(lost);
        EXPECT_EQ(messages, 2);
        d.FindControl(h, u"macro_name_edit")->SetText(u"Grenade 2");
        // The same notification is sent again: since the refused rename is still pending, the
        // corrected name is accepted without another click on the edit button.
        window->Notify(lost);
        EXPECT_EQ(added->GetText(), u"Grenade 2");
        d.Click(h, u"Okbtn");
    });
    EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"Reload", "Grenade 2"}));
    // The identifier of an added macro is made at run time, so it is looked up in the saved list
    // to find the macro's file.
    const std::string guid =
        Read(UserFile("velmo_macro.config"))["MacroInfo"][1]["Guid"].asString();
    EXPECT_EQ(Read(UserFile(guid + ".mac"))["Events"].size(), 2u);
    EXPECT_EQ(Read(UserFile("velmo_macro.config"))["Other"].asString(), "kept");
}

TEST_F(MacroPageTest, FiftyMacrosAreTheLimit) {
    // Fills the library to kMaxMacros entries. They all share the name "m", which shows that
    // uniqueness is asked of names being entered and not of those read from the file.
    WriteLibrary(std::vector<std::string>(kMaxMacros, "m"));
    // Declared outside the actions because the box's text is checked after the window has gone;
    // exactly one entry means that the refusal was told once.
    std::vector<dui::CDuiString> texts;
    Run([&](Driver& d, win::HWND h) {
        driver.AnswerModal(u"MsgWnd", [&](Driver& md, dui::CWindowWnd& w) {
            texts.push_back(md.FindControl(w.GetHWND(), u"msg_text") != nullptr
                                ? md.FindControl(w.GetHWND(), u"msg_text")->GetText()
                                : dui::CDuiString(u"?"));
            w.Close(1);
        });
        d.Click(h, u"add_macro_name");
        d.FindControl(h, u"macro_name_edit")->SetText(u"one more");
        d.Click(h, u"save_macro_action_btn");
        d.Click(h, u"closebtn");
    });
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(LibraryNames().size(), static_cast<std::size_t>(kMaxMacros));
}

// Deleting macro 1 of 3, then closing the window in each way: the list and every profile agree.
TEST_F(MacroPageTest, ADeletionLeavesListAndProfilesAgreeingHoweverTheWindowCloses) {
    const std::function<void(Driver&, win::HWND)> closes[] = {
        [](Driver& d, win::HWND h) { d.Click(h, u"Okbtn"); },
        [](Driver& d, win::HWND h) { d.Click(h, u"closebtn"); },
        [](Driver& d, win::HWND h) {
            // SC_CLOSE is what the system menu sends, a path that does not pass through the
            // window's own close button.
            d.Deliver(h, win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
            d.Pump();
        },
        [](Driver& d, win::HWND h) { d.PressKey(h, win::VK_ESCAPE); },
    };
    for (std::size_t way = 0; way < std::size(closes); ++way) {
        const auto& close = closes[way];
        // Each pass starts from fresh files, because the previous one deleted a macro and
        // renumbered the profiles.
        WriteLibrary({"Zero", "One", "Two"});
        // Key 0 plays macro 1, key 1 (the edited one) macro 2, key 2 macro 0; a special
        // game mode's profile refers to macro 2 as well.
        WriteProfile({MacroKeyCode(112, 1, 0), MacroKeyCode(113, 2, 5), MacroKeyCode(112, 0, 1)});
        std::ofstream(UserFile("velmo_special_gm.config"))
            << R"({"gamemodeinfo":[{"game_uuid":"special_game_mode1"}]})";
        // The mode's identifier in the list above is this file's name without its extension, which
        // is how the deletion can find a profile that is not the one being edited.
        std::ofstream(UserFile("special_game_mode1.json"))
            << R"({"Device":[{"KeyList":[{"Assignment":)" << MacroKeyCode(112, 2, 0)
            << R"(,"DefaultAssignment":)" << kMacroKeyA << "}]}]})";
        bool changed = false;
        Run([&](Driver& d, win::HWND h) {
            // Deleting asks for confirmation, so the answer is queued before the click; closing
            // the box with 1 confirms.
            driver.AnswerModalWithClose(u"MsgWnd", 1);
            d.Select(h, u"macro_name_check_1");
            d.Click(h, u"sub_macro_name");
            // Read while the window still exists, since the window pointer is null again once Run
            // returns.
            changed = window->IsProfileChanged();
            close(d, h);
        });
        EXPECT_TRUE(changed);
        EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"Zero", "Two"}));
        // The middle part of an assignment is the macro's index in the list. With macro 1 gone,
        // macro 2 moves down to 1, so (113, 2, 5) becomes (113, 1, 5) with its last part
        // untouched. Macro 0 keeps its index, and so does the key that plays it.
        const Json::Value keys = Read(profilePath)["Device"][0]["KeyList"];
        EXPECT_EQ(keys[0]["Assignment"].asInt(), kMacroKeyA);  // played the deleted macro
        // OK on the macro page with no macro selected gives the edited key its default; the
        // other closes leave it renumbered.
        EXPECT_EQ(keys[1]["Assignment"].asInt(), way == 0 ? kMacroKeyA : MacroKeyCode(113, 1, 5))
            << way;
        EXPECT_EQ(keys[2]["Assignment"].asInt(), MacroKeyCode(112, 0, 1));
        EXPECT_EQ(Read(UserFile("special_game_mode1.json"))["Device"][0]["KeyList"][0]["Assignment"]
                      .asInt(),
                  MacroKeyCode(112, 1, 0));
        // The deleted macro's file stays.
        EXPECT_TRUE(std::filesystem::exists(UserFile("2026_01_01_00_00_00_001.mac")));
        // Closing the settings window in any of the four ways must end its own modal loop and not
        // the program's message loop.
        EXPECT_FALSE(driver.QuitPosted());
    }
}

TEST_F(MacroPageTest, AnIdentifierThatIsNoFileNameIsRefused) {
    // The identifier becomes a file name in the user folder, and this one would lead two levels
    // above it. The entry is listed, but its file may be neither read nor written.
    std::ofstream(UserFile("velmo_macro.config"))
        << R"({"MacroInfo":[{"MacroName":"Evil","Guid":"../../outside"},)"
        << R"({"MacroName":"Fine","Guid":"Default_Game1"}]})";
    int messages = 0;
    Run([&](Driver& d, win::HWND h) {
        AnswerMessages(messages);
        d.Select(h, u"macro_name_check_0");
        EXPECT_EQ(messages, 1);
        EXPECT_EQ(MacroPageActions(d, h)->GetCount(), 0);
        // One click makes two rows, and each row triggers its own save. Both are refused, which
        // takes the count from 1 to 3.
        Menu(h, u"left_click");
        EXPECT_EQ(messages, 3);  // nothing written for it either, once per inserted row
        d.Select(h, u"macro_name_check_1");
        Menu(h, u"left_click");
        d.Click(h, u"closebtn");
    });
    EXPECT_FALSE(
        std::filesystem::exists(home.UserFolder().parent_path().parent_path() / "outside.mac"));
    // An identifier need not look like a time stamp; a plain name is accepted. No file existed for
    // it, so the two events also show that saving creates one.
    EXPECT_EQ(Read(UserFile("Default_Game1.mac"))["Events"].size(), 2u);
}

TEST_F(MacroPageTest, LosingTheFocusEndsARecording) {
    WriteLibrary({"Reload"});
    Run([&](Driver& d, win::HWND h) {
        d.Select(h, u"macro_name_check_0");
        d.Click(h, u"Star_redio_macro_btn");
        // Makes sure that the capture was running; otherwise the check that it has ended would
        // prove nothing.
        ASSERT_TRUE(CDeviceHook::IsKeyCaptureActive());
        d.Deliver(h, win::WM_KILLFOCUS, 0, 0);
        d.Pump();
        EXPECT_FALSE(window->IsRecording());
        EXPECT_FALSE(CDeviceHook::IsKeyCaptureActive());
        EXPECT_TRUE(Visible(d, h, u"Star_redio_macro_btn"));
        EXPECT_FALSE(Visible(d, h, u"Stop_redio_macro_btn"));
        // The other page options are locked during a recording, so ending it by loss of focus has
        // to unlock them just as the stop button does.
        EXPECT_TRUE(d.FindControl(h, u"button_select_option")->IsEnabled());
        d.Click(h, u"closebtn");
    });
}

TEST_F(MacroPageTest, OkAssignsTheSelectedMacroToTheKey) {
    WriteLibrary({"Zero", "One"});
    Run([&](Driver& d, win::HWND h) {
        d.Select(h, u"macro_name_check_1");
        d.Click(h, u"Okbtn");
    });
    // Run opens the window on key 1, hence KeyList[1]. The selected macro's index 1 goes into the
    // middle part of the assignment.
    EXPECT_EQ(Read(profilePath)["Device"][0]["KeyList"][1]["Assignment"].asInt(),
              MacroKeyCode(112, 1, 0));
}

// Coming back to the macro page shows the chosen macro as its file holds it.
TEST_F(MacroPageTest, TheMacroPageLoadsTheChosenMacroEachTimeItIsChosen) {
    WriteLibrary({"Zero"});
    Run([&](Driver& d, win::HWND h) {
        d.Select(h, u"macro_name_check_0");
        ASSERT_EQ(Rows(d, h).size(), 1u);
        // Empties only the control and leaves the file alone, so a row seen after switching pages
        // must have been loaded again.
        MacroPageActions(d, h)->RemoveAll();
        d.Click(h, u"button_select_option");
        d.Click(h, u"macro_select_option");
        EXPECT_EQ(Rows(d, h).size(), 1u);
        d.Click(h, u"closebtn");
    });
}

}  // namespace
}  // namespace editor
