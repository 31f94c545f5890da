// The input-simulation stand-in: key and button actions go to the X server through XTEST on a
// connection of its own (opened by "Init", closed by "End"); every call is recorded.
#include "platform/ext/input_simulation_stand_in.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <mutex>
#include <string_view>
#include <utility>

#include "platform/ext/input_simulation_api.h"
#include "platform/win/module.h"

namespace ext {
namespace {

// Serves two in-process modules whose entries log each call and, for keys, buttons, wheel and
// pointer moves, replay it as XTEST events on one X connection. ActionEntries and FunctionEntries
// build the name tables that registration hands to the module layer. Init opens the connection and
// End closes it; an action outside that span is still logged and returns 1, but sends nothing. The
// log, the connection and the server hooks are shared, and each entry holds this mutex for its
// whole body.
std::mutex g_mutex;
std::vector<InputSimulationCall> g_calls;
Display* g_display = nullptr;
XServerAccess g_server;

// Runs with g_mutex held, and the mutex is not recursive, so a supplied hook must not call an
// entry point or read the call log.
Display* OpenServer() {
    return g_server.open ? g_server.open() : XOpenDisplay(nullptr);
}

// The two hooks are tested separately: without a close hook, a display from a custom open hook
// goes to XCloseDisplay.
void CloseServer(Display* display) {
    if (g_server.close)
        g_server.close(display);
    else
        XCloseDisplay(display);
}

// The caller holds g_mutex. Entries log before they act, so a call that sends no event still shows
// up.
void Record(const char* name, std::vector<int> args) {
    g_calls.push_back({name, std::move(args)});
}

// The keysym of a Windows virtual-key code; NoSymbol for keys the stand-in does not type.
KeySym KeySymOf(int virtualKey) {
    // Letter codes equal upper-case ASCII and the keysyms run in sequence: 'C' is offset 2, giving
    // XK_c. No Shift is implied; the caller presses 0x10 as a key of its own.
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return XK_a + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9')
        return XK_0 + (virtualKey - '0');
    switch (virtualKey) {
        case 0x08:
            return XK_BackSpace;
        case 0x09:
            return XK_Tab;
        case 0x0D:
            return XK_Return;
        case 0x10:
            return XK_Shift_L;
        case 0x11:
            return XK_Control_L;
        case 0x12:
            return XK_Alt_L;
        case 0x1B:
            return XK_Escape;
        case 0x20:
            return XK_space;
        default:
            return NoSymbol;
    }
}

// Under the lock.
void FakeKey(int virtualKey, bool press) {
    if (g_display == nullptr)
        return;
    const KeySym sym = KeySymOf(virtualKey);
    // XKeysymToKeycode also gives 0 for a keysym missing from the keyboard map, so one test below
    // covers both unknown codes and keys this layout lacks.
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(g_display, sym);
    if (code == 0)
        return;
    // The last argument is a delay in milliseconds; CurrentTime is 0, so the server acts without
    // waiting.
    XTestFakeKeyEvent(g_display, code, press ? True : False, CurrentTime);
    // Flushes the request and waits until the server has processed it, so the entry does not
    // return with the event still buffered. False keeps events already queued.
    XSync(g_display, False);
}

void FakeButton(unsigned button, bool press) {
    if (g_display == nullptr)
        return;
    XTestFakeButtonEvent(g_display, button, press ? True : False, CurrentTime);
    XSync(g_display, False);
}

int Init() {
    std::lock_guard lock(g_mutex);
    Record("Init", {});
    // A repeated Init keeps the open connection. After a failed open the pointer stays null, so
    // the next Init tries again.
    if (g_display == nullptr) {
        g_display = OpenServer();
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        // Without the extension nothing can be typed; the calls are still taken and recorded.
        if (g_display != nullptr &&
            XTestQueryExtension(g_display, &event, &error, &major, &minor) == False) {
            CloseServer(g_display);
            g_display = nullptr;
        }
    }
    return 1;
}

int End() {
    std::lock_guard lock(g_mutex);
    Record("End", {});
    if (g_display != nullptr) {
        CloseServer(g_display);
        g_display = nullptr;
    }
    return 1;
}

enum class KeyAction { kPress, kDown, kUp };

// A is fixed at compile time: kPress passes both tests below and sends down then up, kDown passes
// only the first and kUp only the second.
template <KeyAction A>
int Key(int virtualKey) {
    std::lock_guard lock(g_mutex);
    Record(A == KeyAction::kPress  ? "KeyPress"
           : A == KeyAction::kDown ? "KeyDown"
                                   : "KeyUp",
           {virtualKey});
    if (A != KeyAction::kUp)
        FakeKey(virtualKey, true);
    if (A != KeyAction::kDown)
        FakeKey(virtualKey, false);
    return 1;
}

// Runs at compile time as a template argument below. A misspelt name yields
// kInputActionEntryCount, which the static_assert in ButtonAction turns into a build error.
constexpr std::size_t EntryIndex(std::string_view name) {
    for (std::size_t i = 0; i < kInputActionEntryCount; ++i) {
        if (name == kInputActionEntryNames[i])
            return i;
    }
    return kInputActionEntryCount;
}

// Button entries: X button number, presses (0 only releases) and whether each press is released.
template <std::size_t Index, unsigned Button, int Presses, bool Release>
int ButtonAction() {
    static_assert(Index < kInputActionEntryCount && Button >= 1 && Button <= 9);
    std::lock_guard lock(g_mutex);
    Record(kInputActionEntryNames[Index], {});
    // Zero presses still need one pass, because the release sits inside the loop: LeftUp (0, true)
    // sends one release, LeftDown (1, false) one press, and LeftDoubleClick (2, true) down, up,
    // down, up.
    for (int i = 0; i < (Presses == 0 ? 1 : Presses); ++i) {
        if (Presses > 0)
            FakeButton(Button, true);
        if (Release)
            FakeButton(Button, false);
    }
    return 1;
}

int MoveTo(int x, int y) {
    std::lock_guard lock(g_mutex);
    Record("MoveTo", {x, y});
    if (g_display != nullptr) {
        // Screen -1 means the screen the pointer is on; x and y are absolute positions there.
        XTestFakeMotionEvent(g_display, -1, x, y, CurrentTime);
        XSync(g_display, False);
    }
    return 1;
}

int MoveR(int dx, int dy) {
    std::lock_guard lock(g_mutex);
    Record("MoveR", {dx, dy});
    if (g_display != nullptr) {
        XTestFakeRelativeMotionEvent(g_display, dx, dy, CurrentTime);
        XSync(g_display, False);
    }
    return 1;
}

int MouseWheel(int notches) {
    std::lock_guard lock(g_mutex);
    Record("MouseWheel", {notches});
    // X delivers wheel steps as clicks of button 4 (up) and 5 (down): -3 sends three press and
    // release pairs of button 5. Zero selects 5 too, but the loop then runs no pass.
    const unsigned button = notches > 0 ? 4 : 5;
    for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
        FakeButton(button, true);
        FakeButton(button, false);
    }
    return 1;
}

// Entries the program resolves but never calls: taken and recorded.
template <std::size_t Index>
int Recorded(int a, int b) {
    std::lock_guard lock(g_mutex);
    Record(kInputActionEntryNames[Index], {a, b});
    return 1;
}

// The general entry points: what a function number does is the library's own business; the
// stand-in takes and records it.
template <std::size_t Index>
int UniFunc(int function) {
    std::lock_guard lock(g_mutex);
    // Index only picks the logged name, so the two entries stay distinguishable in the log; no X
    // event follows.
    Record(kInputFunctionEntryNames[Index], {function});
    return 1;
}

// The real signature is lost in the cast, so whoever resolves the entry must cast back to it
// before calling.
template <typename F>
win::FARPROC SimulationProc(F* f) {
    return reinterpret_cast<win::FARPROC>(f);
}

template <std::size_t... I>
void AddRecorded(win::ModuleEntries& entries, std::index_sequence<I...>) {
    ((entries[kInputActionEntryNames[I]] = SimulationProc(&Recorded<I>)), ...);
}

win::ModuleEntries ActionEntries() {
    win::ModuleEntries entries;
    // This must come first: it gives all names a log-only entry, and the assignments below replace
    // those that act. Run last, it would overwrite the working ones.
    AddRecorded(entries, std::make_index_sequence<kInputActionEntryCount>());
    entries["Init"] = SimulationProc(&Init);
    entries["End"] = SimulationProc(&End);
    entries["KeyPress"] = SimulationProc(&Key<KeyAction::kPress>);
    entries["KeyDown"] = SimulationProc(&Key<KeyAction::kDown>);
    entries["KeyUp"] = SimulationProc(&Key<KeyAction::kUp>);
    // The template arguments after the index are the X button (1 left, 2 middle, 3 right), the
    // presses and the release flag.
    entries["LeftClick"] = SimulationProc(&ButtonAction<EntryIndex("LeftClick"), 1, 1, true>);
    entries["RightClick"] = SimulationProc(&ButtonAction<EntryIndex("RightClick"), 3, 1, true>);
    entries["MiddleClick"] = SimulationProc(&ButtonAction<EntryIndex("MiddleClick"), 2, 1, true>);
    entries["LeftDoubleClick"] =
        SimulationProc(&ButtonAction<EntryIndex("LeftDoubleClick"), 1, 2, true>);
    entries["LeftDown"] = SimulationProc(&ButtonAction<EntryIndex("LeftDown"), 1, 1, false>);
    entries["LeftUp"] = SimulationProc(&ButtonAction<EntryIndex("LeftUp"), 1, 0, true>);
    entries["RightDown"] = SimulationProc(&ButtonAction<EntryIndex("RightDown"), 3, 1, false>);
    entries["RightUp"] = SimulationProc(&ButtonAction<EntryIndex("RightUp"), 3, 0, true>);
    entries["MiddleDown"] = SimulationProc(&ButtonAction<EntryIndex("MiddleDown"), 2, 1, false>);
    entries["MiddleUp"] = SimulationProc(&ButtonAction<EntryIndex("MiddleUp"), 2, 0, true>);
    // X keeps buttons 4 to 7 for scrolling, so the fourth and fifth mouse buttons are 8 and 9.
    entries["Button4Down"] = SimulationProc(&ButtonAction<EntryIndex("Button4Down"), 8, 1, false>);
    entries["Button4Up"] = SimulationProc(&ButtonAction<EntryIndex("Button4Up"), 8, 0, true>);
    entries["Button5Down"] = SimulationProc(&ButtonAction<EntryIndex("Button5Down"), 9, 1, false>);
    entries["Button5Up"] = SimulationProc(&ButtonAction<EntryIndex("Button5Up"), 9, 0, true>);
    entries["MoveTo"] = SimulationProc(&MoveTo);
    entries["MoveR"] = SimulationProc(&MoveR);
    entries["RMoveR"] = SimulationProc(&MoveR);
    entries["MouseWheel"] = SimulationProc(&MouseWheel);
    return entries;
}

win::ModuleEntries FunctionEntries() {
    win::ModuleEntries entries;
    entries["UniFunc"] = SimulationProc(&UniFunc<0>);
    entries["UniFunc2"] = SimulationProc(&UniFunc<1>);
    return entries;
}

}  // namespace

// Returns a copy made under the lock, so calls arriving later do not change what the caller holds.
std::vector<InputSimulationCall> InputSimulationCalls() {
    std::lock_guard lock(g_mutex);
    return g_calls;
}

void ClearInputSimulationCalls() {
    std::lock_guard lock(g_mutex);
    g_calls.clear();
}

bool RegisterInputSimulationStandIn(XServerAccess access) {
    {
        // The hooks are stored before the modules become loadable, so the first Init already finds
        // them. The block releases the lock before the module layer is called.
        std::lock_guard lock(g_mutex);
        g_server = std::move(access);
    }
    // Both registrations are attempted before the results are combined, so false can still leave
    // one of the two registered.
    const bool actions = win::RegisterModule(kInputActionLibraryName, ActionEntries());
    const bool functions = win::RegisterModule(kInputFunctionLibraryName, FunctionEntries());
    return actions && functions;
}

// Only the names go away; the log, the hooks and an open connection stay, and End is what closes
// the connection.
void UnregisterInputSimulationStandIn() {
    win::UnregisterModule(kInputActionLibraryName);
    win::UnregisterModule(kInputFunctionLibraryName);
}

}  // namespace ext
