// Pixels: a full repaint of an 800x572 window of about 300 controls into its cairo picture
// (target under 8 ms), and the CPU an open window with nothing to do uses.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/render/cairo_render_context.h"
#include "platform/dui/render/image_cache.h"
#include "platform/dui/window_impl_base.h"
#include "platform/dui/x11/display_choice.h"
#include "platform/win/message.h"

namespace dui {
namespace {

// 30 rows of a row layout holding a label with text, a button with a picture, an option and
// six plain controls with colours and borders: 300 controls.
CDuiString ThreeHundredControls() {
    CDuiString xml(uR"(<Window size="800,572"><VerticalLayout bkcolor="#FF202428">)");
    for (int row = 0; row < 30; ++row) {
        xml.AppendFormat(uR"(<HorizontalLayout height="19" childpadding="2" bkcolor="#FF2C3036">)");
        xml.AppendFormat(
            uR"(<Label width="160" text="Setting number %d" textcolor="#FFE0E0E0" align="left"/>)",
            row);
        xml +=
            uR"(<Button width="60" text="Apply" textcolor="#FFFFFFFF" normalimage="file='button.png' corner='3,3,3,3'"/>)";
        xml += uR"(<Option width="20" bkcolor="#FF3A7BD5"/>)";
        for (int i = 0; i < 6; ++i)
            xml +=
                uR"(<Control width="80" bkcolor="#80FFFFFF" bordersize="1" bordercolor="#FF000000"/>)";
        xml += u"</HorizontalLayout>";
    }
    xml += u"</VerticalLayout></Window>";
    return xml;
}

class RepaintWindow : public WindowImplBase {
  public:
    LPCTSTR GetWindowClassName() const override { return u"RepaintBenchWnd"; }
    CDuiString GetSkinFile() override { return ThreeHundredControls(); }
};

// A picture for the buttons in a scratch folder that is the resource path.
struct SkinFolder {
    std::filesystem::path path;
    CDuiString oldResourcePath;
    SkinFolder() {
        path = std::filesystem::temp_directory_path() / "velmo-repaint-bench";
        std::filesystem::create_directories(path);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 24, 24);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgba(cr, 0.2, 0.5, 0.9, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_write_to_png(s, (path / "button.png").c_str());
        cairo_surface_destroy(s);
        oldResourcePath = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(path.string() + "/"));
    }
    ~SkinFolder() {
        CPaintManagerUI::SetResourcePath(oldResourcePath);
        render::ImageCache::Instance().Clear();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void PumpAll() {
    MSG msg{};
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
        if (!CPaintManagerUI::TranslateMessage(&msg))
            win::DispatchMessage(&msg);
    }
}

void BM_FullRepaint300Controls(benchmark::State& state) {
    SkinFolder skin;
    auto display = std::make_shared<CairoHeadlessDisplay>();
    ScopedDisplay scoped(display);
    win::EnsureMessageQueue();
    RepaintWindow window;
    window.Create(nullptr, u"bench", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 0, 800, 572);
    PumpAll();  // first layout and paint
    const HWND hwnd = window.GetHWND();
    const int before = display->PaintCount(hwnd);
    for (auto _ : state) {
        InvalidateRect(hwnd, nullptr, TRUE);
        PumpAll();
    }
    state.counters["paints"] = display->PaintCount(hwnd) - before;
    win::DestroyWindow(hwnd);
    PumpAll();
}
BENCHMARK(BM_FullRepaint300Controls)->Unit(benchmark::kMillisecond);

// One light tick of the keyboard preview: 126 keys of 22x22 each drawing the 24x24 light picture
// tinted in its own colour.
void BM_TintedKeys126(benchmark::State& state) {
    SkinFolder skin;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 572);
    cairo_t* cr = cairo_create(surface);
    CairoRenderContext ctx(cr);
    const RECT all{0, 0, 800, 572};
    DWORD tick = 0;
    for (auto _ : state) {
        ++tick;
        for (int key = 0; key < 126; ++key) {
            const LONG left = 14 + (key % 21) * 25;
            const LONG top = 8 + (key / 21) * 25;
            ctx.DrawImageTinted(RECT{left, top, left + 22, top + 22}, all, u"button.png", {},
                                0xFF000000 | ((tick * 7 + key * 40503u) & 0xFFFFFF), 0xFF);
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_TintedKeys126)->Unit(benchmark::kMicrosecond);

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Serves the window's loop for a while with nothing changing; reports the CPU share used. On an
// X server ($DISPLAY) the X11 display is measured, otherwise the headless one.
void BM_IdleOpenWindowCpu(benchmark::State& state) {
    SkinFolder skin;
    std::shared_ptr<Display> display = CreateDisplayForEnvironment();
    if (!display)
        display = std::make_shared<CairoHeadlessDisplay>();
    ScopedDisplay scoped(display);
    win::EnsureMessageQueue();
    RepaintWindow window;
    window.Create(nullptr, u"bench", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 0, 800, 572);
    PumpAll();
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpuStart = ProcessCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        const auto end = wallStart + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < end) {
            win::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, win::QS_ALLINPUT);
            PumpAll();
        }
        cpu += ProcessCpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    }
    state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
    win::DestroyWindow(window.GetHWND());
    PumpAll();
}
BENCHMARK(BM_IdleOpenWindowCpu)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
}  // namespace dui
