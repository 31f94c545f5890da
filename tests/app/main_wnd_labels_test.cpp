// The top bar's labels in both languages: every text fits its control, none is cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/main_wnd_message_ids.h"
#include "main_wnd_test_support.h"
#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/label.h"
#include "platform/dui/render.h"
#include "platform/win/codepage.h"

namespace app {
namespace {

class TopBarLabelsTest : public testing::MainWndTest {
  protected:
    TopBarLabelsTest() : MainWndTest(std::make_shared<dui::CairoHeadlessDisplay>()) {}
};

TEST_F(TopBarLabelsTest, EveryLabelOfBothLanguagesFitsItsControl) {
    StartUp();
    ASSERT_TRUE(DriveUntil([&] { return Visible(); }));
    const char16_t* const controls[] = {u"gamemodebtn",
                                        u"cloudbtn",
                                        u"smarteyesbtn",
                                        u"skinbtn",
                                        u"setbtn",
                                        u"Hardware_gm_tab_option",
                                        u"Software_gm_tab_option",
                                        u"velmo_gm_special",
                                        u"tongbu_btn"};
    // Ends in the default language, so later tests of this process start as on a first start.
    for (const int language : {0, 1}) {
        win::SendMessage(window->GetHWND(), UWM_LANGUAGE_CHANGED_MSG,
                         static_cast<win::WPARAM>(language), 0);
        driver.Pump();
        for (const char16_t* name : controls) {
            auto* label = dynamic_cast<dui::CLabelUI*>(Find(name));
            ASSERT_NE(label, nullptr) << win::Utf16ToUtf8(name);
            const dui::CDuiString text = label->GetText();
            win::RECT measured{0, 0, 9999, 100};
            dui::CRenderEngine::DrawText(nullptr, &window->GetPaintManager(), measured, text, 0,
                                         label->GetFont(), dui::DT_CALCRECT | dui::DT_SINGLELINE);
            const win::RECT pad = label->GetTextPadding();
            // A control of a page not shown is measured as the layout would size it.
            const win::RECT pos = label->GetPos();
            const int room = label->IsVisible() && pos.right > pos.left
                                 ? pos.right - pos.left
                                 : std::max<int>(label->EstimateSize(win::SIZE{9999, 100}).cx,
                                                 label->GetMinWidth());
            EXPECT_GE(room, measured.right + pad.left + pad.right)
                << win::Utf16ToUtf8(name) << " in language " << language << ": \""
                << win::Utf16ToUtf8(text.view()) << "\"";
            EXPECT_NE(text, dui::CDuiString(name)) << "no text for " << win::Utf16ToUtf8(name);
        }
    }
}

}  // namespace
}  // namespace app
