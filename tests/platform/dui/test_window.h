// A WindowImplBase whose skin, class name and hooks a test sets, plus the layout folder helper.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/dui/window_impl_base.h"
#include "platform/win/constants.h"

namespace dui::testing {

// tests/platform/dui/layouts/ with a trailing separator.
inline CDuiString LayoutFolder() {
    // Without the variable the folder is taken relative to the working directory, as
    // "./tests/platform/dui/layouts/".
    const char* root = std::getenv("VELMO_TEST_SOURCE_DIR");
    std::string path = root != nullptr ? root : ".";
    path += "/tests/platform/dui/layouts/";
    return CDuiString::FromUtf8(path);
}

// Each override forwards to an optional function, so a test sets just the hooks it needs; an empty
// one falls back to a default or to the base class.
class TestWindow : public WindowImplBase {
  public:
    explicit TestWindow(CDuiString skin, CDuiString className = u"TestWnd")
        : m_skin(std::move(skin)), m_class(std::move(className)) {}

    LPCTSTR GetWindowClassName() const override { return m_class; }
    CDuiString GetSkinFile() override { return m_skin; }

    void InitWindow() override {
        // Counted before the hook runs, so the count is right even inside it.
        ++initWindowCalls;
        if (onInitWindow)
            onInitWindow(*this);
    }
    void Notify(TNotifyUI& msg) override {
        // The hook sees the message first but cannot swallow it, as the base always gets it
        // afterwards.
        if (onNotify)
            onNotify(msg);
        WindowImplBase::Notify(msg);
    }
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        return createControl ? createControl(pstrClass) : nullptr;
    }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override {
        // The hook must set bHandled itself; without a hook, FALSE lets the message go on to the
        // usual handling.
        if (onCustom)
            return onCustom(uMsg, wParam, lParam, bHandled);
        bHandled = FALSE;
        return 0;
    }
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override {
        if (onSysCommand && onSysCommand(wParam))
            return 0;
        return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
    }
    void OnFinalMessage(HWND hWnd) override {
        // The flag is a member, so the object must still exist when the base returns. A subclass
        // that deletes itself may do so only after this method.
        WindowImplBase::OnFinalMessage(hWnd);
        finalMessageSeen = true;
    }
    using WindowImplBase::AddNotifyHandler;

    HWND CreatePopup(HWND owner = nullptr, DWORD style = win::WS_POPUP | win::WS_VISIBLE) {
        // The size is only a starting value: the size in the layout's Window tag replaces it.
        return Create(owner, u"test", style, win::WS_EX_TOOLWINDOW, 0, 0, 800, 572);
    }

    std::function<void(TestWindow&)> onInitWindow;
    std::function<void(TNotifyUI&)> onNotify;
    std::function<CControlUI*(LPCTSTR)> createControl;
    std::function<LRESULT(UINT, WPARAM, LPARAM, BOOL&)> onCustom;
    // Answers true when it consumed the command.
    std::function<bool(WPARAM)> onSysCommand;
    int initWindowCalls = 0;
    bool finalMessageSeen = false;

  private:
    CDuiString m_skin;
    CDuiString m_class;
};

}  // namespace dui::testing
