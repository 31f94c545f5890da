// The page base's lighting: the light loop and frame sender of each connection, the shared steps
// of loading a light state, and the frame push of the device list entry's timer.
#include <array>

#include "lighting/device_frame.h"
#include "pages/sorvanel_usb_device.h"
#include "profile/basic_profile_data.h"
#include "ui/device_key_button.h"
#include "ui/device_option.h"

namespace pages {

namespace {
// Light runs on two paths: a loop registered with the shared clock drives the page's light engine,
// while PushLightFrame turns the current LED words into button previews and a byte frame for the
// device. The frame goes to a sender that StartLightThread creates, so nothing is sent before the
// first start. Both paths depend on m_pLight and on the light control flag.
constexpr DWORD kLightBackOffMs = 200;
// LED 126 of the base push is always sent dark.
constexpr int kDarkLed = 126;
}  // namespace

void CSorvanelUSBDevice::StartLightThread() {
    // Removes an earlier loop first, so a repeated start never leaves two loops registered for one
    // page.
    StopLightThread();
    if (m_pLight == nullptr)
        return;
    PrepareLight();
    // Made once and kept over later stops; only its running state changes.
    if (!m_pFrameSender) {
        m_pFrameSender = std::make_unique<lighting::LightFrameSender>(m_Channel, kLightBackOffMs);
    }
    static_cast<void>(m_pFrameSender->Start());
    lighting::PageLightLoop loop;
    loop.pEngine = m_pLight;
    // These callbacks capture the page itself, so the loop has to be removed before the page is
    // destroyed.
    loop.isConnected = [this] { return m_Channel.IsConnected(); };
    loop.isSynchronised = [this] { return IsSynchronised(); };
    loop.wantsFrames = [this] { return m_bLightControl.load() != 0; };
    m_nLightLoop = lighting::LightClock::Shared().Add(lighting::MakePageClockLoop(std::move(loop)));
}

void CSorvanelUSBDevice::StopLightThread() {
    // Zero means no loop is registered, which makes a second stop harmless.
    if (m_nLightLoop != 0) {
        lighting::LightClock::Shared().Remove(m_nLightLoop);
        m_nLightLoop = 0;
    }
    if (m_pFrameSender)
        m_pFrameSender->Stop();
}

unsigned CSorvanelUSBDevice::SentLightFrames() const {
    return m_pFrameSender ? m_pFrameSender->SentCount() : 0;
}

BYTE CSorvanelUSBDevice::LoadProfileLight(profile::CBasicProfiledata& profile) {
    // Read before SetSetting replaces it, since the caller gets the mode that was active before
    // the load.
    const BYTE previousMode = m_pLight->GetSetting().byEffect;
    m_pLight->SetSetting(profile.GetLightInfo());
    m_pLight->Zones().Load(profile.GetLightList());
    m_pLight->Sequence().Load(profile.GetCustomLightEffect());
    return previousMode;
}

bool CSorvanelUSBDevice::IsPreviewShown() {
    // A page without an option entry counts as shown.
    return m_pOptionUI == nullptr || (IsWindowActive() && m_pOptionUI->IsSelected());
}

bool CSorvanelUSBDevice::ShowOnButton(ui::CDeviceKeyButtonUI* button, DWORD word) {
    if (button == nullptr || !button->IsVisible())
        return false;
    const lighting::LedColor led = lighting::UnpackLed(word);
    // A dark LED draws no light: the picture untinted would show white.
    return button->SetLightColor(lighting::PreviewColorWord(led), led.level, led.level != 0);
}

void CSorvanelUSBDevice::OfferLightFrame(const BYTE* frame, std::size_t length) {
    // A wireless connection gets no frames from here, though the button preview is still updated.
    if (m_Channel.m_bWireless.load() != 0 || !m_pFrameSender)
        return;
    m_pFrameSender->Offer(frame, std::min<std::size_t>(length, lighting::kPageFrameBytes));
}

bool CSorvanelUSBDevice::PushLightFrame() {
    if (m_bLightControl.load() == 0 || m_pLight == nullptr)
        return false;
    return PushFrameInLedOrder();
}

bool CSorvanelUSBDevice::PushFrameInLedOrder() {
    // Starts all zero, so an LED the loop skips is sent as dark.
    std::array<BYTE, lighting::kPageFrameBytes> buffer{};
    bool changed = false;
    const bool shown = IsPreviewShown();
    // A zone's own colour replaces the effect's in the frame itself; most pages have none.
    const bool zones = !IsSynchronised() && m_pLight->Zones().HasZones();
    const int count = std::min<int>(m_nLedCount, static_cast<int>(m_vecFrame.size()));
    for (int i = 0; i < count; ++i) {
        const auto led = static_cast<std::size_t>(i);
        // Stored back into the frame, so the preview and the sent bytes both take the zone's
        // colour.
        if (zones && m_pLight->Zones().IsPresent(i))
            m_vecFrame[led].store(m_vecKeyColors[led].load());
        const DWORD word = m_vecFrame[led].load();
        // The call is made for every LED even once a change is known; a short-circuiting test
        // would leave later buttons stale.
        if (shown && led < m_vecLedButtons.size())
            changed |= ShowOnButton(m_vecLedButtons[led], word);
        // Skipped only after the preview, so its button can still light up while bytes 378 to 380
        // stay 0.
        if (i == kDarkLed)
            continue;
        const lighting::LedColor colour = lighting::UnpackLed(word);
        // Three bytes per LED in red, green, blue order, so LED 2 fills bytes 6 to 8.
        buffer[3 * led] = lighting::ScaledByte(colour.red, colour.level);
        buffer[3 * led + 1] = lighting::ScaledByte(colour.green, colour.level);
        buffer[3 * led + 2] = lighting::ScaledByte(colour.blue, colour.level);
    }
    OfferLightFrame(buffer.data(), static_cast<std::size_t>(count) * 3);
    return changed;
}

}  // namespace pages
