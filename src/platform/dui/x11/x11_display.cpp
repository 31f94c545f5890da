// X11Display: X windows for top-level windows, the event thread, monitors and cursors.
#include "platform/dui/x11/x11_display.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <cairo-xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <clocale>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/dui/render/tooltip_picture.h"
#include "platform/dui/x11/library_file_dialog.h"
#include "platform/dui/x11/status_notifier.h"
#include "platform/dui/x11/x11_connection.h"
#include "platform/dui/x11/x11_input_method.h"
#include "platform/dui/x11/x11_keys.h"
#include "platform/dui/x11/zenity_dialog.h"
#include "platform/win/constants.h"
#include "platform/win/message.h"
#include "platform/win/program_stop.h"
#include "platform/win/thread_routine.h"
#include "platform/win/window.h"

namespace dui {

namespace {

using XDisplay = ::Display;
using XWindow = ::Window;

constexpr unsigned kDoubleClickMs = 500;
// A tool tip's top edge below the pointer's hot spot, clear of the pointer's picture.
constexpr int kToolTipBelowPointer = 20;
constexpr int kDoubleClickSlop = 4;

struct XWin {
    XWindow id = 0;
    RECT rect{};
    bool shown = false;    // visible as last mirrored
    bool mapped = false;   // mapped on the server (asked to be)
    bool painted = false;  // a picture was drawn: a shown window maps only once it has one
    bool iconic = false;
    bool topmost = false;
    bool active = false;  // holds the keyboard focus, as last told to the window
    std::u16string title;
    // Geometry asked of the server and not yet reported back, oldest first. The reports of our
    // own requests arrive late; applying one would undo a newer change made meanwhile.
    std::deque<RECT> requested;
};

// Bounds the requests remembered per window (a server that never reports drops the oldest).
constexpr std::size_t kMaxRequestedGeometries = 32;

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

LPARAM PointParam(int x, int y) {
    return win::MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

WPARAM MouseKeys(unsigned state) {
    WPARAM keys = 0;
    if (state & Button1Mask)
        keys |= win::MK_LBUTTON;
    if (state & Button3Mask)
        keys |= win::MK_RBUTTON;
    if (state & Button2Mask)
        keys |= win::MK_MBUTTON;
    if (state & ShiftMask)
        keys |= win::MK_SHIFT;
    if (state & ControlMask)
        keys |= win::MK_CONTROL;
    return keys;
}

int FontCursorFor(int idc) {
    switch (idc) {
        case win::IDC_IBEAM:
            return XC_xterm;
        case win::IDC_WAIT:
            return XC_watch;
        case win::IDC_CROSS:
            return XC_crosshair;
        case win::IDC_UPARROW:
            return XC_sb_up_arrow;
        case win::IDC_SIZENWSE:
            return XC_bottom_right_corner;
        case win::IDC_SIZENESW:
            return XC_bottom_left_corner;
        case win::IDC_SIZEWE:
            return XC_sb_h_double_arrow;
        case win::IDC_SIZENS:
            return XC_sb_v_double_arrow;
        case win::IDC_SIZEALL:
            return XC_fleur;
        case win::IDC_NO:
            return XC_X_cursor;
        case win::IDC_HAND:
            return XC_hand2;
        default:
            return XC_left_ptr;
    }
}

// _NET_WM_MOVERESIZE direction for a hit-test answer; -1 for none.
long MoveResizeDirection(LRESULT hit) {
    switch (hit) {
        case win::HTCAPTION:
            return 8;
        case 10:
            return 7;  // left
        case 11:
            return 3;  // right
        case 12:
            return 1;  // top
        case 13:
            return 0;  // top left
        case 14:
            return 2;  // top right
        case 15:
            return 5;  // bottom
        case 16:
            return 6;  // bottom left
        case win::HTBOTTOMRIGHT:
            return 4;
        default:
            return -1;
    }
}

}  // namespace

struct X11Display::Impl {
    XDisplay* dpy = nullptr;
    int screen = 0;
    XWindow root = 0;
    int randrEvent = -1;
    int xkbEvent = -1;
    Atom wmProtocols = 0, wmDelete = 0, motifHints = 0, netWmName = 0, utf8 = 0, netWmState = 0,
         netWmStateAbove = 0, netMoveResize = 0, netWorkArea = 0, netWmPid = 0, netWindowType = 0,
         netTypeUtility = 0, clipboard = 0, targets = 0, clipProperty = 0, netActiveWindow = 0,
         netWmUserTime = 0, timeProperty = 0, netTypeToolTip = 0;

    // Clipboard: a hidden window owns the selections while we hold text.
    XWindow clipWindow = 0;
    std::mutex clipMutex;
    std::condition_variable clipAnswered;
    // What we offer while we own CLIPBOARD [0] and PRIMARY [1].
    std::optional<std::string> ownText[2];
    bool clipWaiting = false;
    std::optional<std::string> clipAnswer;
    bool clipDone = false;

    mutable std::mutex mutex;
    std::map<HWND, XWin> windows;
    std::map<XWindow, HWND> byX;
    HWND hover = nullptr;
    std::vector<XWindow> toActivate;
    // The one tool tip: its window (made on first use), the picture it shows, whose it is.
    // Interface thread only, like the tool tip calls.
    XWindow tipWindow = 0;
    Pixmap tipPicture = 0;
    HWND tipOwner = nullptr;
    bool tipShown = false;
    std::map<int, Cursor> cursors;
    int cursorId = win::IDC_ARROW;

    std::thread thread;
    int wake[2] = {-1, -1};
    // Another thread's Xlib call (a round trip, a flush) can read the server's events into
    // Xlib's queue and leave the socket quiet: after each one the event thread is woken to look
    // at its queue, so it sleeps on the socket with no time-out. One wake byte at a time.
    std::atomic<std::thread::id> eventThread{};
    std::atomic<bool> poked{false};
    std::atomic<bool> stop{false};
    // Set when the connection to the server broke; no X call is made from then on.
    std::atomic<bool> lost{false};
    // The threads of our windows, for the end after a lost connection. Its lock is never held
    // across an X call (the break may be noticed inside any of them, on any thread).
    std::mutex threadsMutex;
    std::map<HWND, DWORD> windowThreads;

    X11Display* self = nullptr;
    std::mutex trayMutex;
    std::unique_ptr<x11::StatusNotifierTray> tray;

    // Event thread only.
    std::unique_ptr<x11::InputMethod> im;
    std::map<unsigned, bool> heldKeys;
    unsigned lastButton = 0;
    Time lastTime = 0;
    int lastX = 0, lastY = 0;
    XWindow lastWindow = 0;

    [[nodiscard]] bool Live() const { return dpy != nullptr && !lost; }
    HWND Find(XWindow w) const {
        std::lock_guard lock(mutex);
        auto it = byX.find(w);
        return it == byX.end() ? nullptr : it->second;
    }
    void Run();
    void Poke() {
        if (!poked.exchange(true)) {
            const char byte = 1;
            [[maybe_unused]] const auto written = write(wake[1], &byte, 1);
        }
    }
    void PokeFromOtherThread() {
        if (std::this_thread::get_id() != eventThread.load(std::memory_order_relaxed))
            Poke();
    }
    void Flush() {
        XFlush(dpy);
        PokeFromOtherThread();
    }
    // Xlib's after-request hook knows a display only by its connection. Never destroyed: a
    // thread's Xlib call may still run into the hook while the process exits.
    static std::map<XDisplay*, Impl*>& Hooked(std::unique_lock<std::mutex>& lock) {
        static auto* mutex = new std::mutex;
        static auto* hooked = new std::map<XDisplay*, Impl*>;
        lock = std::unique_lock(*mutex);
        return *hooked;
    }
    static int AfterRequest(XDisplay* dpy) {
        std::unique_lock<std::mutex> lock;
        auto& hooked = Hooked(lock);
        if (auto it = hooked.find(dpy); it != hooked.end())
            it->second->PokeFromOtherThread();
        return 0;
    }
    void EndForLostServer();
    void Handle(XEvent& ev);
    void HandleButton(XButtonEvent& ev, HWND hwnd, bool press);
    void HandleKey(XKeyEvent& ev, HWND hwnd, bool press);
    void HandleConfigure(XConfigureEvent& ev, HWND hwnd);
    void HandleFocus(const XFocusChangeEvent& ev, HWND hwnd);
    void SendNetState(XWindow w, bool add, Atom state) const;
    // Draws an image surface of the drawable's size into it.
    // Shows `area` of the picture (empty: all of it) on the target.
    void PutPicture(Drawable target, cairo_surface_t* picture, const RECT& area = {}) const;
    // Raises the mapped windows `owner` owns (and theirs) above it, as the original platform
    // keeps an owned window (a message box) above its owner: without a window manager the
    // transient hint alone keeps nothing.
    void RaiseOwnedWindows(HWND owner);
    // Activation needs a server time: a zero-length property change on the clipboard window
    // fetches one, and the event thread sends the request when the change comes back.
    void RequestActivation(XWindow w);
    bool HandleActivationTime(const XEvent& ev);
    bool HandleSelection(XEvent& ev);
    [[nodiscard]] Atom SelectionAtom(ClipboardKind kind) const {
        return kind == ClipboardKind::Primary ? XA_PRIMARY : clipboard;
    }
    // The slot of ownText for a selection atom; null for selections we never own.
    std::optional<std::string>* OwnTextOf(Atom selection) {
        if (selection == clipboard)
            return &ownText[0];
        if (selection == XA_PRIMARY)
            return &ownText[1];
        return nullptr;
    }
};

std::shared_ptr<X11Display> X11Display::Open(const char* name) {
    static std::once_flag localeInit;
    std::call_once(localeInit, [] {
        // Input methods work in the user's character set; numbers and the rest keep "C".
        const char* ctype = std::setlocale(LC_CTYPE, nullptr);
        if (ctype == nullptr || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0)
            std::setlocale(LC_CTYPE, "");
    });
    auto impl = std::make_unique<Impl>();
    // A broken connection is marked here; the event thread ends and the program stops.
    XDisplay* dpy = x11::OpenConnection(name, [raw = impl.get()] { raw->EndForLostServer(); });
    if (dpy == nullptr)
        return nullptr;
    impl->dpy = dpy;
    impl->screen = DefaultScreen(dpy);
    impl->root = RootWindow(dpy, impl->screen);
    auto atom = [dpy](const char* n) { return XInternAtom(dpy, n, False); };
    impl->wmProtocols = atom("WM_PROTOCOLS");
    impl->wmDelete = atom("WM_DELETE_WINDOW");
    impl->motifHints = atom("_MOTIF_WM_HINTS");
    impl->netWmName = atom("_NET_WM_NAME");
    impl->utf8 = atom("UTF8_STRING");
    impl->netWmState = atom("_NET_WM_STATE");
    impl->netWmStateAbove = atom("_NET_WM_STATE_ABOVE");
    impl->netMoveResize = atom("_NET_WM_MOVERESIZE");
    impl->netWorkArea = atom("_NET_WORKAREA");
    impl->netWmPid = atom("_NET_WM_PID");
    impl->netWindowType = atom("_NET_WM_WINDOW_TYPE");
    impl->netTypeUtility = atom("_NET_WM_WINDOW_TYPE_UTILITY");
    impl->clipboard = atom("CLIPBOARD");
    impl->targets = atom("TARGETS");
    impl->clipProperty = atom("VELMO_CLIPBOARD");
    impl->netActiveWindow = atom("_NET_ACTIVE_WINDOW");
    impl->netWmUserTime = atom("_NET_WM_USER_TIME");
    impl->timeProperty = atom("VELMO_TIME");
    impl->netTypeToolTip = atom("_NET_WM_WINDOW_TYPE_TOOLTIP");
    XSetWindowAttributes clipAttrs{};
    clipAttrs.event_mask = PropertyChangeMask;
    impl->clipWindow = XCreateWindow(dpy, impl->root, -10, -10, 1, 1, 0, 0, InputOnly,
                                     CopyFromParent, CWEventMask, &clipAttrs);
    int errorBase = 0;
    if (XRRQueryExtension(dpy, &impl->randrEvent, &errorBase))
        XRRSelectInput(dpy, impl->root, RRScreenChangeNotifyMask);
    else
        impl->randrEvent = -1;
    Bool supported = False;
    XkbSetDetectableAutoRepeat(dpy, True, &supported);
    // A client of the keyboard extension hears of key map changes through it alone.
    int xkbOpcode = 0, xkbError = 0, xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    if (XkbQueryExtension(dpy, &xkbOpcode, &impl->xkbEvent, &xkbError, &xkbMajor, &xkbMinor))
        XkbSelectEvents(dpy, XkbUseCoreKbd, XkbMapNotifyMask, XkbMapNotifyMask);
    else
        impl->xkbEvent = -1;
    if (pipe2(impl->wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        x11::CloseConnection(dpy);
        return nullptr;
    }
    {
        std::unique_lock<std::mutex> lock;
        Impl::Hooked(lock)[dpy] = impl.get();
    }
    XSetAfterFunction(dpy, &Impl::AfterRequest);
    std::shared_ptr<X11Display> display(new X11Display(std::move(impl)));
    display->m->thread = std::thread([raw = display->m.get()] {
        win::RunThreadRoutine("X11 event thread", [raw] { raw->Run(); });
    });
    return display;
}

X11Display::X11Display(std::unique_ptr<Impl> impl) : m(std::move(impl)) {
    m->self = this;
}

X11Display::~X11Display() {
    Shutdown();
}

void X11Display::Shutdown() {
    if (m->dpy == nullptr)
        return;
    {
        std::lock_guard lock(m->trayMutex);
        m->tray.reset();
    }
    m->stop = true;
    const char byte = 0;
    [[maybe_unused]] const auto written = write(m->wake[1], &byte, 1);
    if (m->thread.joinable())
        m->thread.join();
    {
        std::unique_lock<std::mutex> lock;
        Impl::Hooked(lock).erase(m->dpy);
    }
    std::map<HWND, XWin> left;
    {
        std::lock_guard lock(m->mutex);
        left.swap(m->windows);
        m->byX.clear();
    }
    if (m->lost) {
        // Nothing more goes through Xlib (see OnWindowDestroyed); the connection is dead.
        m->dpy = nullptr;
        close(m->wake[0]);
        close(m->wake[1]);
        return;
    }
    for (auto& [hwnd, xw] : left)
        XDestroyWindow(m->dpy, xw.id);
    if (m->tipWindow != 0)
        XDestroyWindow(m->dpy, m->tipWindow);
    if (m->tipPicture != 0)
        XFreePixmap(m->dpy, m->tipPicture);
    for (auto& [id, cursor] : m->cursors)
        XFreeCursor(m->dpy, cursor);
    XDestroyWindow(m->dpy, m->clipWindow);
    m->cursors.clear();
    x11::CloseConnection(m->dpy);
    m->dpy = nullptr;
    close(m->wake[0]);
    close(m->wake[1]);
}

void X11Display::Impl::Run() {
    eventThread = std::this_thread::get_id();
    im = std::make_unique<x11::InputMethod>(dpy);
    while (!stop && !lost) {
        if (XPending(dpy) == 0) {
            pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {wake[0], POLLIN, 0}};
            poll(fds, 2, -1);
            if (stop || lost)
                break;
            if ((fds[1].revents & POLLIN) != 0) {
                // Cleared first: a poke from now on writes again.
                poked = false;
                char bytes[16];
                while (read(wake[0], bytes, sizeof bytes) > 0) {
                }
            }
        }
        while (!stop && !lost && XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            Handle(ev);
        }
    }
    // The input method goes with the thread that used it; a dead connection is not touched.
    if (lost)
        im->Abandon();
    im.reset();
}

void X11Display::Impl::EndForLostServer() {
    lost = true;
    const char byte = 0;
    [[maybe_unused]] const auto written = write(wake[1], &byte, 1);
    if (win::RequestProgramStop())
        return;
    // A program without an orderly stop: every thread with windows here leaves its message
    // loop, and the program ends the way it always does after its loop.
    std::set<DWORD> threads;
    {
        std::lock_guard lock(threadsMutex);
        for (const auto& [hwnd, owner] : windowThreads)
            threads.insert(owner);
    }
    for (DWORD owner : threads)
        win::PostThreadMessage(owner, win::WM_QUIT, 1, 0);
}

void X11Display::Impl::Handle(XEvent& ev) {
    if ((im && im->Filter(ev)) || HandleSelection(ev) || HandleActivationTime(ev))
        return;
    // Keys remapped (a layout switch, or a tool typing characters the map lacks).
    if (ev.type == MappingNotify) {
        XRefreshKeyboardMapping(&ev.xmapping);
        return;
    }
    if (xkbEvent >= 0 && ev.type == xkbEvent) {
        auto& xkb = reinterpret_cast<XkbEvent&>(ev);
        if (xkb.any.xkb_type == XkbMapNotify)
            XkbRefreshKeyboardMapping(&xkb.map);
        return;
    }
    if (ev.type == DestroyNotify) {
        if (im)
            im->Forget(ev.xdestroywindow.window);
        return;
    }
    if (randrEvent >= 0 && ev.type == randrEvent + RRScreenChangeNotify) {
        XRRUpdateConfiguration(&ev);
        const auto* change = reinterpret_cast<XRRScreenChangeNotifyEvent*>(&ev);
        std::vector<HWND> all;
        {
            std::lock_guard lock(mutex);
            for (const auto& [hwnd, xw] : windows)
                all.push_back(hwnd);
        }
        for (HWND hwnd : all)
            win::PostMessage(hwnd, win::WM_DISPLAYCHANGE, 24,
                             PointParam(change->width, change->height));
        return;
    }
    HWND hwnd = Find(ev.xany.window);
    if (hwnd == nullptr)
        return;
    switch (ev.type) {
        case Expose:
            if (ev.xexpose.count == 0)
                self->InvalidateRect(hwnd, nullptr);
            break;
        case ButtonPress:
        case ButtonRelease:
            HandleButton(ev.xbutton, hwnd, ev.type == ButtonPress);
            break;
        case MotionNotify: {
            // Only the newest position of a burst matters.
            while (XCheckTypedWindowEvent(dpy, ev.xany.window, MotionNotify, &ev)) {
            }
            {
                std::lock_guard lock(mutex);
                hover = hwnd;
            }
            win::PostMessage(hwnd, win::WM_MOUSEMOVE, MouseKeys(ev.xmotion.state),
                             PointParam(ev.xmotion.x, ev.xmotion.y));
            break;
        }
        case LeaveNotify:
            if (ev.xcrossing.mode == NotifyNormal && ev.xcrossing.detail != NotifyInferior)
                win::PostMessage(hwnd, win::WM_MOUSELEAVE, 0, 0);
            break;
        case KeyPress:
        case KeyRelease:
            HandleKey(ev.xkey, hwnd, ev.type == KeyPress);
            break;
        case FocusIn:
        case FocusOut:
            HandleFocus(ev.xfocus, hwnd);
            break;
        case ConfigureNotify:
            HandleConfigure(ev.xconfigure, hwnd);
            break;
        case ClientMessage:
            if (ev.xclient.message_type == wmProtocols &&
                static_cast<Atom>(ev.xclient.data.l[0]) == wmDelete)
                win::PostMessage(hwnd, win::WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

void X11Display::Impl::HandleFocus(const XFocusChangeEvent& ev, HWND hwnd) {
    const bool in = ev.type == FocusIn;
    // Every X window here is a top-level one, so the focus given to it is what activates it on
    // Windows. A grab's focus events and focus moving within the window change no activation,
    // nor does keyboard input that follows the pointer (focus on the root): a window manager
    // passes focus that way for a moment while it minimises a window.
    const bool given = ev.detail == NotifyAncestor || ev.detail == NotifyVirtual ||
                       ev.detail == NotifyNonlinear || ev.detail == NotifyNonlinearVirtual;
    // The input method composes for the window that has the keys.
    if (im && ev.detail != NotifyPointer)
        im->Focus(ev.window, in);
    bool changed = false;
    if (ev.mode != NotifyGrab && ev.mode != NotifyUngrab && given) {
        std::lock_guard lock(mutex);
        auto it = windows.find(hwnd);
        changed = it != windows.end() && it->second.active != in;
        if (changed)
            it->second.active = in;
    }
    // Windows' order: activation before the focus arrives, after it leaves.
    if (changed && in)
        win::PostMessage(hwnd, win::WM_ACTIVATE, win::WA_ACTIVE, 0);
    win::PostMessage(hwnd, in ? win::WM_SETFOCUS : win::WM_KILLFOCUS, 0, 0);
    if (changed && !in)
        win::PostMessage(hwnd, win::WM_ACTIVATE, win::WA_INACTIVE, 0);
}

void X11Display::Impl::HandleButton(XButtonEvent& ev, HWND hwnd, bool press) {
    const WPARAM keys = MouseKeys(ev.state);
    if (ev.button >= 4 && ev.button <= 7) {
        if (!press)
            return;
        const bool horizontal = ev.button >= 6;
        const int delta = (ev.button == 4 || ev.button == 7) ? 120 : -120;
        win::PostMessage(hwnd, horizontal ? win::WM_MOUSEHWHEEL : win::WM_MOUSEWHEEL,
                         win::MAKEWPARAM(static_cast<WORD>(keys), static_cast<WORD>(delta)),
                         PointParam(ev.x_root, ev.y_root));
        return;
    }
    UINT down = 0, up = 0, dbl = 0;
    WPARAM extra = 0;
    switch (ev.button) {
        case 1:
            down = win::WM_LBUTTONDOWN;
            up = win::WM_LBUTTONUP;
            dbl = win::WM_LBUTTONDBLCLK;
            break;
        case 2:
            down = win::WM_MBUTTONDOWN;
            up = win::WM_MBUTTONUP;
            dbl = win::WM_MBUTTONDBLCLK;
            break;
        case 3:
            down = win::WM_RBUTTONDOWN;
            up = win::WM_RBUTTONUP;
            dbl = win::WM_RBUTTONDBLCLK;
            break;
        case 8:
        case 9:
            down = win::WM_XBUTTONDOWN;
            up = win::WM_XBUTTONUP;
            dbl = win::WM_XBUTTONDBLCLK;
            extra = static_cast<WPARAM>(ev.button == 8 ? 1 : 2) << 16;
            break;
        default:
            return;
    }
    const LPARAM pt = PointParam(ev.x, ev.y);
    if (!press) {
        win::PostMessage(hwnd, up, keys | extra, pt);
        return;
    }
    const bool isDouble = ev.button == lastButton && ev.window == lastWindow &&
                          ev.time - lastTime <= kDoubleClickMs &&
                          std::abs(ev.x_root - lastX) <= kDoubleClickSlop &&
                          std::abs(ev.y_root - lastY) <= kDoubleClickSlop;
    lastButton = isDouble ? 0 : ev.button;
    lastTime = ev.time;
    lastX = ev.x_root;
    lastY = ev.y_root;
    lastWindow = ev.window;
    if (ev.button == 1 && !isDouble) {
        // The window says which parts move or size it; the window manager then takes over.
        const LRESULT hit =
            win::SendMessage(hwnd, win::WM_NCHITTEST, 0, PointParam(ev.x_root, ev.y_root));
        const long direction = MoveResizeDirection(hit);
        if (direction >= 0) {
            XUngrabPointer(dpy, CurrentTime);
            XEvent msg{};
            msg.xclient.type = ClientMessage;
            msg.xclient.window = ev.window;
            msg.xclient.message_type = netMoveResize;
            msg.xclient.format = 32;
            msg.xclient.data.l[0] = ev.x_root;
            msg.xclient.data.l[1] = ev.y_root;
            msg.xclient.data.l[2] = direction;
            msg.xclient.data.l[3] = 1;
            msg.xclient.data.l[4] = 1;
            XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &msg);
            XFlush(dpy);
            return;
        }
    }
    win::PostMessage(hwnd, isDouble ? dbl : down, keys | extra, pt);
}

void X11Display::Impl::HandleKey(XKeyEvent& ev, HWND hwnd, bool press) {
    bool repeat = false;
    if (!press && XEventsQueued(dpy, QueuedAfterReading) > 0) {
        // Without detectable auto-repeat a held key arrives as release + press pairs.
        XEvent next;
        XPeekEvent(dpy, &next);
        if (next.type == KeyPress && next.xkey.keycode == ev.keycode && next.xkey.time == ev.time)
            return;
    }
    const KeySym plain = XkbKeycodeToKeysym(dpy, static_cast<KeyCode>(ev.keycode), 0, 0);
    const x11::KeyInfo key = x11::TranslateKey(plain, ev.keycode);
    // Text an input method commits arrives as a press without a key (key code 0): it types,
    // but no key went down.
    if (key.vk != 0 || key.scan != 0) {
        if (press) {
            repeat = heldKeys[ev.keycode];
            heldKeys[ev.keycode] = true;
        } else {
            heldKeys.erase(ev.keycode);
        }
        const bool alt = (ev.state & Mod1Mask) != 0 && key.vk != 0x12;
        const UINT message = press ? (alt ? win::WM_SYSKEYDOWN : win::WM_KEYDOWN)
                                   : (alt ? win::WM_SYSKEYUP : win::WM_KEYUP);
        win::PostMessage(hwnd, message, key.vk, x11::KeyMessageParam(key, !press, repeat));
    }
    if (!press || (ev.state & ControlMask) != 0 || !im)
        return;
    const LPARAM param = x11::KeyMessageParam(key, false, repeat);
    for (const char16_t unit : im->Lookup(ev))
        win::PostMessage(hwnd, win::WM_CHAR, unit, param);
}

void X11Display::Impl::HandleConfigure(XConfigureEvent& ev, HWND hwnd) {
    int x = ev.x;
    int y = ev.y;
    if (!ev.send_event) {
        // Real events are relative to the parent (a window manager's frame).
        XWindow child = 0;
        XTranslateCoordinates(dpy, ev.window, root, 0, 0, &x, &y, &child);
    }
    const RECT rc{x, y, x + ev.width, y + ev.height};
    {
        std::lock_guard lock(mutex);
        auto it = windows.find(hwnd);
        if (it == windows.end())
            return;
        std::deque<RECT>& requested = it->second.requested;
        const auto echo = std::find_if(requested.begin(), requested.end(),
                                       [&rc](const RECT& r) { return SameRect(r, rc); });
        if (echo != requested.end()) {
            // The report of a request of ours: what was asked later is already in the record.
            requested.erase(requested.begin(), echo + 1);
            return;
        }
        requested.clear();  // moved from outside: that is the geometry now
        if (SameRect(it->second.rect, rc))
            return;
        it->second.rect = rc;  // so mirroring the change back does not move the X window
    }
    win::SetWindowPos(hwnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                      win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

bool X11Display::Impl::HandleSelection(XEvent& ev) {
    switch (ev.type) {
        case SelectionRequest: {
            const XSelectionRequestEvent& req = ev.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = req.requestor;
            reply.xselection.selection = req.selection;
            reply.xselection.target = req.target;
            reply.xselection.time = req.time;
            reply.xselection.property = None;
            std::optional<std::string> text;
            {
                std::lock_guard lock(clipMutex);
                if (const std::optional<std::string>* own = OwnTextOf(req.selection))
                    text = *own;
            }
            const Atom property = req.property != None ? req.property : req.target;
            if (text && req.target == targets) {
                const Atom offered[] = {targets, utf8, XA_STRING};
                XChangeProperty(dpy, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(offered), 3);
                reply.xselection.property = property;
            } else if (text && (req.target == utf8 || req.target == XA_STRING)) {
                XChangeProperty(dpy, req.requestor, property, req.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(text->data()),
                                static_cast<int>(text->size()));
                reply.xselection.property = property;
            }
            XSendEvent(dpy, req.requestor, False, 0, &reply);
            XFlush(dpy);
            return true;
        }
        case SelectionClear: {
            std::lock_guard lock(clipMutex);
            if (std::optional<std::string>* own = OwnTextOf(ev.xselectionclear.selection))
                own->reset();
            return true;
        }
        case SelectionNotify: {
            if (ev.xselection.requestor != clipWindow)
                return false;
            std::optional<std::string> answer;
            if (ev.xselection.property != None) {
                Atom type = 0;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* data = nullptr;
                if (XGetWindowProperty(dpy, clipWindow, clipProperty, 0, 1 << 24, True,
                                       AnyPropertyType, &type, &format, &items, &after,
                                       &data) == Success &&
                    data != nullptr && format == 8)
                    answer = std::string(reinterpret_cast<const char*>(data), items);
                if (data != nullptr)
                    XFree(data);
            }
            std::lock_guard lock(clipMutex);
            clipAnswer = std::move(answer);
            clipDone = true;
            clipAnswered.notify_all();
            return true;
        }
        default:
            return false;
    }
}

void X11Display::Impl::SendNetState(XWindow w, bool add, Atom state) const {
    XEvent msg{};
    msg.xclient.type = ClientMessage;
    msg.xclient.window = w;
    msg.xclient.message_type = netWmState;
    msg.xclient.format = 32;
    msg.xclient.data.l[0] = add ? 1 : 0;
    msg.xclient.data.l[1] = static_cast<long>(state);
    msg.xclient.data.l[3] = 1;
    XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &msg);
}

void X11Display::Impl::RequestActivation(XWindow w) {
    {
        std::lock_guard lock(mutex);
        toActivate.push_back(w);
    }
    XChangeProperty(dpy, clipWindow, timeProperty, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
}

bool X11Display::Impl::HandleActivationTime(const XEvent& ev) {
    if (ev.type != PropertyNotify || ev.xproperty.window != clipWindow ||
        ev.xproperty.atom != timeProperty)
        return false;
    std::vector<XWindow> windowsToActivate;
    {
        std::lock_guard lock(mutex);
        windowsToActivate.swap(toActivate);
    }
    const long time = static_cast<long>(ev.xproperty.time);
    for (XWindow w : windowsToActivate) {
        // The time of the request that asked for it, as the user's last action on the window.
        XChangeProperty(dpy, w, netWmUserTime, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
        XEvent msg{};
        msg.xclient.type = ClientMessage;
        msg.xclient.window = w;
        msg.xclient.message_type = netActiveWindow;
        msg.xclient.format = 32;
        msg.xclient.data.l[0] = 1;  // from an application
        msg.xclient.data.l[1] = time;
        XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &msg);
        XRaiseWindow(dpy, w);  // what counts without a window manager
        if (const HWND activated = Find(w))
            RaiseOwnedWindows(activated);
    }
    XFlush(dpy);
    return true;
}

void X11Display::OnWindowCreated(HWND hwnd) {
    if (!m->Live() ||
        (static_cast<DWORD>(win::GetWindowLongPtrW(hwnd, win::GWL_STYLE)) & win::WS_CHILD) != 0) {
        CairoHeadlessDisplay::OnWindowCreated(hwnd);
        return;
    }
    RECT rc{};
    win::GetWindowRect(hwnd, &rc);
    const int w = std::max<int>(rc.right - rc.left, 1);
    const int h = std::max<int>(rc.bottom - rc.top, 1);
    XDisplay* dpy = m->dpy;
    XSetWindowAttributes attrs{};
    attrs.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                       EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                       StructureNotifyMask | FocusChangeMask;
    attrs.background_pixmap = None;
    attrs.bit_gravity = NorthWestGravity;
    const XWindow xw =
        XCreateWindow(dpy, m->root, rc.left, rc.top, w, h, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWEventMask | CWBackPixmap | CWBitGravity, &attrs);
    // No frame: the layout draws the caption.
    const long motif[5] = {2, 0, 0, 0, 0};
    XChangeProperty(dpy, xw, m->motifHints, m->motifHints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
    XSetWMProtocols(dpy, xw, &m->wmDelete, 1);
    const long pid = getpid();
    XChangeProperty(dpy, xw, m->netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = rc.left;
    hints.y = rc.top;
    hints.width = w;
    hints.height = h;
    XSetWMNormalHints(dpy, xw, &hints);
    XClassHint cls{const_cast<char*>("velmo"), const_cast<char*>("Velmo")};
    XSetClassHint(dpy, xw, &cls);
    const HWND owner = win::GetParent(hwnd);
    const DWORD exStyle = static_cast<DWORD>(win::GetWindowLongPtrW(hwnd, win::GWL_EXSTYLE));
    {
        std::lock_guard lock(m->mutex);
        if (auto it = m->windows.find(owner); owner != nullptr && it != m->windows.end())
            XSetTransientForHint(dpy, xw, it->second.id);
    }
    if (exStyle & win::WS_EX_TOOLWINDOW)
        XChangeProperty(dpy, xw, m->netWindowType, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&m->netTypeUtility), 1);
    {
        std::lock_guard lock(m->mutex);
        XWin& rec = m->windows[hwnd];
        rec.id = xw;
        rec.rect = rc;
        m->byX[xw] = hwnd;
    }
    {
        std::lock_guard lock(m->threadsMutex);
        m->windowThreads[hwnd] = win::GetWindowThreadProcessId(hwnd, nullptr);
    }
    // The X window exists before the first WM_SIZE, so what the window sets then (its
    // rounded corners) reaches it.
    CairoHeadlessDisplay::OnWindowCreated(hwnd);
    Mirror(hwnd);
}

void X11Display::OnWindowDestroyed(HWND hwnd) {
    {
        std::lock_guard lock(m->trayMutex);
        if (m->tray) {
            for (const TrayIconData& icon : TrayIcons()) {
                if (icon.hWnd == hwnd)
                    m->tray->Remove(icon.hWnd, icon.uID);
            }
        }
    }
    XWin rec;
    bool found = false;
    {
        std::lock_guard lock(m->mutex);
        if (auto it = m->windows.find(hwnd); it != m->windows.end()) {
            rec = it->second;
            m->byX.erase(rec.id);
            m->windows.erase(it);
            found = true;
        }
        if (m->hover == hwnd)
            m->hover = nullptr;
    }
    if (found && m->Live()) {
        XDestroyWindow(m->dpy, rec.id);
        m->Flush();
    }
    {
        std::lock_guard lock(m->threadsMutex);
        m->windowThreads.erase(hwnd);
    }
    HideToolTip(hwnd);
    CairoHeadlessDisplay::OnWindowDestroyed(hwnd);
}

void X11Display::OnWindowStateChanged(HWND hwnd) {
    CairoHeadlessDisplay::OnWindowStateChanged(hwnd);
    Mirror(hwnd);
}

void X11Display::Mirror(HWND hwnd) {
    if (!m->Live())
        return;
    RECT rc{};
    if (!win::GetWindowRect(hwnd, &rc))
        return;
    const bool visible = win::IsWindowVisible(hwnd) != FALSE;
    const bool iconic = win::IsIconic(hwnd) != FALSE;
    const bool topmost = win::IsWindowTopmost(hwnd) != FALSE;
    const std::u16string title = win::GetWindowText(hwnd);
    XWin before;
    {
        std::lock_guard lock(m->mutex);
        auto it = m->windows.find(hwnd);
        if (it == m->windows.end())
            return;
        before = it->second;
        if (!SameRect(before.rect, rc)) {
            std::deque<RECT>& requested = it->second.requested;
            requested.push_back(rc);
            if (requested.size() > kMaxRequestedGeometries)
                requested.pop_front();
        }
        it->second.rect = rc;
        it->second.shown = visible;
        // A window shown before its first picture (created visible, perhaps hidden again by
        // its initialisation) maps when that picture is drawn: one map, and never an empty one.
        if (visible && !iconic && before.painted)
            it->second.mapped = true;
        else if (!visible)
            it->second.mapped = false;
        it->second.iconic = iconic;
        it->second.topmost = topmost;
        it->second.title = title;
    }
    XDisplay* dpy = m->dpy;
    const XWindow xw = before.id;
    if (!SameRect(before.rect, rc)) {
        XMoveResizeWindow(dpy, xw, rc.left, rc.top, std::max<int>(rc.right - rc.left, 1),
                          std::max<int>(rc.bottom - rc.top, 1));
        const SIZE corner = GetWindowRegion(hwnd);
        if (corner.cx > 0 && corner.cy > 0)
            ApplyShape(hwnd);
    }
    if (before.title != title || before.id == 0 || !before.mapped) {
        const std::string utf8 = CDuiString(title).ToUtf8();
        XChangeProperty(dpy, xw, m->netWmName, m->utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8.data()),
                        static_cast<int>(utf8.size()));
        // WM_NAME for window managers and tools that read no UTF-8: Latin-1 where the title
        // fits it, compound text where it does not (never UTF-8 bytes taken for Latin-1).
        char* list[] = {const_cast<char*>(utf8.c_str())};
        XTextProperty name{};
        // A count of characters it could not convert still gives a property.
        if (Xutf8TextListToTextProperty(dpy, list, 1, XStdICCTextStyle, &name) >= Success) {
            XSetWMName(dpy, xw, &name);
            XSetWMIconName(dpy, xw, &name);
            XFree(name.value);
        }
    }
    if (topmost != before.topmost) {
        if (before.mapped) {
            m->SendNetState(xw, topmost, m->netWmStateAbove);
            // Out of the band it stays above every other window, as a window leaving the topmost
            // band does on Windows: a window manager would otherwise file it under whichever
            // window has the focus at that moment, which may not be this one yet.
            if (!topmost && visible && !iconic) {
                XRaiseWindow(dpy, xw);
                m->RaiseOwnedWindows(hwnd);
            }
        } else if (topmost)
            XChangeProperty(dpy, xw, m->netWmState, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&m->netWmStateAbove), 1);
        else
            XDeleteProperty(dpy, xw, m->netWmState);
    }
    if (visible && iconic && !before.iconic) {
        XIconifyWindow(dpy, xw, m->screen);
    } else if (visible && before.painted && (!before.mapped || before.iconic)) {
        XMapRaised(dpy, xw);  // from iconic too: mapping is how a client de-iconifies
        m->RaiseOwnedWindows(hwnd);
    } else if (!visible && before.mapped) {
        XUnmapWindow(dpy, xw);
    }
    // Restored from iconic, or put in front: only the window manager can bring it up above
    // other applications' windows and give it the focus.
    if (visible && !iconic && before.painted && (before.iconic || (topmost && !before.topmost)))
        m->RequestActivation(xw);
    m->Flush();
}

void X11Display::SetWindowRegion(HWND hWnd, SIZE roundCorner) {
    CairoHeadlessDisplay::SetWindowRegion(hWnd, roundCorner);
    ApplyShape(hWnd);
}

void X11Display::ApplyShape(HWND hwnd) {
    XWindow xw = 0;
    SIZE corner{};
    RECT rc{};
    {
        std::lock_guard lock(m->mutex);
        auto it = m->windows.find(hwnd);
        if (it == m->windows.end())
            return;
        xw = it->second.id;
        rc = it->second.rect;
    }
    corner = GetWindowRegion(hwnd);
    if (!m->Live())
        return;
    int eventBase = 0, errorBase = 0;
    if (!XShapeQueryExtension(m->dpy, &eventBase, &errorBase))
        return;
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    if (corner.cx <= 0 || corner.cy <= 0 || w <= 0 || h <= 0) {
        XShapeCombineMask(m->dpy, xw, ShapeBounding, 0, 0, None, ShapeSet);
        m->Flush();
        return;
    }
    // One rectangle per row: rows within the corner height are cut along an ellipse of the
    // corner's size, as a rounded-rectangle region is.
    const double rx = std::min(corner.cx, w) / 2.0;
    const double ry = std::min(corner.cy, h) / 2.0;
    std::vector<XRectangle> rows;
    rows.reserve(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        double inset = 0;
        const double dyTop = ry - (y + 0.5);
        const double dyBottom = (y + 0.5) - (h - ry);
        const double dy = std::max(dyTop, dyBottom);
        if (dy > 0)
            inset = rx - rx * std::sqrt(std::max(0.0, 1.0 - (dy * dy) / (ry * ry)));
        const int left = static_cast<int>(std::lround(inset));
        const int width = w - 2 * left;
        if (width > 0)
            rows.push_back(XRectangle{static_cast<short>(left), static_cast<short>(y),
                                      static_cast<unsigned short>(width), 1});
    }
    XShapeCombineRectangles(m->dpy, xw, ShapeBounding, 0, 0, rows.data(),
                            static_cast<int>(rows.size()), ShapeSet, YXBanded);
    m->Flush();
}

void X11Display::OnPicturePainted(HWND hwnd, cairo_surface_t* picture, const RECT& area) {
    XWindow target = 0;
    XWindow mapNow = 0;
    {
        std::lock_guard lock(m->mutex);
        if (auto it = m->windows.find(hwnd); it != m->windows.end()) {
            XWin& rec = it->second;
            target = rec.id;
            if (!rec.painted && rec.shown && !rec.iconic && !rec.mapped) {
                rec.mapped = true;
                mapNow = rec.id;
            }
            rec.painted = true;
        }
    }
    if (target == 0 || !m->Live())
        return;
    if (mapNow != 0) {
        XMapRaised(m->dpy, mapNow);
        m->RaiseOwnedWindows(hwnd);
    }
    // A window mapped now shows its whole picture.
    m->PutPicture(target, picture, mapNow != 0 ? RECT{} : area);
    m->Flush();
}

void X11Display::Impl::RaiseOwnedWindows(HWND owner) {
    std::vector<std::pair<HWND, XWindow>> mapped;
    {
        std::lock_guard lock(mutex);
        for (const auto& [hwnd, rec] : windows) {
            if (rec.mapped && hwnd != owner)
                mapped.emplace_back(hwnd, rec.id);
        }
    }
    for (const auto& [hwnd, id] : mapped) {
        if (win::GetParent(hwnd) != owner)
            continue;
        XRaiseWindow(dpy, id);
        RaiseOwnedWindows(hwnd);
    }
}

void X11Display::Impl::PutPicture(Drawable target, cairo_surface_t* picture,
                                  const RECT& area) const {
    cairo_surface_flush(picture);
    const int w = cairo_image_surface_get_width(picture);
    const int h = cairo_image_surface_get_height(picture);
    const bool part = area.right > area.left && area.bottom > area.top;
    const RECT shown = part ? area : RECT{0, 0, w, h};
    Visual* visual = DefaultVisual(dpy, screen);
    const int depth = DefaultDepth(dpy, screen);
    if (w <= 0 || h <= 0)
        return;
    if ((depth == 24 || depth == 32) && visual->red_mask == 0xFF0000 &&
        visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF) {
        // The picture's own pixels, in the byte order of this machine. Plain requests: a
        // shared-memory upload would wait for a completion that a dead server never sends.
        XImage* image = XCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                     reinterpret_cast<char*>(cairo_image_surface_get_data(picture)),
                                     static_cast<unsigned>(w), static_cast<unsigned>(h), 32,
                                     cairo_image_surface_get_stride(picture));
        if (image == nullptr)
            return;
        image->byte_order = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;
        XPutImage(dpy, target, DefaultGC(dpy, screen), image, shown.left, shown.top, shown.left,
                  shown.top, static_cast<unsigned>(shown.right - shown.left),
                  static_cast<unsigned>(shown.bottom - shown.top));
        image->data = nullptr;  // cairo's
        XDestroyImage(image);
        return;
    }
    cairo_surface_t* surface = cairo_xlib_surface_create(dpy, target, visual, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

std::vector<MonitorInfo> X11Display::GetMonitors() const {
    if (!m->Live())
        return CairoHeadlessDisplay::GetMonitors();
    XDisplay* dpy = m->dpy;
    std::vector<MonitorInfo> out;
    const int dpi = ScreenDpi();
    int count = 0;
    if (XRRMonitorInfo* list = XRRGetMonitors(dpy, m->root, True, &count)) {
        for (int i = 0; i < count; ++i) {
            MonitorInfo info;
            info.rcMonitor =
                RECT{list[i].x, list[i].y, list[i].x + list[i].width, list[i].y + list[i].height};
            info.rcWork = info.rcMonitor;
            info.primary = list[i].primary != 0;
            info.dpi = dpi;
            out.push_back(info);
        }
        XRRFreeMonitors(list);
    }
    if (out.empty()) {
        MonitorInfo info;
        info.rcMonitor = RECT{0, 0, DisplayWidth(dpy, m->screen), DisplayHeight(dpy, m->screen)};
        info.rcWork = info.rcMonitor;
        info.dpi = dpi;
        out.push_back(info);
    }
    if (std::none_of(out.begin(), out.end(), [](const MonitorInfo& i) { return i.primary; }))
        out.front().primary = true;
    // The desktop's work area (panels and docks taken off), cut to each monitor.
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, m->root, m->netWorkArea, 0, 4, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data != nullptr && format == 32 && items >= 4) {
        const auto* v = reinterpret_cast<const long*>(data);
        const RECT work{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]),
                        static_cast<LONG>(v[0] + v[2]), static_cast<LONG>(v[1] + v[3])};
        for (MonitorInfo& info : out) {
            RECT cut{};
            if (IntersectRect(&cut, info.rcMonitor, work))
                info.rcWork = cut;
        }
    }
    if (data != nullptr)
        XFree(data);
    return out;
}

int X11Display::ScreenDpi() const {
    if (!m->Live())
        return 96;
    if (const char* resources = XResourceManagerString(m->dpy)) {
        XrmInitialize();
        XrmDatabase db = XrmGetStringDatabase(resources);
        char* type = nullptr;
        XrmValue value{};
        int dpi = 0;
        if (db != nullptr && XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) &&
            value.addr != nullptr)
            dpi = static_cast<int>(std::lround(std::atof(value.addr)));
        if (db != nullptr)
            XrmDestroyDatabase(db);
        if (dpi > 0)
            return dpi;
    }
    const int mm = DisplayWidthMM(m->dpy, m->screen);
    if (mm <= 0)
        return 96;
    const int dpi = static_cast<int>(std::lround(DisplayWidth(m->dpy, m->screen) * 25.4 / mm));
    return dpi >= 48 && dpi <= 480 ? dpi : 96;
}

POINT X11Display::GetCursorPos() const {
    if (!m->Live())
        return CairoHeadlessDisplay::GetCursorPos();
    XWindow rootReturn = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(m->dpy, m->root, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask);
    return POINT{rx, ry};
}

void X11Display::SetCursorPos(POINT pt) {
    CairoHeadlessDisplay::SetCursorPos(pt);
    if (!m->Live())
        return;
    XWarpPointer(m->dpy, None, m->root, 0, 0, 0, 0, pt.x, pt.y);
    m->Flush();
}

void X11Display::SetCursor(int idc) {
    CairoHeadlessDisplay::SetCursor(idc);
    if (!m->Live())
        return;
    XWindow target = 0;
    Cursor cursor = 0;
    {
        std::lock_guard lock(m->mutex);
        auto it = m->windows.find(m->hover);
        if (it == m->windows.end())
            return;
        target = it->second.id;
        m->cursorId = idc;
        auto& slot = m->cursors[FontCursorFor(idc)];
        if (slot == 0)
            slot = XCreateFontCursor(m->dpy, static_cast<unsigned>(FontCursorFor(idc)));
        cursor = slot;
    }
    XDefineCursor(m->dpy, target, cursor);
    m->Flush();
}

bool X11Display::ShowFileDialog(const FileDialogRequest& request, CDuiString* path) {
    if (!x11::ZenityAvailable())
        return x11::ShowLibraryFileDialog(request, path);
    return x11::RunZenity(request, path);
}

bool X11Display::SetClipboardText(const CDuiString& text, ClipboardKind kind) {
    if (!m->Live())
        return false;
    const Atom selection = m->SelectionAtom(kind);
    {
        std::lock_guard lock(m->clipMutex);
        *m->OwnTextOf(selection) = text.ToUtf8();
    }
    XSetSelectionOwner(m->dpy, selection, m->clipWindow, CurrentTime);
    const bool owned = XGetSelectionOwner(m->dpy, selection) == m->clipWindow;
    m->Flush();
    return owned;
}

bool X11Display::GetClipboardText(CDuiString* text, ClipboardKind kind) {
    if (!m->Live())
        return false;
    const Atom selection = m->SelectionAtom(kind);
    {
        std::lock_guard lock(m->clipMutex);
        const std::optional<std::string>& own = *m->OwnTextOf(selection);
        if (own && XGetSelectionOwner(m->dpy, selection) == m->clipWindow) {
            if (text != nullptr)
                *text = CDuiString::FromUtf8(*own);
            return true;
        }
    }
    // One question at a time: the answer arrives on the event thread.
    static std::mutex oneAtATime;
    std::lock_guard serial(oneAtATime);
    {
        std::lock_guard lock(m->clipMutex);
        m->clipDone = false;
        m->clipAnswer.reset();
    }
    XConvertSelection(m->dpy, selection, m->utf8, m->clipProperty, m->clipWindow, CurrentTime);
    m->Flush();
    std::unique_lock lock(m->clipMutex);
    // The selection owner is another program; real time is the only measure of its answer.
    if (!m->clipAnswered.wait_for(lock, std::chrono::milliseconds(500),
                                  [&] { return m->clipDone; }) ||
        !m->clipAnswer)
        return false;
    if (text != nullptr)
        *text = CDuiString::FromUtf8(*m->clipAnswer);
    return true;
}

bool X11Display::AddTrayIcon(const TrayIconData& data) {
    if (!CairoHeadlessDisplay::AddTrayIcon(data))
        return false;
    std::lock_guard lock(m->trayMutex);
    if (!m->tray)
        m->tray = std::make_unique<x11::StatusNotifierTray>();
    // Without a bus no panel can ever show the icon. Without a watcher yet it waits for one;
    // IsTrayIconShown says whether a panel shows it now.
    if (!m->tray->Add(data)) {
        CairoHeadlessDisplay::DeleteTrayIcon(data.hWnd, data.uID);
        return false;
    }
    return true;
}

bool X11Display::ModifyTrayIcon(const TrayIconData& data) {
    if (!CairoHeadlessDisplay::ModifyTrayIcon(data))
        return false;
    std::lock_guard lock(m->trayMutex);
    if (m->tray)
        m->tray->Modify(data);
    return true;
}

bool X11Display::DeleteTrayIcon(HWND hWnd, UINT uID) {
    {
        std::lock_guard lock(m->trayMutex);
        if (m->tray)
            m->tray->Remove(hWnd, uID);
    }
    return CairoHeadlessDisplay::DeleteTrayIcon(hWnd, uID);
}

bool X11Display::IsTrayIconShown(HWND hWnd, UINT uID) const {
    std::lock_guard lock(m->trayMutex);
    return m->tray != nullptr && m->tray->IsShown(hWnd, uID);
}

void X11Display::ShowToolTip(HWND hWnd, const CDuiString& title, const CDuiString& text,
                             const RECT& anchor, int maxWidth) {
    CairoHeadlessDisplay::ShowToolTip(hWnd, title, text, anchor, maxWidth);
    if (!m->Live())
        return;
    const render::SurfacePtr picture = render::DrawToolTipPicture(title, text, maxWidth);
    if (!picture) {
        HideToolTip(hWnd);
        return;
    }
    XDisplay* dpy = m->dpy;
    const int w = cairo_image_surface_get_width(picture.get());
    const int h = cairo_image_surface_get_height(picture.get());
    // Below the pointer, as far as the screen allows.
    const POINT pointer = GetCursorPos();
    const int screenW = DisplayWidth(dpy, m->screen);
    const int screenH = DisplayHeight(dpy, m->screen);
    int x = std::clamp<int>(pointer.x, 0, std::max(screenW - w, 0));
    int y = pointer.y + kToolTipBelowPointer;
    if (y + h > screenH)
        y = std::max(pointer.y - h - 2, 0);
    if (m->tipWindow == 0) {
        XSetWindowAttributes attrs{};
        attrs.override_redirect = True;
        attrs.save_under = True;
        m->tipWindow = XCreateWindow(dpy, m->root, x, y, w, h, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWOverrideRedirect | CWSaveUnder, &attrs);
        XChangeProperty(dpy, m->tipWindow, m->netWindowType, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&m->netTypeToolTip), 1);
        const long pid = getpid();
        XChangeProperty(dpy, m->tipWindow, m->netWmPid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
    }
    // The picture becomes the window's background: the server redraws it by itself.
    if (m->tipPicture != 0)
        XFreePixmap(dpy, m->tipPicture);
    m->tipPicture =
        XCreatePixmap(dpy, m->tipWindow, static_cast<unsigned>(w), static_cast<unsigned>(h),
                      static_cast<unsigned>(DefaultDepth(dpy, m->screen)));
    m->PutPicture(m->tipPicture, picture.get());
    XSetWindowBackgroundPixmap(dpy, m->tipWindow, m->tipPicture);
    XMoveResizeWindow(dpy, m->tipWindow, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XMapRaised(dpy, m->tipWindow);
    XClearWindow(dpy, m->tipWindow);
    m->Flush();
    m->tipOwner = hWnd;
    m->tipShown = true;
}

void X11Display::HideToolTip(HWND hWnd) {
    CairoHeadlessDisplay::HideToolTip(hWnd);
    if (!m->tipShown || m->tipOwner != hWnd)
        return;
    m->tipShown = false;
    m->tipOwner = nullptr;
    if (!m->Live())
        return;
    XUnmapWindow(m->dpy, m->tipWindow);
    m->Flush();
}

unsigned long X11Display::ToolTipWindow() const {
    return m->tipShown ? m->tipWindow : 0;
}

unsigned long X11Display::XWindowOf(HWND hwnd) const {
    std::lock_guard lock(m->mutex);
    auto it = m->windows.find(hwnd);
    return it == m->windows.end() ? 0 : it->second.id;
}

void X11Display::Sync() const {
    if (m->Live()) {
        XSync(m->dpy, False);
        m->PokeFromOtherThread();
    }
}

}  // namespace dui
