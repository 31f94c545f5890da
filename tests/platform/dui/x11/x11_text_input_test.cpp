// Input through a real X server (Xvfb) as a user gives it, with xdotool: a right click asks for
// the context menu, characters outside the key map ("é", "中") arrive through the input method,
// the clipboard keys and the middle button reach other X clients' selections, Tab walks the
// fields; and a window's title reads right in both of its X properties. Skipped when Xvfb or
// xdotool is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dui/test_window.h"
#include "platform/dui/x11/clipboard.h"
#include "platform/dui/x11/pump_messages.h"
#include "platform/dui/x11/x11_display.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "support/xvfb_server.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace dui {
namespace {

using testing::PumpUntil;

constexpr int kTextInputLeft = 40;
constexpr int kTextInputTop = 30;

constexpr const char16_t* kTextInputSkin =
    u"<Window size=\"300,200\">"
    u" <VerticalLayout bkcolor=\"#FF202020\" inset=\"10,10,10,10\" childpadding=\"10\">"
    u"  <Edit name=\"first\" height=\"30\" bkcolor=\"#FFFFFFFF\"/>"
    u"  <Edit name=\"second\" height=\"30\" bkcolor=\"#FFFFFFFF\"/>"
    u"  <Label name=\"row\" height=\"30\" menu=\"true\" text=\"a row with a menu\"/>"
    u" </VerticalLayout>"
    u"</Window>";

bool XdotoolInstalled() {
    return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

// One Xvfb, our display on it, a probe client, and a window whose keyboard focus is set.
class X11TextInput : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!dui::testing::XvfbServer::Installed() || !XdotoolInstalled())
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(m_server.Start());
        m_display = X11Display::Open(m_server.Name().c_str());
        ASSERT_TRUE(m_display);
        m_probe = XOpenDisplay(m_server.Name().c_str());
        ASSERT_NE(m_probe, nullptr);
        m_scoped = std::make_unique<ScopedDisplay>(m_display);
        win::EnsureMessageQueue();
        m_window.onNotify = [this](TNotifyUI& msg) {
            if (msg.pSender != nullptr)
                m_notes.push_back(msg.sType.ToUtf8() + ":" + msg.pSender->GetName().ToUtf8());
        };
        ASSERT_NE(m_window.Create(nullptr, u"\u540C\u6B65\u706F\u5149 \u00E9",
                                  win::WS_POPUP | win::WS_VISIBLE, 0, kTextInputLeft, kTextInputTop,
                                  300, 200),
                  nullptr);
        m_xw = static_cast<::Window>(m_display->XWindowOf(m_window.GetHWND()));
        ASSERT_NE(m_xw, 0u);
        m_display->Sync();
        ASSERT_TRUE(PumpUntil([&] {
            XWindowAttributes attrs{};
            XGetWindowAttributes(m_probe, m_xw, &attrs);
            return attrs.map_state == IsViewable;
        }));
        XSetInputFocus(m_probe, m_xw, RevertToParent, CurrentTime);
        XSync(m_probe, False);
        ASSERT_TRUE(PumpUntil([&] {
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus(m_probe, &focus, &revert);
            return focus == m_xw;
        }));
    }
    void TearDown() override {
        if (m_window.GetHWND() != nullptr)
            win::DestroyWindow(m_window.GetHWND());
        PumpUntil([] { return true; });
        m_scoped.reset();
        if (m_display)
            m_display->Shutdown();
        if (m_probe != nullptr)
            XCloseDisplay(m_probe);
    }

    // Runs xdotool with its arguments against our server.
    void Xdotool(const std::string& args) {
        const std::string command = "DISPLAY=" + m_server.Name() + " xdotool " + args;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // The screen point in the middle of a control.
    std::string At(LPCTSTR name) {
        m_window.GetPaintManager().UpdateLayout();
        const RECT rc = m_window.GetPaintManager().FindControl(name)->GetPos();
        return std::to_string(kTextInputLeft + (rc.left + rc.right) / 2) + " " +
               std::to_string(kTextInputTop + (rc.top + rc.bottom) / 2);
    }
    CDuiString Text(LPCTSTR name) {
        return m_window.GetPaintManager().FindControl(name)->GetText();
    }
    bool Noted(const std::string& note) const {
        return std::find(m_notes.begin(), m_notes.end(), note) != m_notes.end();
    }

    dui::testing::XvfbServer m_server;
    std::shared_ptr<X11Display> m_display;
    ::Display* m_probe = nullptr;
    std::unique_ptr<ScopedDisplay> m_scoped;
    dui::testing::TestWindow m_window{kTextInputSkin, u"TextInputWnd"};
    ::Window m_xw = 0;
    std::vector<std::string> m_notes;
};

TEST_F(X11TextInput, ARightClickAsksForTheContextMenuOfTheRowUnderIt) {
    Xdotool("mousemove " + At(u"row") + " click 3");
    EXPECT_TRUE(PumpUntil([&] { return Noted("menu:row"); }));
}

TEST_F(X11TextInput, KeysRemappedWhileRunningTypeTheirNewCharacters) {
    // Two spare keys take "é" and "中", as a switch to another layout would give them while
    // the program runs; the program must read the new map to type them.
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(m_probe, &minCode, &maxCode);
    std::vector<int> spare;
    for (int code = maxCode; code >= minCode && spare.size() < 2; --code) {
        int perCode = 0;
        KeySym* syms = XGetKeyboardMapping(m_probe, static_cast<KeyCode>(code), 1, &perCode);
        bool unused = true;
        for (int i = 0; i < perCode; ++i)
            unused = unused && syms[i] == NoSymbol;
        XFree(syms);
        if (unused)
            spare.push_back(code);
    }
    ASSERT_EQ(spare.size(), 2u);
    KeySym eacute = XStringToKeysym("eacute");
    KeySym zhong = XStringToKeysym("U4E2D");
    XChangeKeyboardMapping(m_probe, spare[0], 1, &eacute, 1);
    XChangeKeyboardMapping(m_probe, spare[1], 1, &zhong, 1);
    XSync(m_probe, False);

    Xdotool("mousemove " + At(u"first") + " click 1");
    Xdotool("key --delay 30 a eacute U4E2D z");
    EXPECT_TRUE(PumpUntil([&] { return Text(u"first") == CDuiString(u"a\u00E9\u4E2Dz"); }))
        << Text(u"first").ToUtf8();
}

TEST_F(X11TextInput, TheClipboardKeysAndTabWorkAndOtherClientsShareTheSelections) {
    Xdotool("mousemove " + At(u"first") + " click 1");
    Xdotool("type --delay 20 'copied'");
    ASSERT_TRUE(PumpUntil([&] { return Text(u"first") == CDuiString(u"copied"); }));
    // Select all, copy, Tab to the next field, paste.
    Xdotool("key --delay 30 ctrl+a ctrl+c Tab ctrl+v");
    EXPECT_TRUE(PumpUntil([&] { return Text(u"second") == CDuiString(u"copied"); }))
        << Text(u"second").ToUtf8();

    // Another X client reads our CLIPBOARD and PRIMARY, and hands us its own PRIMARY.
    auto other = X11Display::Open(m_server.Name().c_str());
    ASSERT_TRUE(other);
    CDuiString text;
    ASSERT_TRUE(other->GetClipboardText(&text));
    EXPECT_EQ(text, CDuiString(u"copied"));
    ASSERT_TRUE(other->GetClipboardText(&text, ClipboardKind::Primary));
    EXPECT_EQ(text, CDuiString(u"copied"));
    ASSERT_TRUE(other->SetClipboardText(u" \u4E2D", ClipboardKind::Primary));
    Xdotool("mousemove " + At(u"second") + " click 2");
    EXPECT_TRUE(PumpUntil([&] { return Text(u"second") == CDuiString(u"copied \u4E2D"); }))
        << Text(u"second").ToUtf8();
    other->Shutdown();
}

// The window's title as another client reads WM_NAME (decoded by its encoding) and
// _NET_WM_NAME.
std::pair<std::string, std::string> Titles(::Display* dpy, ::Window w) {
    std::string wmName, netName;
    XTextProperty prop{};
    if (XGetWMName(dpy, w, &prop) != 0 && prop.value != nullptr) {
        char** list = nullptr;
        int count = 0;
        if (Xutf8TextPropertyToTextList(dpy, &prop, &list, &count) >= Success && count > 0)
            wmName = list[0];
        if (list != nullptr)
            XFreeStringList(list);
        XFree(prop.value);
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(dpy, "UTF8_STRING", False), &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr)
        netName.assign(reinterpret_cast<const char*>(data), items);
    if (data != nullptr)
        XFree(data);
    return {wmName, netName};
}

TEST_F(X11TextInput, TheTitleReadsTheSameInBothNameProperties) {
    const std::string cjk = CDuiString(u"\u540C\u6B65\u706F\u5149 \u00E9").ToUtf8();
    EXPECT_EQ(Titles(m_probe, m_xw), std::make_pair(cjk, cjk));
    // A Latin title is plain Latin-1 there; a new title reaches both.
    ASSERT_TRUE(win::SetWindowTextW(m_window.GetHWND(), u"Settings"));
    EXPECT_TRUE(PumpUntil([&] {
        return Titles(m_probe, m_xw) ==
               std::make_pair(std::string("Settings"), std::string("Settings"));
    }));
    XTextProperty prop{};
    ASSERT_NE(XGetWMName(m_probe, m_xw, &prop), 0);
    EXPECT_EQ(prop.encoding, XA_STRING);
    XFree(prop.value);
}

}  // namespace
}  // namespace dui
