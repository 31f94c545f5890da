// Text input on the X server through its input method (XIM): an installed input method (for
// Chinese, say) composes the text, the built-in one of Xlib types what the keyboard map gives,
// dead keys and compose sequences included. One input context per X window. Used by the display's
// event thread only.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <string>

namespace dui::x11 {

class InputMethod {
  public:
    // Opens the input method of the display's locale and $XMODIFIERS; without one, Lookup falls
    // back to the plain key map.
    explicit InputMethod(::Display* dpy);
    ~InputMethod();
    InputMethod(const InputMethod&) = delete;
    InputMethod& operator=(const InputMethod&) = delete;

    // The input method's own events (it may take keys while it composes): true when the event
    // is the method's and goes no further.
    bool Filter(XEvent& ev);
    // The window gained or lost the keyboard focus.
    void Focus(::Window w, bool in);
    // The window is gone: its context goes too.
    void Forget(::Window w);
    // The text a key press typed, as UTF-16 (empty when it typed none).
    [[nodiscard]] std::u16string Lookup(XKeyEvent& ev);
    // After the server lost: nothing is released through the dead connection.
    void Abandon();

    [[nodiscard]] bool HasMethod() const { return m_im != nullptr; }

  private:
    XIC ContextFor(::Window w);
    static void OnMethodDestroyed(XIM im, XPointer self, XPointer unused);

    ::Display* m_dpy;
    XIM m_im = nullptr;
    std::map<::Window, XIC> m_contexts;
};

// UTF-8 typed text as the UTF-16 units WM_CHAR carries: the control characters that keys type
// (Backspace, Tab, Enter, Escape) stay, others and DEL go.
[[nodiscard]] std::u16string TypedUnits(const std::string& utf8);

}  // namespace dui::x11
