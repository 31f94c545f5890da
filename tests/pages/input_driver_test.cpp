// The mouse page's input-simulation binding: each step that fails leaves it unbound and calling
// nothing; a complete load binds it and makes the shared events; the mouse's own keys reach the
// general entry point with 189 and 188, the receiver's interface never does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/input_driver.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sync_event_codes.h"
#include "platform/ext/input_simulation_stand_in.h"
#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/last_error.h"
#include "platform/win/sync.h"

namespace pages {
namespace {

// What FakeInit hands back. It lives at file scope because the fakes are registered as plain
// function pointers and cannot carry state; SetUp puts it back to 1 so that a refused start does
// not leak into the next test.
int g_initResult = 1;
std::vector<int> g_uniCalls;

int FakeInit() {
    return g_initResult;
}
int FakeOther() {
    return 1;
}
int FakeUniFunc(int function) {
    g_uniCalls.push_back(function);
    return 1;
}

// Gives every listed entry a harmless fake, then points Init at FakeInit so a test can decide
// whether the start succeeds. The erase comes last, so leaveOut can take out any entry, Init
// included.
win::ModuleEntries Actions(const std::string& leaveOut = {}) {
    win::ModuleEntries entries;
    for (const char* name : ext::kInputActionEntryNames)
        entries[name] = reinterpret_cast<win::FARPROC>(&FakeOther);
    entries["Init"] = reinterpret_cast<win::FARPROC>(&FakeInit);
    entries.erase(leaveOut);
    return entries;
}

win::ModuleEntries Functions(const std::string& leaveOut = {}) {
    win::ModuleEntries entries{{"UniFunc", reinterpret_cast<win::FARPROC>(&FakeUniFunc)},
                               {"UniFunc2", reinterpret_cast<win::FARPROC>(&FakeOther)}};
    entries.erase(leaveOut);
    return entries;
}

// Whether an event of that name exists (made by someone else) in the process.
bool EventExists(const std::u16string& name) {
    win::HANDLE probe = win::CreateEventW(nullptr, win::FALSE, win::FALSE, name.c_str());
    // CreateEventW yields a handle whether it opened or created the event, so only the last error
    // tells the two apart. It has to be read before CloseHandle, which may overwrite it.
    const bool existed = win::GetLastError() == win::ERROR_ALREADY_EXISTS;
    win::CloseHandle(probe);
    return existed;
}

class InputDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_initResult = 1;
        g_uniCalls.clear();
    }
    void TearDown() override {
        win::UnregisterModule(ext::kInputActionLibraryName);
        win::UnregisterModule(ext::kInputFunctionLibraryName);
    }
};

// Each row spoils exactly one step and keeps the others good, so a driver that skipped that one
// check would bind and fail the row.
TEST_F(InputDriverTest, EachFailingStepLeavesTheBindingUnbound) {
    struct Case {
        const char* name;
        bool actions;
        std::string actionMissing;
        int init;
        bool functions;
        std::string functionMissing;
    };
    const Case cases[] = {
        {"no action library", false, {}, 1, true, {}},
        {"an action entry missing", true, "BackInKbClearStatus", 1, true, {}},
        {"start refused", true, {}, 0, true, {}},
        {"no function library", true, {}, 1, false, {}},
        {"second function missing", true, {}, 1, true, "UniFunc2"},
    };
    const std::u16string firstEvent = CInputDriver::EventNames().front();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_initResult = c.init;
        if (c.actions) {
            ASSERT_TRUE(
                win::RegisterModule(ext::kInputActionLibraryName, Actions(c.actionMissing)));
        }
        if (c.functions) {
            ASSERT_TRUE(
                win::RegisterModule(ext::kInputFunctionLibraryName, Functions(c.functionMissing)));
        }
        {
            // The inner block destroys the driver before its libraries are unregistered and before
            // the next row starts.
            CInputDriver driver;
            driver.Load();
            EXPECT_FALSE(driver.IsBound());
            // Where UniFunc is registered, a call slipping through would land in g_uniCalls, so
            // the empty list shows that an unbound driver drops it.
            driver.UniFunc(189);
            EXPECT_TRUE(g_uniCalls.empty());
            EXPECT_FALSE(EventExists(firstEvent));
        }
        // Run by hand because the next row registers the same library names again; the fixture's
        // own TearDown comes only after the last row.
        TearDown();
    }
}

TEST_F(InputDriverTest, ACompleteLoadBindsAndSharesItsEventsWithTheNextPage) {
    ASSERT_TRUE(win::RegisterModule(ext::kInputActionLibraryName, Actions()));
    ASSERT_TRUE(win::RegisterModule(ext::kInputFunctionLibraryName, Functions()));
    const auto names = CInputDriver::EventNames();
    EXPECT_EQ(names[0], u"MouCustom_Event_Tertiary_01");
    EXPECT_EQ(names[9], u"MouCustom_Event_Tertiary_10");
    EXPECT_EQ(names[10], u"MouCustom_Event_Main_01");
    EXPECT_EQ(names[15], u"MouCustom_Event_Second_02");
    CInputDriver first;
    // Both drivers are alive at once, so the second Load meets events the first has already made
    // and must still bind.
    CInputDriver second;
    first.Load();
    second.Load();
    EXPECT_TRUE(first.IsBound());
    EXPECT_TRUE(second.IsBound());
    for (const std::u16string& name : names)
        EXPECT_TRUE(EventExists(name));
    first.UniFunc(189);
    second.UniFunc(188);
    EXPECT_EQ(g_uniCalls, (std::vector<int>{189, 188}));
}

TEST_F(InputDriverTest, TheMousesOwnKeysReachTheStandInOnlyFromItsOwnInterface) {
    ASSERT_TRUE(ext::RegisterInputSimulationStandIn());
    ext::ClearInputSimulationCalls();
    CSorvanelMouseDevice page;
    page.BindControls();
    page.HandleSyncCode(kSyncKindWired, kSyncUniFunc0);
    page.HandleSyncCode(kSyncKindWired, kSyncUniFunc1);
    page.HandleSyncCode(kSyncKindReceiver, kSyncUniFunc0);
    std::vector<int> functions;
    // The record also holds other calls, Init among them, so only UniFunc is picked out. Three
    // codes went in and two numbers come out: the wired ones give 189 and 188, the receiver's
    // gives nothing.
    for (const ext::InputSimulationCall& call : ext::InputSimulationCalls()) {
        if (call.name == "UniFunc")
            functions.push_back(call.args.at(0));
    }
    EXPECT_EQ(functions, (std::vector<int>{189, 188}));
    EXPECT_EQ(ext::InputSimulationCalls().front().name, "Init");
}

}  // namespace
}  // namespace pages
