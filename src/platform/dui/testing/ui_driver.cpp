// UiDriver: pumping, synthetic input and modal answers.
#include "platform/dui/testing/ui_driver.h"

#include <iterator>

#include "platform/dui/option.h"
#include "platform/dui/testing/control_value_setters.h"
#include "platform/win/message.h"
#include "platform/win/thread.h"
#include "platform/win/window.h"

namespace dui::testing {

namespace {

// Drives windows by running made-up messages through the pre-message filters and the dispatcher,
// under a manual clock and a headless display. Helpers that take a control lay the window out,
// check visibility, aim at the centre, call Deliver and then Pump to serve what the input caused.
// Modal windows are answered through an idle hook, from queues keyed by folded class name. Value
// setters live in this function-local table, which all drivers share and which is built on first
// use.
std::map<std::u16string, UiDriver::ValueSetter>& Setters() {
    static std::map<std::u16string, UiDriver::ValueSetter> setters;
    return setters;
}

// The WORD casts keep the low 16 bits, so a negative coordinate survives: -1 travels as 0xFFFF and
// reads back as -1 through a signed 16-bit read.
LPARAM PointParam(POINT pt) {
    return win::MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
}

}  // namespace

// Members are built in the order the class declares them, so the display and the clock exist
// before the scoped objects that install them. Destruction runs the other way round.
UiDriver::UiDriver(std::shared_ptr<HeadlessDisplay> display)
    : m_display(display ? std::move(display) : std::make_shared<HeadlessDisplay>()),
      m_clock(std::make_shared<win::ManualClock>()),
      m_scopedClock(std::make_unique<win::ScopedClock>(m_clock)),
      m_scopedDisplay(std::make_unique<ScopedDisplay>(m_display)) {
    win::EnsureMessageQueue();
    RegisterControlValueSetters();
    // The hook captures `this`, so it must not outlive the driver.
    SetModalIdleHook([this](CWindowWnd& window) { return OnModalIdle(window); });
}

UiDriver::~UiDriver() {
    // Cleared before the windows go, so nothing during the teardown can call back into this
    // driver.
    SetModalIdleHook(nullptr);
    // Windows left behind by a test go now, while the display and clock they used are current.
    for (HWND hwnd : win::GetTopLevelWindows()) {
        // A window can be destroyed only by the thread that created it, so those of other threads
        // are passed over.
        if (win::GetWindowThreadProcessId(hwnd, nullptr) == win::GetCurrentThreadId()) {
            win::DestroyWindow(hwnd);
        }
    }
    Pump();
    // Pump stops in front of a WM_QUIT and leaves it there. Left queued, it would stop the pumping
    // of the next driver on this thread.
    TakeQuit();
}

int UiDriver::Pump() {
    int handled = 0;
    for (;;) {
        MSG msg{};
        // Looks without removing first, because a WM_QUIT has to stay queued for QuitPosted and
        // TakeQuit.
        if (!win::PeekMessage(&msg, nullptr, 0, 0, win::PM_NOREMOVE))
            break;
        if (msg.message == win::WM_QUIT)
            break;
        if (!win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE))
            break;
        // True means a pre-message filter consumed the message: it is not dispatched, but it still
        // counts as handled.
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            win::TranslateMessage(&msg);
            win::DispatchMessage(&msg);
        }
        ++handled;
    }
    return handled;
}

void UiDriver::AdvanceClock(std::uint64_t ms) {
    // Step in small slices so periodic timers tick as often as they would in real time.
    while (ms > 0) {
        // 25 ms run as steps of 10, 10 and 5, each followed by a pump. With 0 ms the loop is
        // skipped and nothing is pumped.
        const std::uint64_t step = ms < 10 ? ms : 10;
        m_clock->Advance(step);
        ms -= step;
        Pump();
    }
}

bool UiDriver::QuitPosted(int* code) {
    MSG msg{};
    // Sent and posted messages ahead of the quit are served first.
    Pump();
    // This peek leaves the quit queued, so the question can be asked again with the same answer.
    if (!win::PeekMessage(&msg, nullptr, 0, 0, win::PM_NOREMOVE))
        return false;
    if (msg.message != win::WM_QUIT)
        return false;
    if (code != nullptr)
        *code = static_cast<int>(msg.wParam);
    return true;
}

void UiDriver::TakeQuit() {
    MSG msg{};
    // Only the front message is examined, so a quit behind other messages stays. The destructor
    // pumps first for that reason.
    if (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_NOREMOVE) && msg.message == win::WM_QUIT) {
        win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE);
    }
}

HWND UiDriver::FindWindow(LPCTSTR className) const {
    return win::FindWindowW(className, nullptr);
}

CPaintManagerUI* UiDriver::Manager(HWND hwnd) const {
    return CPaintManagerUI::FromWindow(hwnd);
}

CControlUI* UiDriver::FindControl(HWND hwnd, LPCTSTR name) const {
    CPaintManagerUI* pm = Manager(hwnd);
    return pm != nullptr ? pm->FindControl(name) : nullptr;
}

CControlUI* UiDriver::VisibleControl(HWND hwnd, LPCTSTR name) const {
    CPaintManagerUI* pm = Manager(hwnd);
    if (pm == nullptr)
        return nullptr;
    // Layout comes before the lookup because callers go on to CenterOf, which reads the rectangle
    // that layout assigned.
    pm->UpdateLayout();
    CControlUI* control = pm->FindControl(name);
    if (control == nullptr || !control->IsVisible())
        return nullptr;
    return control;
}

bool UiDriver::Shown(HWND hwnd, CControlUI* control) const {
    CPaintManagerUI* pm = Manager(hwnd);
    // A control of another window is refused, since its rectangle would point at an unrelated spot
    // in this one.
    if (pm == nullptr || control == nullptr || control->GetManager() != pm)
        return false;
    pm->UpdateLayout();
    return control->IsVisible();
}

POINT UiDriver::CenterOf(const CControlUI* control) {
    const RECT& rc = control->GetPos();
    // Integer division drops the half: edges 10 and 31 give 20.
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// Bypasses the queue, so the handlers have run by the time this returns. Unlike Pump it does not
// call win::TranslateMessage, so a key press sent here is not turned into WM_CHAR; the typing
// helpers send WM_CHAR themselves.
void UiDriver::Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = win::GetTickCount();
    if (!CPaintManagerUI::TranslateMessage(&msg))
        win::DispatchMessage(&msg);
}

bool UiDriver::MoveMouse(HWND hwnd, POINT pt, WPARAM keys) {
    if (!win::IsWindow(hwnd))
        return false;
    Deliver(hwnd, win::WM_MOUSEMOVE, keys, PointParam(pt));
    Pump();
    return true;
}

bool UiDriver::Hover(HWND hwnd, LPCTSTR name) {
    CControlUI* control = VisibleControl(hwnd, name);
    if (control == nullptr)
        return false;
    const POINT pt = CenterOf(control);
    Deliver(hwnd, win::WM_MOUSEMOVE, 0, PointParam(pt));
    // The clock must move after the mouse does, so the hover time counts from that move.
    // AdvanceClock also does the pumping.
    AdvanceClock(CPaintManagerUI::kHoverTimeMs);
    return true;
}

bool UiDriver::ClickAt(HWND hwnd, POINT pt, WPARAM keys) {
    if (!win::IsWindow(hwnd))
        return false;
    Deliver(hwnd, win::WM_MOUSEMOVE, keys, PointParam(pt));
    Deliver(hwnd, win::WM_LBUTTONDOWN, keys | win::MK_LBUTTON, PointParam(pt));
    // The press may already have closed the window, in which case the release is dropped and the
    // click still counts as done.
    if (win::IsWindow(hwnd))
        Deliver(hwnd, win::WM_LBUTTONUP, keys, PointParam(pt));
    Pump();
    return true;
}

bool UiDriver::Click(HWND hwnd, LPCTSTR name, WPARAM keys) {
    // A missing or hidden control arrives as null, which Shown answers with false.
    return Click(hwnd, VisibleControl(hwnd, name), keys);
}

bool UiDriver::Click(HWND hwnd, CControlUI* control, WPARAM keys) {
    if (!Shown(hwnd, control))
        return false;
    return ClickAt(hwnd, CenterOf(control), keys);
}

bool UiDriver::DoubleClick(HWND hwnd, LPCTSTR name) {
    CControlUI* control = VisibleControl(hwnd, name);
    if (control == nullptr)
        return false;
    const POINT pt = CenterOf(control);
    Deliver(hwnd, win::WM_MOUSEMOVE, 0, PointParam(pt));
    Deliver(hwnd, win::WM_LBUTTONDOWN, win::MK_LBUTTON, PointParam(pt));
    Deliver(hwnd, win::WM_LBUTTONUP, 0, PointParam(pt));
    // Windows replaces the second press of a double click with WM_LBUTTONDBLCLK. Deliver does not
    // work that out from timing, so the whole sequence is spelled out.
    Deliver(hwnd, win::WM_LBUTTONDBLCLK, win::MK_LBUTTON, PointParam(pt));
    Deliver(hwnd, win::WM_LBUTTONUP, 0, PointParam(pt));
    Pump();
    return true;
}

bool UiDriver::RightClick(HWND hwnd, LPCTSTR name) {
    CControlUI* control = VisibleControl(hwnd, name);
    if (control == nullptr)
        return false;
    const POINT pt = CenterOf(control);
    Deliver(hwnd, win::WM_MOUSEMOVE, 0, PointParam(pt));
    Deliver(hwnd, win::WM_RBUTTONDOWN, win::MK_RBUTTON, PointParam(pt));
    // The context menu request comes from the window's own handling of the release.
    if (win::IsWindow(hwnd))
        Deliver(hwnd, win::WM_RBUTTONUP, 0, PointParam(pt));
    Pump();
    return true;
}

bool UiDriver::Drag(HWND hwnd, POINT from, POINT to) {
    if (!win::IsWindow(hwnd))
        return false;
    Deliver(hwnd, win::WM_MOUSEMOVE, 0, PointParam(from));
    Deliver(hwnd, win::WM_LBUTTONDOWN, win::MK_LBUTTON, PointParam(from));
    // The pointer jumps to the end in a single move, so handlers see no points in between.
    Deliver(hwnd, win::WM_MOUSEMOVE, win::MK_LBUTTON, PointParam(to));
    Deliver(hwnd, win::WM_LBUTTONUP, 0, PointParam(to));
    Pump();
    return true;
}

bool UiDriver::Wheel(HWND hwnd, LPCTSTR name, int delta) {
    CControlUI* control = VisibleControl(hwnd, name);
    if (control == nullptr)
        return false;
    RECT window{};
    win::GetWindowRect(hwnd, &window);
    const POINT pt = CenterOf(control);
    // The wheel delta is a signed 16-bit value in the high word: -120 becomes 0xFF88, giving
    // 0xFF880000. The DWORD cast keeps the sign from spreading into the upper half of a 64-bit
    // WPARAM.
    const auto wParam = static_cast<WPARAM>(
        static_cast<win::DWORD>(win::MAKELONG(0, static_cast<WORD>(static_cast<short>(delta)))));
    // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages, so the window's
    // origin is added: a centre at x 40 in a window at 100 is sent as 140. This relies on the
    // client area starting at the window's corner.
    Deliver(hwnd, win::WM_MOUSEWHEEL, wParam,
            PointParam(POINT{pt.x + window.left, pt.y + window.top}));
    Pump();
    return true;
}

bool UiDriver::Select(HWND hwnd, LPCTSTR name) {
    CControlUI* control = VisibleControl(hwnd, name);
    if (control == nullptr)
        return false;
    // A selected option stays as it is: clicking a check box again would clear it.
    if (auto* option = static_cast<COptionUI*>(control->GetInterface(u"Option"))) {
        if (option->IsSelected())
            return true;
    }
    return Click(hwnd, name);
}

bool UiDriver::TypeText(HWND hwnd, LPCTSTR name, LPCTSTR text) {
    return TypeText(hwnd, VisibleControl(hwnd, name), text);
}

bool UiDriver::TypeText(HWND hwnd, CControlUI* control, LPCTSTR text) {
    if (!Shown(hwnd, control) || text == nullptr)
        return false;
    // WM_CHAR is addressed to the window, not to a control, so the focus has to be set before the
    // first character.
    control->SetFocus();
    for (const WCHAR* p = text; *p != 0; ++p) {
        Deliver(hwnd, win::WM_CHAR, static_cast<WPARAM>(*p), 1);
    }
    Pump();
    return true;
}

bool UiDriver::TypeChars(HWND hwnd, LPCTSTR text) {
    if (!win::IsWindow(hwnd) || text == nullptr)
        return false;
    // Sends one message per UTF-16 unit, so a surrogate pair takes two, and stops once a character
    // has closed the window.
    for (const WCHAR* p = text; *p != 0 && win::IsWindow(hwnd); ++p)
        Deliver(hwnd, win::WM_CHAR, static_cast<WPARAM>(*p), 1);
    Pump();
    return true;
}

bool UiDriver::PressKey(HWND hwnd, UINT vk) {
    if (!win::IsWindow(hwnd))
        return false;
    Deliver(hwnd, win::WM_KEYDOWN, vk, 1);
    if (win::IsWindow(hwnd))
        Deliver(hwnd, win::WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
    Pump();
    return true;
}

bool UiDriver::PressKeys(HWND hwnd, std::initializer_list<UINT> keys) {
    if (!win::IsWindow(hwnd))
        return false;
    for (UINT vk : keys)
        Deliver(hwnd, win::WM_KEYDOWN, vk, 1);
    // Releases stop as soon as the window is gone, for instance when the chord closed it.
    for (auto it = std::rbegin(keys); it != std::rend(keys) && win::IsWindow(hwnd); ++it)
        Deliver(hwnd, win::WM_KEYUP, *it, static_cast<LPARAM>(0xC0000001u));
    Pump();
    return true;
}

bool UiDriver::MiddleClick(HWND hwnd, LPCTSTR name) {
    CControlUI* control = VisibleControl(hwnd, name);
    if (control == nullptr)
        return false;
    const POINT pt = CenterOf(control);
    Deliver(hwnd, win::WM_MOUSEMOVE, 0, PointParam(pt));
    Deliver(hwnd, win::WM_MBUTTONDOWN, win::MK_MBUTTON, PointParam(pt));
    if (win::IsWindow(hwnd))
        Deliver(hwnd, win::WM_MBUTTONUP, 0, PointParam(pt));
    Pump();
    return true;
}

bool UiDriver::SetValue(HWND hwnd, LPCTSTR name, int value) {
    return SetValue(hwnd, VisibleControl(hwnd, name), value);
}

bool UiDriver::SetValue(HWND hwnd, CControlUI* control, int value) {
    if (!Shown(hwnd, control))
        return false;
    // The map is walked in name order and the first interface the control answers decides, even if
    // its setter then fails. "Progress" therefore comes before "Slider", and the progress setter
    // has to pass sliders on.
    for (auto& [interfaceName, setter] : Setters()) {
        if (control->GetInterface(interfaceName.c_str()) != nullptr) {
            const bool ok = setter(*this, hwnd, control, value);
            Pump();
            return ok;
        }
    }
    return false;
}

void UiDriver::RegisterValueSetter(LPCTSTR interfaceName, ValueSetter setter) {
    // Registering a name again replaces its setter, which keeps repeated registration by each new
    // driver harmless. A null name is ignored.
    if (interfaceName != nullptr)
        Setters()[interfaceName] = std::move(setter);
}

void UiDriver::AnswerModal(LPCTSTR className, ModalAnswer answer) {
    // Names are folded here and in OnModalIdle, so both sides build the same key; a null class
    // counts as the empty name.
    m_answers[FoldName(className != nullptr ? className : u"")].push_back(std::move(answer));
}

void UiDriver::AnswerModalWithClose(LPCTSTR className, UINT code) {
    AnswerModal(className, [code](UiDriver&, CWindowWnd& window) { window.Close(code); });
}

bool UiDriver::OnModalIdle(CWindowWnd& window) {
    const LPCTSTR cls = window.GetWindowClassName();
    auto it = m_answers.find(FoldName(cls != nullptr ? cls : u""));
    // A queue used up by earlier answers stays in the map, so an empty one is treated like a class
    // that was never registered.
    if (it == m_answers.end() || it->second.empty()) {
        m_unanswered.emplace_back(cls);
        window.Close(0);
        return true;
    }
    // The answer is moved out and popped before it runs, because it may open another modal window
    // of the same class and come back here, or queue further answers.
    ModalAnswer answer = std::move(it->second.front());
    it->second.pop_front();
    answer(*this, window);
    return true;
}

}  // namespace dui::testing
