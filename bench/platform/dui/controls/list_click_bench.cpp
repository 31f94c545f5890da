// Dispatching a click through a list of 500 rows (hit test, selection, notifications), and
// scrolling a row of that list into view.
#include <benchmark/benchmark.h>

#include "platform/dui/controls/list.h"
#include "platform/dui/testing/ui_driver.h"
#include "platform/dui/window_impl_base.h"

namespace dui {
namespace {

// 500 rows of a row container holding a label and a check box, like the application's lists.
CDuiString FiveHundredRows() {
    // The List element stays open here. The loop appends the rows and the last append closes it.
    // At 30 pixels each, 500 rows are 15000 pixels high in a 600 pixel window, so only about 20
    // show at once.
    CDuiString xml(
        uR"(<Window size="800,600"><VerticalLayout>
        <List name="list" multiselect="true" itemselectedbkcolor="#FF3080FF">)");
    for (int row = 0; row < 500; ++row) {
        xml.AppendFormat(
            uR"(<ListContainerElement name="row%d" height="30" childvalign="vcenter">
            <Label text="row %d"/><CheckBox width="20" height="20"/></ListContainerElement>)",
            row, row);
    }
    xml += u"</List></VerticalLayout></Window>";
    return xml;
}

// Counts itemclick notifications and then passes every message on to the base class, so its own
// handling still runs.
class ListWindow : public WindowImplBase {
  public:
    LPCTSTR GetWindowClassName() const override { return u"ListBenchWnd"; }
    CDuiString GetSkinFile() override { return FiveHundredRows(); }
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == u"itemclick")
            ++clicks;
        WindowImplBase::Notify(msg);
    }
    long clicks = 0;
};

// Each iteration presses and releases the button over row 250 and should yield one itemclick,
// which the check after the loop compares with the iteration count.
void BM_ClickThroughAListOf500Rows(benchmark::State& state) {
    testing::UiDriver driver;
    ListWindow w;
    w.Create(nullptr, u"bench", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 0, 800, 600);
    driver.Pump();
    auto* list = static_cast<CListUI*>(w.GetPaintManager().FindControl(u"list"));
    // Row 250 starts 7500 pixels down the list, far below the window. It must be scrolled into
    // view before its centre is taken, or the click point would lie outside.
    list->EnsureVisible(250);
    CControlUI* target = list->GetItemAt(250);
    const POINT pt = testing::UiDriver::CenterOf(target);
    const LPARAM at = win::MAKELPARAM(static_cast<win::WORD>(pt.x), static_cast<win::WORD>(pt.y));
    for (auto _ : state) {
        // Ctrl toggles the row, so every click changes the selection.
        driver.Deliver(w.GetHWND(), win::WM_LBUTTONDOWN, win::MK_LBUTTON | win::MK_CONTROL, at);
        // The left button is already up when this message arrives, so only the Ctrl flag remains.
        driver.Deliver(w.GetHWND(), win::WM_LBUTTONUP, win::MK_CONTROL, at);
    }
    if (w.clicks != static_cast<long>(state.iterations()))
        state.SkipWithError("click lost");
}
BENCHMARK(BM_ClickThroughAListOf500Rows)->Unit(benchmark::kMicrosecond);

void BM_EnsureVisibleIn500Rows(benchmark::State& state) {
    testing::UiDriver driver;
    ListWindow w;
    w.Create(nullptr, u"bench", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 0, 800, 600);
    driver.Pump();
    auto* list = static_cast<CListUI*>(w.GetPaintManager().FindControl(u"list"));
    int index = 0;
    for (auto _ : state) {
        // The index runs 499, 0, 499 and so on, so each call has to scroll between the two ends of
        // the list and none finds its row already in view.
        index = index == 0 ? 499 : 0;
        list->EnsureVisible(index);
    }
    benchmark::DoNotOptimize(list->GetScrollPos());
}
BENCHMARK(BM_EnsureVisibleIn500Rows)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dui
