// Input settings steps in X terms, display-backed screen metrics, and the display choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/x11/clipboard.h"
#include "platform/dui/x11/display_choice.h"
#include "platform/dui/x11/display_screen_metrics.h"
#include "platform/dui/x11/x11_input_settings.h"

namespace dui {
namespace {

// Covers the parts of the X11 platform that can be checked without a server: the conversion of
// settings steps, settings and clipboard text kept in the process, the order of monitors, and the
// choice of display. The tests share nothing but the process environment, which the display choice
// reads and ScopedEnv changes for a scope and then restores.
TEST(X11InputSettings, StepsMapToRepeatTimes) {
    struct Case {
        win::UINT step;
        unsigned delayMs;
        unsigned intervalMs;
    };
    // The delay is 250 ms for each step plus 250, up to 1000 at step 3. The intervals fit a rate
    // rising evenly from 2.5 to 30 per second: step 1 is 2.5 + 27.5 / 31, about 3.39 per second or
    // 295 ms. Step 99 shows that values past the end count as the last step.
    const Case cases[] = {
        {0, 250, 400}, {1, 500, 295}, {3, 1000, 194}, {31, 1000, 33}, {99, 1000, 33}};
    for (const Case& c : cases) {
        EXPECT_EQ(x11::KeyboardDelayMs(c.step), c.delayMs) << c.step;
        EXPECT_EQ(x11::KeyboardRepeatIntervalMs(c.step), c.intervalMs) << c.step;
    }
}

TEST(X11InputSettings, WithoutAServerValuesAreKept) {
    // No server has this name, yet the setters succeed and the getters return what was set.
    x11::X11InputSettings settings(":none-such-display");
    EXPECT_FALSE(settings.Connected());
    EXPECT_TRUE(settings.SetKeyboardDelay(2, 0));
    EXPECT_EQ(settings.KeyboardDelay(), 2u);
    EXPECT_TRUE(settings.SetWheelScrollLines(7, 0));
    EXPECT_EQ(settings.WheelScrollLines(), 7u);
}

TEST(Clipboard, WithoutASystemClipboardTheProcessKeepsTheText) {
    ScopedDisplay scoped(std::make_shared<CairoHeadlessDisplay>());
    EXPECT_TRUE(SetClipboardText(u"copied"));
    CDuiString text;
    ASSERT_TRUE(GetClipboardText(&text));
    EXPECT_EQ(text, CDuiString(u"copied"));
}

TEST(DisplayScreenMetrics, PrimaryMonitorComesFirst) {
    auto display = std::make_shared<CairoHeadlessDisplay>();
    MonitorInfo left;
    left.rcMonitor = RECT{-1920, 0, 0, 1080};
    left.rcWork = RECT{-1920, 0, 0, 1040};
    MonitorInfo main;
    main.rcMonitor = RECT{0, 0, 2560, 1440};
    main.rcWork = RECT{0, 0, 2560, 1400};
    main.primary = true;
    // The primary monitor is passed second, so its first place in the result must come from the
    // flag.
    display->SetMonitors({left, main});
    const auto monitors = DisplayScreenMetrics(display).Monitors();
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0].monitor.right, 2560);
    EXPECT_EQ(monitors[0].work.bottom, 1400);
    EXPECT_EQ(monitors[1].monitor.left, -1920);
    display->SetMonitors({});
    EXPECT_EQ(DisplayScreenMetrics(display).Monitors().size(), 1u);  // never empty
}

// Sets an environment variable for a scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied, because setenv can invalidate what getenv returned. An empty
        // m_old means the variable was not set, which differs from set to an empty string.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(DisplayChoice, HeadlessOnlyWhenAskedFor) {
    ScopedEnv forced("VELMO_DISPLAY", "headless");
    // A server is named too, so the headless display can come only from the request.
    ScopedEnv server("DISPLAY", ":0");
    EXPECT_NE(dynamic_cast<CairoHeadlessDisplay*>(CreateDisplayForEnvironment().get()), nullptr);
}

// Without a usable server the choice fails with one line that names what failed and both ways
// to start anyway.
TEST(DisplayChoice, NoUsableServerFailsWithOneLineSayingWhy) {
    const struct {
        const char* display;
        const char* what;
    } cases[] = {
        {nullptr, "DISPLAY is not set"},
        {"", "DISPLAY is not set"},
        {":4095.7", "cannot open the X display \":4095.7\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display != nullptr ? c.display : "(unset)");
        // Removed so that a test run which itself asks for headless does not hide the failure.
        ScopedEnv forced("VELMO_DISPLAY", nullptr);
        ScopedEnv server("DISPLAY", c.display);
        std::string failure;
        EXPECT_EQ(CreateDisplayForEnvironment(&failure), nullptr);
        EXPECT_NE(failure.find(c.what), std::string::npos) << failure;
        EXPECT_NE(failure.find("VELMO_DISPLAY=headless"), std::string::npos) << failure;
        EXPECT_NE(failure.find("make run"), std::string::npos) << failure;
        EXPECT_EQ(failure.find('\n'), std::string::npos) << failure;
    }
}

}  // namespace
}  // namespace dui
