// A real window on an X server (Xvfb): it shows its layout on the screen, input sent to the X
// window arrives as window messages, moves and hides reach the X window, and a screenshot of
// the screen is taken. Skipped when Xvfb is not installed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/dui/headless_cairo/snapshot.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/render/picture_pixels.h"
#include "platform/dui/render/window_buffers.h"
#include "platform/dui/test_window.h"
#include "platform/dui/x11/pump_messages.h"
#include "platform/dui/x11/x11_display.h"
#include "platform/dui/x11/x11_input_settings.h"
#include "platform/win/message.h"
#include "support/xvfb_server.h"

// Xlib last: its macros (None, Bool, Status) clash with names in the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>

namespace dui {
namespace {

// Puts real windows on a private Xvfb server and checks them from outside. A second connection,
// probe, plays the other programs: it reads pixels, stacking and server settings, sends events and
// moves the focus. The server handles the two connections independently, so the tests pump
// messages until an effect shows or sync before they look. Windows live in an inner block with
// ScopedDisplay, so they are gone before the display is shut down, and probe is closed after that.
// The clipboard test uses two displays instead.
constexpr const char16_t* kSmokeSkin =
    u"<Window size=\"200,120\" roundcorner=\"20,20\">"
    u" <VerticalLayout bkcolor=\"#FF1E90FF\">"
    u"  <Label name=\"caption\" text=\"On screen\" textcolor=\"#FF000000\""
    u"         bkcolor=\"#FFFFFFFF\" height=\"40\"/>"
    u" </VerticalLayout>"
    u"</Window>";

using testing::PumpUntil;

// Keeps the three kinds of input message the test looks for and ignores the rest.
struct Seen : IMessageFilterUI {
    std::vector<MSG> messages;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool&) override {
        if (uMsg == win::WM_LBUTTONDOWN || uMsg == win::WM_KEYDOWN || uMsg == win::WM_CHAR)
            messages.push_back(MSG{nullptr, uMsg, wParam, lParam, 0, {}});
        return 0;
    }
    // Returns the first match, or null. The pointer leads into the vector, so it holds only until
    // another message is recorded.
    const MSG* Find(UINT message) const {
        for (const MSG& m : messages)
            if (m.message == message)
                return &m;
        return nullptr;
    }
};

// The activation states a window was told (WM_ACTIVATE's wParam), with kFocus for a WM_SETFOCUS.
struct Activations : IMessageFilterUI {
    // Outside the values WM_ACTIVATE uses for its states, so one list can show the order of both
    // messages.
    static constexpr WPARAM kFocus = 99;
    std::vector<WPARAM> states;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool&) override {
        if (uMsg == win::WM_ACTIVATE)
            states.push_back(wParam);
        else if (uMsg == win::WM_SETFOCUS)
            states.push_back(kFocus);
        return 0;
    }
};

// Reads from the root window, so the result is what is visible there, whichever window drew it. A
// failed read gives 0, the same as black, so callers should wait for some other colour.
unsigned long ScreenPixel(::Display* dpy, int x, int y) {
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    // Keeps the 24 colour bits, so the result compares directly with values such as 0x1E90FF.
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

TEST(X11Smoke, WindowShowsTakesInputAndIsPhotographed) {
    if (!testing::XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    testing::XvfbServer server;
    ASSERT_TRUE(server.Start());
    auto display = X11Display::Open(server.Name().c_str());
    ASSERT_TRUE(display);
    ::Display* probe = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(probe, nullptr);
    {
        ScopedDisplay scoped(display);
        win::EnsureMessageQueue();
        dui::testing::TestWindow window(kSmokeSkin, u"SmokeWnd");
        ASSERT_NE(
            window.Create(nullptr, u"smoke", win::WS_POPUP | win::WS_VISIBLE, 0, 10, 10, 200, 120),
            nullptr);
        const HWND hwnd = window.GetHWND();
        Seen seen;
        window.GetPaintManager().AddPreMessageFilter(&seen);
        // X window ids are valid across the whole server, so probe can use the id that the
        // display's connection created.
        const auto xw = static_cast<::Window>(display->XWindowOf(hwnd));
        ASSERT_NE(xw, 0u);

        // The layout reaches the screen.
        EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(probe, 110, 120) == 0x1E90FF; }));
        // The window starts at 10,10, so this is its point 15,15, inside the white label that
        // fills the top 40 rows. The blue point awaited above is 100,110, well below the label.
        EXPECT_EQ(ScreenPixel(probe, 25, 25), 0xFFFFFFu);
        // Point 1,1 of the window is cut away by the corner of 20, while 5,5 lies outside the
        // window.
        EXPECT_EQ(ScreenPixel(probe, 11, 11),
                  ScreenPixel(probe, 5, 5));  // rounded off: the root shows

        // A screenshot of the screen around the window, and the window's own snapshot.
        const auto folder = std::filesystem::temp_directory_path();
        // The server name without its leading colon, so :99 gives 99. Test runs on different
        // servers then write different files.
        const std::string shot =
            (folder / ("velmo-x11-screen-" + server.Name().substr(1) + ".png")).string();
        {
            cairo_surface_t* root = cairo_xlib_surface_create(
                probe, DefaultRootWindow(probe), DefaultVisual(probe, DefaultScreen(probe)),
                DisplayWidth(probe, 0), DisplayHeight(probe, 0));
            // 220 by 140 from the screen's origin takes in the whole window, which ends at
            // 210,130.
            render::SurfacePtr image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 220, 140));
            render::CairoPtr cr(cairo_create(image.get()));
            cairo_set_source_surface(cr.get(), root, 0, 0);
            cairo_paint(cr.get());
            // Gives up this reference only; the context still holds the surface as its source.
            // Both go at the end of the block, while probe is still open.
            cairo_surface_destroy(root);
            EXPECT_TRUE(render::WritePng(image.get(), CDuiString::FromUtf8(shot)));
            EXPECT_EQ(render::PixelAt(image.get(), 110, 120), 0xFF1E90FFu);
        }
        const std::string snap =
            (folder / ("velmo-x11-window-" + server.Name().substr(1) + ".png")).string();
        EXPECT_TRUE(SaveSnapshot(hwnd, CDuiString::FromUtf8(snap)));
        std::filesystem::remove(shot);
        std::filesystem::remove(snap);

        // Input sent to the X window arrives as messages with scan codes.
        XEvent press{};
        // The server passes a sent event on as it was filled in, so the fields have to agree:
        // 30,60 in the window is 40,70 on the screen, as the window is at 10,10.
        press.xbutton.type = ButtonPress;
        press.xbutton.window = xw;
        press.xbutton.root = DefaultRootWindow(probe);
        press.xbutton.x = 30;
        press.xbutton.y = 60;
        press.xbutton.x_root = 40;
        press.xbutton.y_root = 70;
        press.xbutton.button = 1;
        press.xbutton.same_screen = True;
        XSendEvent(probe, xw, False, ButtonPressMask, &press);
        XEvent key{};
        key.xkey.type = KeyPress;
        key.xkey.window = xw;
        key.xkey.root = DefaultRootWindow(probe);
        // Looked up, because the code of a key depends on the server's keyboard map.
        key.xkey.keycode = XKeysymToKeycode(probe, XK_a);
        key.xkey.same_screen = True;
        XSendEvent(probe, xw, False, KeyPressMask, &key);
        XFlush(probe);
        // The button press was sent first on the same connection, and WM_CHAR follows WM_KEYDOWN,
        // so once the character is there the other two messages are as well.
        EXPECT_TRUE(PumpUntil([&] { return seen.Find(win::WM_CHAR) != nullptr; }));
        const MSG* down = seen.Find(win::WM_LBUTTONDOWN);
        ASSERT_NE(down, nullptr);
        EXPECT_EQ(win::GET_X_LPARAM(down->lParam), 30);
        EXPECT_EQ(win::GET_Y_LPARAM(down->lParam), 60);
        const MSG* keyDown = seen.Find(win::WM_KEYDOWN);
        ASSERT_NE(keyDown, nullptr);
        EXPECT_EQ(keyDown->wParam, static_cast<WPARAM>('A'));
        // Bits 16 to 23 of lParam hold the scan code, 0x1E for this key. The virtual key above is
        // the capital letter, while the character below is the small one typed.
        EXPECT_EQ((static_cast<unsigned long>(keyDown->lParam) >> 16) & 0xFF, 0x1Eu);
        EXPECT_EQ(seen.Find(win::WM_CHAR)->wParam, static_cast<WPARAM>('a'));

        // Moves and hiding reach the X window.
        win::SetWindowPos(hwnd, nullptr, 50, 60, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER);
        EXPECT_TRUE(PumpUntil([&] {
            int x = 0, y = 0;
            ::Window child = 0;
            // Asks the server where the window's origin lies on the screen, so the check does not
            // rest on what the window itself believes.
            XTranslateCoordinates(probe, xw, DefaultRootWindow(probe), 0, 0, &x, &y, &child);
            return x == 50 && y == 60;
        }));
        win::ShowWindow(hwnd, win::SW_HIDE);
        EXPECT_TRUE(PumpUntil([&] {
            // Hiding unmaps the X window but does not destroy it, so its attributes can still be
            // read.
            XWindowAttributes attrs{};
            XGetWindowAttributes(probe, xw, &attrs);
            return attrs.map_state == IsUnmapped;
        }));

        const auto monitors = display->GetMonitors();
        ASSERT_FALSE(monitors.empty());
        EXPECT_EQ(monitors[0].rcMonitor.right - monitors[0].rcMonitor.left, 1024);
        EXPECT_TRUE(monitors[0].primary);

        // The filter is a local object and must not be called for the messages of the destruction.
        window.GetPaintManager().RemovePreMessageFilter(&seen);
        win::DestroyWindow(hwnd);
        PumpUntil([] { return true; });
        // The handle no longer leads to an X window once the window is destroyed.
        EXPECT_EQ(display->XWindowOf(hwnd), 0u);
    }
    display->Shutdown();
    XCloseDisplay(probe);
}

// Whether `upper` is stacked above `lower` among the root's children.
bool StackedAbove(::Display* dpy, ::Window upper, ::Window lower) {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count) == 0)
        return false;
    // Minus one means not found. Both windows must be direct children of the root, otherwise the
    // answer is false.
    int upperAt = -1, lowerAt = -1;
    for (unsigned i = 0; i < count; ++i) {  // bottom first
        if (children[i] == upper)
            upperAt = static_cast<int>(i);
        if (children[i] == lower)
            lowerAt = static_cast<int>(i);
    }
    // Xlib allocates the list and leaves it to the caller to free.
    if (children != nullptr)
        XFree(children);
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

// Put in front for a moment (topmost, then not): the window stays above another application's
// window that came up meanwhile, as on Windows, instead of wherever it was filed.
TEST(X11Smoke, AWindowLeavingTheTopmostBandStaysAboveTheOthers) {
    if (!testing::XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    testing::XvfbServer server;
    ASSERT_TRUE(server.Start());
    auto display = X11Display::Open(server.Name().c_str());
    ASSERT_TRUE(display);
    ::Display* probe = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(probe, nullptr);
    {
        ScopedDisplay scoped(display);
        win::EnsureMessageQueue();
        dui::testing::TestWindow window(kSmokeSkin, u"FrontWnd");
        ASSERT_NE(
            window.Create(nullptr, u"front", win::WS_POPUP | win::WS_VISIBLE, 0, 10, 10, 200, 120),
            nullptr);
        const HWND hwnd = window.GetHWND();
        const auto xw = static_cast<::Window>(display->XWindowOf(hwnd));
        // Once its colour is visible the window is mapped and drawn, so what follows tests
        // stacking alone.
        ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(probe, 110, 120) == 0x1E90FF; }));
        // Covers 0,0 to 300,200 and so the whole window under test.
        const ::Window other =
            XCreateSimpleWindow(probe, DefaultRootWindow(probe), 0, 0, 300, 200, 0, 0, 0);
        XMapRaised(probe, other);
        // Makes sure the server has handled the raise before the display, on its own connection,
        // asks for anything.
        XSync(probe, False);

        // In front: above the other window. Then the other application raises its window.
        win::SetWindowPos(hwnd, win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
        ASSERT_TRUE(PumpUntil([&] { return StackedAbove(probe, xw, other); }));
        XRaiseWindow(probe, other);
        XSync(probe, False);
        // Now the window is marked topmost but lies below the other one. Leaving the topmost band
        // has to raise it, not merely leave it where it is.
        ASSERT_TRUE(StackedAbove(probe, other, xw));

        win::SetWindowPos(hwnd, win::HWND_NOTOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
        display->Sync();
        EXPECT_TRUE(PumpUntil([&] { return StackedAbove(probe, xw, other); }));
        XDestroyWindow(probe, other);
        win::DestroyWindow(hwnd);
    }
    display->Shutdown();
    XCloseDisplay(probe);
}

// A window another owns (a message box over the main window) stays above its owner when the owner
// comes to the front, as on Windows: without a window manager nothing else keeps it there.
TEST(X11Smoke, AnOwnedWindowStaysAboveItsOwnerBroughtToTheFront) {
    if (!testing::XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    testing::XvfbServer server;
    ASSERT_TRUE(server.Start());
    auto display = X11Display::Open(server.Name().c_str());
    ASSERT_TRUE(display);
    ::Display* probe = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(probe, nullptr);
    {
        ScopedDisplay scoped(display);
        win::EnsureMessageQueue();
        dui::testing::TestWindow owner(kSkin, u"OwnerWnd");
        ASSERT_NE(
            owner.Create(nullptr, u"owner", win::WS_POPUP | win::WS_VISIBLE, 0, 10, 10, 300, 200),
            nullptr);
        dui::testing::TestWindow owned(kSkin, u"OwnedWnd");
        // The first argument makes the first window the owner. This one lies entirely within the
        // owner's area, so the wrong order would hide it.
        ASSERT_NE(owned.Create(owner.GetHWND(), u"owned", win::WS_POPUP | win::WS_VISIBLE, 0, 60,
                               60, 100, 60),
                  nullptr);
        const auto ownerX = static_cast<::Window>(display->XWindowOf(owner.GetHWND()));
        const auto ownedX = static_cast<::Window>(display->XWindowOf(owned.GetHWND()));
        // Viewable means that the window and all its ancestors are mapped; a failed query counts
        // as not viewable.
        const auto viewable = [&](::Window w) {
            XWindowAttributes attrs{};
            return XGetWindowAttributes(probe, w, &attrs) != 0 && attrs.map_state == IsViewable;
        };
        // The right order must hold at the start, so that the last check shows it survived both
        // moves of the owner.
        ASSERT_TRUE(PumpUntil([&] {
            return viewable(ownerX) && viewable(ownedX) && StackedAbove(probe, ownedX, ownerX);
        }));

        // In front for a moment, as the main window comes forward at every device arrival.
        win::SetWindowPos(owner.GetHWND(), win::HWND_TOPMOST, 0, 0, 0, 0,
                          win::SWP_NOMOVE | win::SWP_NOSIZE);
        display->Sync();
        PumpUntil([] { return true; });
        win::SetWindowPos(owner.GetHWND(), win::HWND_NOTOPMOST, 0, 0, 0, 0,
                          win::SWP_NOMOVE | win::SWP_NOSIZE);
        display->Sync();
        PumpUntil([] { return true; });
        EXPECT_TRUE(StackedAbove(probe, ownedX, ownerX));
        win::DestroyWindow(owned.GetHWND());
        win::DestroyWindow(owner.GetHWND());
    }
    display->Shutdown();
    XCloseDisplay(probe);
}

// The tool tip is a window of its own on the screen, under the pointer, with its text drawn; it
// goes when hidden and when its window goes.
TEST(X11Smoke, ToolTipShowsUnderThePointerAndGoes) {
    if (!testing::XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    testing::XvfbServer server;
    ASSERT_TRUE(server.Start());
    auto display = X11Display::Open(server.Name().c_str());
    ASSERT_TRUE(display);
    ::Display* probe = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(probe, nullptr);
    {
        ScopedDisplay scoped(display);
        win::EnsureMessageQueue();
        dui::testing::TestWindow window(kSmokeSkin, u"TipWnd");
        ASSERT_NE(
            window.Create(nullptr, u"tip", win::WS_POPUP | win::WS_VISIBLE, 0, 10, 10, 200, 120),
            nullptr);
        const HWND hwnd = window.GetHWND();
        // Away from the window, which ends at 210,130, so the tip's place must come from the
        // pointer.
        display->SetCursorPos(POINT{300, 200});
        display->ShowToolTip(hwnd, u"", u"Tool tip text \u4E2D", RECT{0, 0, 50, 20}, 300);
        const auto tip = static_cast<::Window>(display->ToolTipWindow());
        ASSERT_NE(tip, 0u);
        // Without this, probe could ask about the tip before the server has handled the display's
        // requests for it.
        display->Sync();
        XWindowAttributes attrs{};
        ASSERT_TRUE(XGetWindowAttributes(probe, tip, &attrs));
        EXPECT_EQ(attrs.map_state, IsViewable);
        // Window managers leave such a window alone, so they neither move nor frame it.
        EXPECT_TRUE(attrs.override_redirect);
        // The left edge is at the pointer and the top somewhere below it, so the tip does not
        // cover the spot pointed at.
        EXPECT_EQ(attrs.x, 300);
        EXPECT_GT(attrs.y, 200);
        EXPECT_GT(attrs.width, 50);
        // Its picture: the pale box with dark text somewhere in it.
        XImage* image = XGetImage(probe, tip, 0, 0, static_cast<unsigned>(attrs.width),
                                  static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        // Each pixel is compared as one number: black text counts, the pale background 0xFFFFE1
        // does not.
        int dark = 0;
        for (int y = 0; y < attrs.height; ++y)
            for (int x = 0; x < attrs.width; ++x)
                dark += (XGetPixel(image, x, y) & 0xFFFFFF) < 0x404040 ? 1 : 0;
        // The second row from the top, in the middle: inside the box but above the text.
        EXPECT_EQ(XGetPixel(image, attrs.width / 2, 1) & 0xFFFFFF, 0xFFFFE1u);
        XDestroyImage(image);
        EXPECT_GT(dark, 20);

        display->HideToolTip(hwnd);
        display->Sync();
        // The display no longer reports a tip, although its X window still exists and is only
        // unmapped. That is why the old id can still be queried below.
        EXPECT_EQ(display->ToolTipWindow(), 0u);
        ASSERT_TRUE(XGetWindowAttributes(probe, tip, &attrs));
        EXPECT_EQ(attrs.map_state, IsUnmapped);

        // A tip with a title, an empty rectangle and width 0 must show too. It is left up for the
        // next step.
        display->ShowToolTip(hwnd, u"Title", u"text", RECT{}, 0);
        EXPECT_NE(display->ToolTipWindow(), 0u);
        win::DestroyWindow(hwnd);
        // Checked with no pumping in between, so the tip must go within DestroyWindow itself.
        EXPECT_EQ(display->ToolTipWindow(), 0u) << "gone with its window";
    }
    display->Shutdown();
    XCloseDisplay(probe);
}

// The keyboard focus given to the window (by a window manager or any client) activates it, as
// on Windows: WM_ACTIVATE once per change, before WM_SETFOCUS; focus going elsewhere
// deactivates it.
TEST(X11Smoke, FocusActivatesAndDeactivatesTheWindow) {
    if (!testing::XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    testing::XvfbServer server;
    ASSERT_TRUE(server.Start());
    auto display = X11Display::Open(server.Name().c_str());
    ASSERT_TRUE(display);
    ::Display* probe = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(probe, nullptr);
    {
        ScopedDisplay scoped(display);
        win::EnsureMessageQueue();
        dui::testing::TestWindow window(kSmokeSkin, u"FocusWnd");
        ASSERT_NE(
            window.Create(nullptr, u"focus", win::WS_POPUP | win::WS_VISIBLE, 0, 10, 10, 200, 120),
            nullptr);
        const HWND hwnd = window.GetHWND();
        Activations seen;
        window.GetPaintManager().AddPreMessageFilter(&seen);
        const auto xw = static_cast<::Window>(display->XWindowOf(hwnd));
        // X refuses the focus to a window that is not viewable, so the window must be on the
        // screen before the focus is set.
        ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(probe, 110, 120) == 0x1E90FF; }));
        // Placed beside the window, from x 400 on, so that it only takes the focus and covers
        // nothing.
        const ::Window other =
            XCreateSimpleWindow(probe, DefaultRootWindow(probe), 400, 0, 100, 100, 0, 0, 0);
        XMapRaised(probe, other);
        XSync(probe, False);
        // Creating and showing the window may already have recorded states.
        seen.states.clear();

        XSetInputFocus(probe, xw, RevertToParent, CurrentTime);
        XSync(probe, False);
        // One activation and one focus message are due; comparing the whole list then checks their
        // order and that neither came twice.
        ASSERT_TRUE(PumpUntil([&] { return seen.states.size() >= 2; }));
        EXPECT_EQ(seen.states, (std::vector<WPARAM>{win::WA_ACTIVE, Activations::kFocus}));

        // Focus given again to the active window changes nothing.
        seen.states.clear();
        // The first request repeats the focus the window has. Only the second may leave a trace,
        // so the list must hold the single deactivation and no new activation before it.
        XSetInputFocus(probe, xw, RevertToParent, CurrentTime);
        XSetInputFocus(probe, other, RevertToParent, CurrentTime);
        XSync(probe, False);
        ASSERT_TRUE(PumpUntil([&] { return !seen.states.empty(); }));
        EXPECT_EQ(seen.states, std::vector<WPARAM>{win::WA_INACTIVE});

        // Keyboard input following the pointer into the window does not activate it; focus
        // given to it afterwards does.
        XWarpPointer(probe, 0, xw, 0, 0, 0, 0, 50, 50);
        // With PointerRoot the keys go to the window under the pointer. The pointer was moved to
        // 50,50 in the window first, so that this window is the one to get them.
        XSetInputFocus(probe, PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync(probe, False);
        // The list was not cleared, so it still starts with the deactivation. The pointer's focus
        // adds one entry, which makes two, and the real focus adds two more, which makes four.
        ASSERT_TRUE(PumpUntil([&] { return seen.states.size() >= 2; }));
        XSetInputFocus(probe, xw, RevertToParent, CurrentTime);
        XSync(probe, False);
        ASSERT_TRUE(PumpUntil([&] { return seen.states.size() >= 4; }));
        // The second entry is a focus message without an activation before it: keys arrive, yet
        // the window stays inactive until the focus is given to it directly.
        EXPECT_EQ(seen.states, (std::vector<WPARAM>{win::WA_INACTIVE, Activations::kFocus,
                                                    win::WA_ACTIVE, Activations::kFocus}));

        window.GetPaintManager().RemovePreMessageFilter(&seen);
        XDestroyWindow(probe, other);
        win::DestroyWindow(hwnd);
    }
    display->Shutdown();
    XCloseDisplay(probe);
}

TEST(X11Smoke, ClipboardTextTravelsBetweenClients) {
    if (!testing::XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    testing::XvfbServer server;
    ASSERT_TRUE(server.Start());
    auto writer = X11Display::Open(server.Name().c_str());
    // A second display on the same server is a separate X client, as another program would be.
    auto reader = X11Display::Open(server.Name().c_str());
    ASSERT_TRUE(writer && reader);
    CDuiString text;
    EXPECT_FALSE(reader->GetClipboardText(&text));  // nobody owns it yet
    // One character is outside ASCII and one outside Latin-1, so a transfer limited to either
    // would lose text.
    EXPECT_TRUE(writer->SetClipboardText(u"h\u00E9llo \u4E2D"));
    // X keeps no copy of the text: the reader has to ask the owner for it. The writer must
    // therefore answer while this thread is waiting in the reader's call.
    ASSERT_TRUE(reader->GetClipboardText(&text));
    EXPECT_EQ(text, CDuiString(u"h\u00E9llo \u4E2D"));
    EXPECT_TRUE(reader->SetClipboardText(u"back"));  // the writer loses the selection
    // The writer must now return the reader's text and not the text it set itself before.
    ASSERT_TRUE(writer->GetClipboardText(&text));
    EXPECT_EQ(text, CDuiString(u"back"));
    writer->Shutdown();
    reader->Shutdown();
}

TEST(X11Smoke, InputSettingsReachTheServer) {
    if (!testing::XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    testing::XvfbServer server;
    ASSERT_TRUE(server.Start());
    x11::X11InputSettings settings(server.Name().c_str());
    ASSERT_TRUE(settings.Connected());
    ::Display* probe = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(probe, nullptr);
    // Step 1 stands for 500 ms, and speed 31, the fastest, for 33 ms between repeats.
    EXPECT_TRUE(settings.SetKeyboardDelay(1, 0));
    EXPECT_TRUE(settings.SetKeyboardSpeed(31, 0));
    unsigned delay = 0, interval = 0;
    // These values belong to the server and not to a connection, so probe sees what the settings
    // object set through its own.
    ASSERT_TRUE(XkbGetAutoRepeatRate(probe, XkbUseCoreKbd, &delay, &interval));
    EXPECT_EQ(delay, 500u);
    EXPECT_EQ(interval, 33u);
    // The first number becomes the threshold, and the last, 1, gives a factor of 2/1. X has a
    // single threshold, so the 10 does not show up in what is read back.
    EXPECT_TRUE(settings.SetMouse({6, 10, 1}, 0));
    int num = 0, den = 0, threshold = 0;
    XGetPointerControl(probe, &num, &den, &threshold);
    EXPECT_EQ(num, 2);
    EXPECT_EQ(den, 1);
    EXPECT_EQ(threshold, 6);
    // With acceleration 0 the numerator goes back to 1, so fast movement is no longer doubled.
    EXPECT_TRUE(settings.SetMouse({0, 0, 0}, 0));
    XGetPointerControl(probe, &num, &den, &threshold);
    EXPECT_EQ(num, 1);
    XCloseDisplay(probe);
}

}  // namespace
}  // namespace dui
