// Marks on the program's own layout, as drawn: the DPI stage marks are round and take the
// active colour up to the active stage, and a key whose assignment changed shows its dot.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "main_wnd_test_support.h"
#include "pages/key_code_table.h"
#include "pages/key_name_table.h"

#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/layouts.h"

namespace app {
namespace {

class MainWndMarksPixelsTest : public testing::MainWndTest {
  protected:
    MainWndMarksPixelsTest() : MainWndTest(std::make_shared<dui::CairoHeadlessDisplay>()) {}

    // Plugs the device and shows its tab once the device is ready, with nothing over it.
    void ShowTab(const char* model, int page, const char16_t* tab) {
        PlugAndWait(model, [&] { return Find(tab)->IsEnabled(); });
        if (dui::CControlUI* cover = Find(u"No_device_Link"))
            cover->SetVisible(false);
        dynamic_cast<dui::CTabLayoutUI*>(Find(u"velmo_device_switch"))->SelectItem(page);
        driver.Pump();
    }
    // The colour at (dx, dy) from a control's top left corner, after the window repainted.
    [[nodiscard]] win::DWORD At(const char16_t* name, int dx, int dy) {
        window->GetPaintManager().Invalidate();
        driver.Pump();
        const win::RECT rc = Find(name)->GetPos();
        auto& display = static_cast<dui::CairoHeadlessDisplay&>(driver.Display());
        return display.PixelAt(window->GetHWND(), rc.left + dx, rc.top + dy) & 0x00FFFFFF;
    }
};

TEST_F(MainWndMarksPixelsTest, DpiStageMarksAreRoundAndLitUpToTheActiveStage) {
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    ShowTab("mouse", 0, u"ms_tab");
    const int active = window->GetMouseSettingsImage()[12];
    ASSERT_GE(active, 0);
    ASSERT_LT(active, 4) << "a stage after the active one shows the other colour";
    for (int i = 0; i < 5; ++i) {
        const std::u16string mark = u"velmoms_DPIlank_" + std::u16string(1, u'0' + i);
        const dui::CControlUI* control = Find(mark.c_str());
        ASSERT_NE(control, nullptr);
        const int half = control->GetWidth() / 2;
        EXPECT_EQ(At(mark.c_str(), half, half), i <= active ? 0x0099FFu : 0xFFFFFFu) << i;
        EXPECT_NE(At(mark.c_str(), 0, 0), At(mark.c_str(), half, half)) << "round: " << i;
    }
}

TEST_F(MainWndMarksPixelsTest, AKeyWithAChangedAssignmentShowsItsMark) {
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    ShowTab("keyboard", 1, u"kb_tab");
    const dui::CControlUI* key = Find(u"velmokb_key_0");
    ASSERT_NE(key, nullptr);
    const int right = key->GetWidth() - 4;
    const win::DWORD plain = At(u"velmokb_key_0", right, 4);
    window->SetKeyboardKeyTip(0, u"keyboard_key_LShift");  // another key's name

    const win::DWORD marked = At(u"velmokb_key_0", right, 4);
    EXPECT_NE(marked, plain);
    EXPECT_GT(static_cast<int>((marked >> 16) & 0xFF), 0xC0) << std::hex << marked;  // amber
    // Back on its own assignment: no mark.
    const auto own = std::find_if(
        pages::g_KeyNameTable.begin(), pages::g_KeyNameTable.end(),
        [](const pages::KeyNameRow& r) { return r.dwCode == pages::g_KeyCodeTable[0]; });
    ASSERT_NE(own, pages::g_KeyNameTable.end());
    window->SetKeyboardKeyTip(0, own->pszName);
    EXPECT_EQ(At(u"velmokb_key_0", right, 4), plain);
}

}  // namespace
}  // namespace app
