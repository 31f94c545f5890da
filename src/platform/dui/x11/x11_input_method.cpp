// XIM input contexts and text lookup.
#include "platform/dui/x11/x11_input_method.h"

#include <X11/Xutil.h>

#include <vector>

#include "platform/dui/dui_string.h"
#include "platform/dui/x11/x11_keys.h"

namespace dui::x11 {

// Converts to UTF-16 first and filters unit by unit. Ctrl+A, typed as 0x01, is dropped, while 0x0D
// from Enter stays. Both halves of a surrogate pair lie far above 0x20, so they pass together.
std::u16string TypedUnits(const std::string& utf8) {
    std::u16string out;
    const CDuiString text = CDuiString::FromUtf8(utf8);
    for (char16_t unit : text.view()) {
        const bool typedControl = unit == 0x08 || unit == 0x09 || unit == 0x0D || unit == 0x1B;
        if ((unit < 0x20 && !typedControl) || unit == 0x7F)
            continue;
        out.push_back(unit);
    }
    return out;
}

InputMethod::InputMethod(::Display* dpy) : m_dpy(dpy) {
    // The method named in $XMODIFIERS, else Xlib's own.
    XSetLocaleModifiers("");
    // XOpenIM picks the method from the locale modifiers in force at this moment, so they must be
    // set before each attempt.
    m_im = XOpenIM(dpy, nullptr, nullptr, nullptr);
    if (m_im == nullptr) {
        XSetLocaleModifiers("@im=none");
        m_im = XOpenIM(dpy, nullptr, nullptr, nullptr);
    }
    if (m_im == nullptr)
        return;
    // A method server that goes away takes its contexts with it.
    XIMCallback destroyed{reinterpret_cast<XPointer>(this), &InputMethod::OnMethodDestroyed};
    XSetIMValues(m_im, XNDestroyCallback, &destroyed, nullptr);
}

// Contexts belong to the method and are destroyed before it closes. After Abandon or
// OnMethodDestroyed the map is empty and m_im is null, so no Xlib call is made here.
InputMethod::~InputMethod() {
    for (auto& [w, ic] : m_contexts)
        XDestroyIC(ic);
    m_contexts.clear();
    if (m_im != nullptr)
        XCloseIM(m_im);
}

void InputMethod::Abandon() {
    m_contexts.clear();
    m_im = nullptr;
}

void InputMethod::OnMethodDestroyed(XIM, XPointer self, XPointer) {
    auto* method = reinterpret_cast<InputMethod*>(self);
    // Its contexts died with it; Lookup types from the key map from now on.
    method->m_contexts.clear();
    // Null also keeps the destructor from closing a method that Xlib has already torn down.
    method->m_im = nullptr;
}

bool InputMethod::Filter(XEvent& ev) {
    return m_im != nullptr && XFilterEvent(&ev, None) == True;
}

// Creates the context on first use and caches it by window. A failed creation is not cached, so
// the next call tries again.
XIC InputMethod::ContextFor(::Window w) {
    if (m_im == nullptr)
        return nullptr;
    if (auto it = m_contexts.find(w); it != m_contexts.end())
        return it->second;
    // Root style: the method shows its own preedit and status windows, which every method
    // offers.
    XIC ic = XCreateIC(m_im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, w,
                       XNFocusWindow, w, nullptr);
    if (ic == nullptr)
        return nullptr;
    long wanted = 0;
    // XGetICValues returns null on success. The mask names the events the method must see through
    // Filter to do its work.
    if (XGetICValues(ic, XNFilterEvents, &wanted, nullptr) == nullptr && wanted != 0) {
        XWindowAttributes attrs{};
        // XSelectInput replaces this client's whole mask, so the events already selected are read
        // and merged in.
        if (XGetWindowAttributes(m_dpy, w, &attrs) != 0)
            XSelectInput(m_dpy, w, attrs.your_event_mask | wanted);
    }
    m_contexts.emplace(w, ic);
    return ic;
}

// Gaining focus may create the context; losing it only looks one up, so a window that never had
// one gets none.
void InputMethod::Focus(::Window w, bool in) {
    if (XIC ic = in ? ContextFor(w) : nullptr) {
        XSetICFocus(ic);
    } else if (auto it = m_contexts.find(w); !in && it != m_contexts.end()) {
        XUnsetICFocus(it->second);
    }
}

void InputMethod::Forget(::Window w) {
    auto it = m_contexts.find(w);
    if (it == m_contexts.end())
        return;
    XDestroyIC(it->second);
    m_contexts.erase(it);
}

std::u16string InputMethod::Lookup(XKeyEvent& ev) {
    if (XIC ic = ContextFor(ev.window)) {
        std::vector<char> buffer(64);
        KeySym sym = 0;
        Status status = 0;
        int length = Xutf8LookupString(ic, &ev, buffer.data(), static_cast<int>(buffer.size()),
                                       &sym, &status);
        // On overflow the return value is the size needed, and the same event can be looked up
        // again: a 100-byte text grows the buffer to 101.
        if (status == XBufferOverflow) {
            buffer.resize(static_cast<std::size_t>(length) + 1);
            length = Xutf8LookupString(ic, &ev, buffer.data(), static_cast<int>(buffer.size()),
                                       &sym, &status);
        }
        if ((status == XLookupChars || status == XLookupBoth) && length > 0)
            return TypedUnits(std::string(buffer.data(), static_cast<std::size_t>(length)));
        // With a context, no text means the key typed nothing; the key map below is not consulted.
        return {};
    }
    // No method: the character of the key's symbol.
    char latin[8];
    KeySym typed = 0;
    XLookupString(&ev, latin, sizeof latin, &typed, nullptr);
    const char32_t ch = KeysymToChar(typed);
    if (ch == 0)
        return {};
    // Beyond 16 bits the character becomes a surrogate pair: 0x1F600 gives v = 0xF600, hence
    // 0xD83D and 0xDE00.
    if (ch > 0xFFFF) {
        const char32_t v = ch - 0x10000;
        return {static_cast<char16_t>(0xD800 + (v >> 10)),
                static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
    }
    return {static_cast<char16_t>(ch)};
}

}  // namespace dui::x11
