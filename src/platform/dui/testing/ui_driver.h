// UiDriver: drives windows of this library from tests. Installs a headless display and a manual
// clock for its lifetime, pumps the thread's messages the way the message loop does (pre-message
// filters included), clicks, types and presses keys on controls found by name, and answers modal
// windows so that ShowModal never blocks a test.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "platform/dui/control.h"
#include "platform/dui/display.h"
#include "platform/dui/headless_display.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/window_wnd.h"
#include "platform/win/clock.h"

namespace dui::testing {

class UiDriver {
  public:
    using ModalAnswer = std::function<void(UiDriver&, CWindowWnd&)>;
    // Sets a control to a value (sliders, progress, ...): registered by control families.
    using ValueSetter = std::function<bool(UiDriver&, HWND, CControlUI*, int)>;

    // Without a display a plain HeadlessDisplay is installed; a subclass (one that renders
    // pixels, for instance) may be handed in.
    explicit UiDriver(std::shared_ptr<HeadlessDisplay> display = nullptr);
    ~UiDriver();
    UiDriver(const UiDriver&) = delete;
    UiDriver& operator=(const UiDriver&) = delete;

    [[nodiscard]] HeadlessDisplay& Display() { return *m_display; }
    [[nodiscard]] win::ManualClock& Clock() { return *m_clock; }

    // Serves everything waiting (sent, posted, due timers) through the pre-message filters;
    // stops at WM_QUIT, which stays queued. Returns how many messages were handled.
    int Pump();
    // Moves the manual clock on and pumps, so due timers fire.
    void AdvanceClock(std::uint64_t ms);
    // True when WM_QUIT is waiting; its code goes to *code.
    bool QuitPosted(int* code = nullptr);
    // Takes a waiting WM_QUIT off the queue.
    void TakeQuit();

    // Windows and controls.
    [[nodiscard]] HWND FindWindow(LPCTSTR className) const;
    [[nodiscard]] CPaintManagerUI* Manager(HWND hwnd) const;
    [[nodiscard]] CControlUI* FindControl(HWND hwnd, LPCTSTR name) const;
    // Centre of a control's rectangle in client coordinates.
    [[nodiscard]] static POINT CenterOf(const CControlUI* control);

    // Input, delivered as the message loop delivers it; each call pumps afterwards. Answers false
    // when the window or control is missing or the control is hidden.
    bool Click(HWND hwnd, LPCTSTR name, WPARAM keys = 0);
    bool ClickAt(HWND hwnd, POINT pt, WPARAM keys = 0);
    bool DoubleClick(HWND hwnd, LPCTSTR name);
    bool RightClick(HWND hwnd, LPCTSTR name);
    bool MoveMouse(HWND hwnd, POINT pt, WPARAM keys = 0);
    // Moves onto the control and lets the mouse rest there for the hover time (WM_MOUSEHOVER:
    // tool tips).
    bool Hover(HWND hwnd, LPCTSTR name);
    bool Drag(HWND hwnd, POINT from, POINT to);
    bool Wheel(HWND hwnd, LPCTSTR name, int delta);
    // Selects an option or check box (clicks it when it is not selected yet); other controls
    // are clicked.
    bool Select(HWND hwnd, LPCTSTR name);
    // Focuses the control and types the text as WM_CHAR messages.
    bool TypeText(HWND hwnd, LPCTSTR name, LPCTSTR text);
    // Types the text as WM_CHAR messages into whatever has the window's focus.
    bool TypeChars(HWND hwnd, LPCTSTR text);
    // WM_KEYDOWN then WM_KEYUP to the window.
    bool PressKey(HWND hwnd, UINT vk);
    // A chord such as {VK_CONTROL, 'C'}: the keys go down in order and up the other way round.
    bool PressKeys(HWND hwnd, std::initializer_list<UINT> keys);
    // The middle button pressed and released on the control (pastes the primary selection).
    bool MiddleClick(HWND hwnd, LPCTSTR name);
    // Sets a value through the setter registered for the control's interface name.
    bool SetValue(HWND hwnd, LPCTSTR name, int value);
    bool MoveSlider(HWND hwnd, LPCTSTR name, int value) { return SetValue(hwnd, name, value); }
    static void RegisterValueSetter(LPCTSTR interfaceName, ValueSetter setter);
    // The same on a control the test found itself, for windows whose pages repeat names; false
    // when it is null or hidden.
    bool Click(HWND hwnd, CControlUI* control, WPARAM keys = 0);
    bool TypeText(HWND hwnd, CControlUI* control, LPCTSTR text);
    bool SetValue(HWND hwnd, CControlUI* control, int value);

    // Modal answers, per window class, in order. An answer runs once the modal loop has
    // nothing left to do (after "windowinit"); it usually clicks a button or calls Close.
    void AnswerModal(LPCTSTR className, ModalAnswer answer);
    void AnswerModalWithClose(LPCTSTR className, UINT code);
    // Modal windows that went idle with no answer left for their class; the driver closed them
    // with 0 so the test goes on.
    [[nodiscard]] std::vector<CDuiString> UnansweredModals() const { return m_unanswered; }

    // Delivers one message as the loop would (pre-message filters, then dispatch).
    void Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    bool OnModalIdle(CWindowWnd& window);
    CControlUI* VisibleControl(HWND hwnd, LPCTSTR name) const;
    // A control of that window, laid out and visible.
    bool Shown(HWND hwnd, CControlUI* control) const;

    std::shared_ptr<HeadlessDisplay> m_display;
    std::shared_ptr<win::ManualClock> m_clock;
    std::unique_ptr<win::ScopedClock> m_scopedClock;
    std::unique_ptr<ScopedDisplay> m_scopedDisplay;
    std::map<std::u16string, std::deque<ModalAnswer>> m_answers;
    std::vector<CDuiString> m_unanswered;
};

}  // namespace dui::testing
