// Lets the record writes and reads of the profiles reach a device through its command channel
// (the pages join the two; the profiles know only their channel interface).
#pragma once

#include "device/hid_report_channel.h"
#include "profile/settings_channel.h"

namespace pages {

class ChannelSettingsAdapter final : public profile::ISettingsChannel {
  public:
    explicit ChannelSettingsAdapter(device::CHidReportChannel& channel) : m_channel(channel) {}

    bool IsConnected() const override { return m_channel.IsConnected(); }
    bool IsLinkUp() override { return m_channel.IsLinkUp(); }
    int BeginSession() override { return m_channel.BeginSession(); }
    int EndSession() override { return m_channel.EndSession(); }
    int WriteSettings(const win::BYTE* data, win::WORD length, win::WORD address) override {
        return m_channel.WriteSettings(data, length, address);
    }
    int ReadSettings(win::BYTE* out, win::WORD length, win::WORD address) override {
        return m_channel.ReadSettings(out, length, address);
    }
    int WriteMacroData(const win::BYTE* data, win::WORD length) override {
        return m_channel.WriteMacroData(data, length);
    }

  private:
    device::CHidReportChannel& m_channel;
};

}  // namespace pages
