// Test helpers for device pages: building a page from layout text or a page layout file, a
// channel opened on a simulated device, and a window that holds a page beside its device list
// entry so that the entry's timers run.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "device/hid_report_channel.h"
#include "pages/page_controls.h"
#include "platform/dui/dialog_builder.h"
#include "platform/dui/window_impl_base.h"
#include "platform/win/constants.h"
#include "ui/control_factories.h"
#include "ui/device_option.h"
#include "ui/skin_test_support.h"

namespace pages::testing {

// Creates pages for the page tags; a test may create its own recording page classes instead.
class PageCallback : public dui::IDialogBuilderCallback {
  public:
    dui::CControlUI* CreateControl(dui::LPCTSTR pstrClass) override {
        if (make) {
            if (dui::CControlUI* made = make(pstrClass))
                return made;
        }
        return CreatePageControl(pstrClass);
    }
    std::function<dui::CControlUI*(dui::LPCTSTR)> make;
};

// Builds a control tree from layout text or a layout file of the skin; the caller owns it.
template <typename T>
std::unique_ptr<T> BuildPage(const dui::CDuiString& layout, PageCallback* callback = nullptr) {
    ui::RegisterUiControls();
    RegisterPageControls();
    PageCallback fallback;
    dui::CDialogBuilder builder;
    dui::CControlUI* root = builder.Create(layout, nullptr, callback ? callback : &fallback);
    T* page = dynamic_cast<T*>(root);
    if (page == nullptr) {
        delete root;
        return nullptr;
    }
    return std::unique_ptr<T>(page);
}

// Opens a channel's first record on `path` as the page binding does.
inline bool OpenWired(device::CHidReportChannel& channel, const std::u16string& path) {
    return channel.OpenRecord(device::CHidReportChannel::Record::kCable, path,
                              device::CHidReportChannel::kWiredLinkMode);
}

inline void CloseWired(device::CHidReportChannel& channel) {
    channel.CloseRecord(device::CHidReportChannel::Record::kCable, true);
}

// A window with a device list entry ("entry") and a place for one page ("pages"); the test adds
// the page and links it to the entry, as the main window's page builders do.
class PageWindow : public dui::WindowImplBase {
  public:
    [[nodiscard]] dui::LPCTSTR GetWindowClassName() const override { return u"PageTestWnd"; }
    dui::CDuiString GetSkinFile() override {
        return u"<Window size=\"1000,520\"><HorizontalLayout>"
               u"<DeviceOption name=\"entry\" width=\"112\"/>"
               u"<HorizontalLayout name=\"pages\"/></HorizontalLayout></Window>";
    }
    dui::CControlUI* CreateControl(dui::LPCTSTR pstrClass) override {
        return callback.CreateControl(pstrClass);
    }

    // Builds the page from `layout` into "pages" and links it to the entry; null on failure.
    template <typename T>
    T* AddPage(const dui::CDuiString& layout) {
        auto* pages = static_cast<dui::IContainerUI*>(
            m_pm.FindControl(u"pages")->GetInterface(u"IContainer"));
        dui::CDialogBuilder builder;
        dui::CControlUI* root = builder.Create(layout, nullptr, this, &m_pm);
        T* page = dynamic_cast<T*>(root);
        if (page == nullptr) {
            delete root;
            return nullptr;
        }
        pages->Add(page);
        Entry()->SetDevicePage(page);
        return page;
    }
    ui::CDeviceOptionUI* Entry() {
        return static_cast<ui::CDeviceOptionUI*>(m_pm.FindControl(u"entry"));
    }

    PageCallback callback;
};

}  // namespace pages::testing
