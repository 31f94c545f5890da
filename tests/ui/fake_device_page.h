// A device page that records what the entry calls and lets a test set its channel and link.
#pragma once

#include <string>
#include <vector>

#include "device/hid_report_channel.h"
#include "ui/device_page_interface.h"

namespace ui::testing {

// Answers the getters from public fields that a test sets beforehand, and turns the page's actions
// into counters that the test reads afterwards. No action does anything beyond counting, and
// nothing here sets a counter back to zero, so a test that checks a later step should compare with
// the earlier count. The page hands out the address of its own channel, so it must outlive whoever
// keeps that pointer.
class FakeDevicePage : public IDevicePage {
  public:
    device::CHidReportChannel* GetChannel() override { return &channel; }
    [[nodiscard]] win::HWND GetMainWnd() const override { return mainWnd; }
    [[nodiscard]] int GetOptionIndex() const override { return optionIndex; }
    [[nodiscard]] bool IsWindowActive() const override { return windowActive; }
    [[nodiscard]] bool IsLightControlOn() const override { return lightControl; }
    [[nodiscard]] bool IsShowPower() const override { return showPower; }
    int IsOnline() override { return online ? 1 : 0; }
    void SetOptionUI(CDeviceOptionUI* e) override { entry = e; }

    // The push is counted even when previewChanges makes it answer false.
    bool PushLightFrame() override {
        ++frames;
        return previewChanges;
    }
    void OnConnect() override { ++connects; }
    void ReadCurrentProfile() override { ++profileReads; }
    void PollTask3() override { ++poll3; }
    void PollTask4() override { ++poll4; }
    void RefreshStatus() override { ++statusReads; }

    void SetLink(bool wireless, bool connected) {
        channel.m_bWireless = wireless ? 1 : 0;
        channel.m_bConnected = connected ? 1 : 0;
    }

    device::CHidReportChannel channel;
    win::HWND mainWnd = nullptr;
    int optionIndex = 7;
    bool windowActive = true;
    bool lightControl = true;
    bool showPower = false;
    bool online = true;
    bool previewChanges = true;  // what each push reports
    // Not owned; null until SetOptionUI is called, then whatever was passed last.
    CDeviceOptionUI* entry = nullptr;
    int frames = 0;
    int connects = 0;
    int profileReads = 0;
    int poll3 = 0;
    int poll4 = 0;
    int statusReads = 0;
};

}  // namespace ui::testing
