// Building and laying out a 500-control layout, and dispatching a click through the tree.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/dui/container.h"
#include "platform/dui/dialog_builder.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/testing/ui_driver.h"
#include "platform/dui/window_impl_base.h"

namespace dui {
namespace {

// 50 rows of a row layout with a label, a button, an option, a check box and five plain
// controls: 500 controls, and the root.
CDuiString FiveHundredControls() {
    // The 50 rows of 30 pixels need 1500 pixels against a window height of 900, so the root takes
    // a vertical scroll bar.
    CDuiString xml(uR"(<Window size="1450,900"><VerticalLayout name="root" vscrollbar="true">)");
    for (int row = 0; row < 50; ++row) {
        xml.AppendFormat(
            uR"(<HorizontalLayout name="row%d" height="30" childpadding="4"
            inset="2,2,2,2" childvalign="vcenter">)",
            row);
        xml.AppendFormat(
            uR"(<Label name="label%d" width="120" text="row %d" textcolor="#FF202020"/>)", row,
            row);
        xml.AppendFormat(
            uR"(<Button name="button%d" width="60" height="24" text="go"
            normalimage="file='b.png'" hotimage="file='bh.png'"/>)",
            row);
        // The remainder spreads the options over five groups of ten: rows 2, 7 and 12 all join g2.
        xml.AppendFormat(uR"(<Option name="option%d" group="g%d" width="24"/>)", row, row % 5);
        xml.AppendFormat(uR"(<CheckBox name="check%d" width="24"/>)", row);
        for (int i = 0; i < 5; ++i)
            xml.AppendFormat(uR"(<Control name="c%d_%d"/>)", row, i);
        xml += u"</HorizontalLayout>";
    }
    xml += u"</VerticalLayout></Window>";
    return xml;
}

// Every control of the tree under `root`, the root included.
int CountControls(CControlUI* root) {
    // A null root counts as 0 and a control that is no container as 1. A container adds the counts
    // of its children, so a row with its nine controls gives 10.
    int count = root != nullptr ? 1 : 0;
    if (auto* container = dynamic_cast<CContainerUI*>(root)) {
        for (int i = 0; i < container->GetCount(); ++i)
            count += CountControls(container->GetItemAt(i));
    }
    return count;
}

// The markup is formatted once before the loop. An iteration then times parsing it, creating the
// controls, laying them out and, as the paint manager is local to the loop body, tearing the tree
// down again.
void BM_BuildAndLayout500Controls(benchmark::State& state) {
    const CDuiString xml = FiveHundredControls();
    for (auto _ : state) {
        CPaintManagerUI pm;
        CDialogBuilder builder;
        CControlUI* root = builder.Create(STRINGorID(xml), nullptr, nullptr, &pm);
        pm.AttachDialog(root);
        root->SetPos(RECT{0, 0, 1450, 900});
        benchmark::DoNotOptimize(root->GetPos());
    }
    // A second tree is built after the timed loop only to be counted, so the walk costs no
    // measured time and the report shows how many controls the markup really produced.
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(STRINGorID(xml), nullptr, nullptr, &pm);
    pm.AttachDialog(root);
    state.counters["controls"] = static_cast<double>(CountControls(root));
}
BENCHMARK(BM_BuildAndLayout500Controls)->Unit(benchmark::kMillisecond);

void BM_Relayout500Controls(benchmark::State& state) {
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(STRINGorID(FiveHundredControls()), nullptr, nullptr, &pm);
    pm.AttachDialog(root);
    int width = 1450;
    for (auto _ : state) {
        // The width alternates between 1400 and 1450, starting with 1400, so no call repeats the
        // previous rectangle and a shortcut for an unchanged position cannot empty the
        // measurement.
        width = width == 1450 ? 1400 : 1450;
        root->SetPos(RECT{0, 0, width, 900});
        benchmark::DoNotOptimize(root->GetPos());
    }
}
BENCHMARK(BM_Relayout500Controls)->Unit(benchmark::kMicrosecond);

// Counts click notifications before handing each message to the base class, which gives the
// benchmark a total to check against its iterations.
class BenchWindow : public WindowImplBase {
  public:
    LPCTSTR GetWindowClassName() const override { return u"BenchWnd"; }
    CDuiString GetSkinFile() override { return FiveHundredControls(); }
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == DUI_MSGTYPE_CLICK)
            ++clicks;
        WindowImplBase::Notify(msg);
    }
    long clicks = 0;
};

void BM_ClickThroughTheTree(benchmark::State& state) {
    // The driver is declared before the window, so it is destroyed after it.
    testing::UiDriver driver;
    BenchWindow w;
    w.Create(nullptr, u"bench", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 0, 1450, 900);
    driver.Pump();
    // Row 20 spans 600 to 630 pixels from the top, inside the 900 pixel window, so the button can
    // be hit without scrolling.
    CControlUI* target = w.GetPaintManager().FindControl(u"button20");
    const POINT pt = testing::UiDriver::CenterOf(target);
    const LPARAM at = win::MAKELPARAM(static_cast<win::WORD>(pt.x), static_cast<win::WORD>(pt.y));
    for (auto _ : state) {
        driver.Deliver(w.GetHWND(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, at);
        driver.Deliver(w.GetHWND(), win::WM_LBUTTONUP, 0, at);
    }
    // Each press and release must produce exactly one click. Any other total means that some
    // iterations did not take the path being timed, so the result is rejected.
    if (w.clicks != static_cast<long>(state.iterations()))
        state.SkipWithError("click lost");
}
BENCHMARK(BM_ClickThroughTheTree)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dui
