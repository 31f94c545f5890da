// The input-simulation stand-in: loadable by both libraries' names, recording every call, and
// typing on a real (virtual) X server through XTEST.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/ext/input_simulation_api.h"
#include "platform/ext/input_simulation_stand_in.h"
#include "platform/win/module.h"
#include "support/xvfb_server.h"

namespace ext {
namespace {

class InputStandIn : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(RegisterInputSimulationStandIn());
        ClearInputSimulationCalls();
        actions = win::LoadLibraryW(kInputActionLibraryName);
        functions = win::LoadLibraryW(kInputFunctionLibraryName);
        ASSERT_NE(actions, nullptr);
        ASSERT_NE(functions, nullptr);
    }
    void TearDown() override {
        win::FreeLibrary(actions);
        win::FreeLibrary(functions);
        UnregisterInputSimulationStandIn();
    }
    // The cast checks nothing, so F must match the signature of the named export.
    template <typename F>
    F Action(const char* name) {
        return reinterpret_cast<F>(win::GetProcAddress(actions, name));
    }

    win::HMODULE actions = nullptr;
    win::HMODULE functions = nullptr;
};

TEST_F(InputStandIn, ExportsEveryNameAndRecordsTheCalls) {
    // A set drops duplicates, so its size equals the entry count only if the names are distinct.
    std::set<std::string> names(kInputActionEntryNames.begin(), kInputActionEntryNames.end());
    EXPECT_EQ(names.size(), kInputActionEntryCount);
    for (const char* name : kInputActionEntryNames)
        EXPECT_NE(win::GetProcAddress(actions, name), nullptr) << name;
    const auto uniFunc =
        reinterpret_cast<UniFuncFn>(win::GetProcAddress(functions, kInputFunctionEntryNames[0]));
    ASSERT_NE(uniFunc, nullptr);
    EXPECT_EQ(uniFunc(189), 1);
    EXPECT_EQ(Action<InputButtonFn>("LeftClick")(), 1);
    EXPECT_EQ(InputSimulationCalls(),
              (std::vector<InputSimulationCall>{{"UniFunc", {189}}, {"LeftClick", {}}}));
}

// Whether the key of `sym` is down on `display`.
bool IsDown(Display* display, KeySym sym) {
    char keys[32] = {};
    XQueryKeymap(display, keys);
    const KeyCode code = XKeysymToKeycode(display, sym);
    // The key map holds one bit per key code: code 38 is bit 6 of byte 4.
    return (keys[code / 8] & (1 << (code % 8))) != 0;
}

TEST_F(InputStandIn, TypesAKeyOnTheXServer) {
    dui::testing::XvfbServer server;
    if (!server.Start())
        GTEST_SKIP() << "Xvfb is not available";
    const char* previous = std::getenv("DISPLAY");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string kept = previous != nullptr ? previous : "";
    setenv("DISPLAY", server.Name().c_str(), 1);
    Display* watcher = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(Action<InputInitFn>("Init")(), 1);
    EXPECT_FALSE(IsDown(watcher, XK_a));
    Action<InputKeyFn>("KeyDown")('A');
    EXPECT_TRUE(IsDown(watcher, XK_a));
    Action<InputKeyFn>("KeyUp")('A');
    EXPECT_FALSE(IsDown(watcher, XK_a));
    Action<InputButtonFn>("End")();
    XCloseDisplay(watcher);
    // A variable that was unset is removed again, not left behind as an empty string.
    if (previous != nullptr)
        setenv("DISPLAY", kept.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace
}  // namespace ext
