// The keyboard page's lighting: its light state, its light thread's pace and its frame push.
#include <array>

#include "lighting/device_frame.h"
#include "pages/key_index_maps.h"
#include "pages/sorvanel_keyboard_device.h"

namespace pages {

namespace {
// Compared with the setting's byEffect in SeedForMode; every other mode takes the hue seeds
// instead.
constexpr BYTE kAutoRippleMode = 9;
constexpr WORD kSlowKeyboardProduct = 0x1182;
}  // namespace

void CSorvanelKeyboardDevice::PrepareLight() {
    // The device row's product id comes first; 0 there means the page has no id from a row, so the
    // channel's id decides the pace.
    const WORD product =
        m_SlotRecord.wProductId != 0 ? m_SlotRecord.wProductId : m_Channel.m_nProductId;
    if (product == kSlowKeyboardProduct)
        m_Light.SetPace(lighting::g_LightPaceKeyboard1182);
    else
        m_Light.SetPace(lighting::g_LightPaceKeyboard);
}

void CSorvanelKeyboardDevice::SeedForMode(BYTE mode) {
    if (mode == kAutoRippleMode)
        SeedAutoRipple();
    else
        SeedKeyHues();
}

int CSorvanelKeyboardDevice::LoadLightState() {
    // Returns the mode from before the load, which is the only way to tell below whether the mode
    // changed.
    const BYTE previousMode = LoadProfileLight(m_Profile);
    const profile::LightInfoRecord light = m_Light.GetSetting();
    const profile::KeyboardSettingsRecord image =
        profile::BuildKeyboardSettingsRecord(m_CurrentRecord[0], light, m_SystemStages);
    // Copies indices 1 to 8 only: byte 0, the current profile, and everything from index 9 on stay
    // as they were in the record.
    std::copy_n(image.begin() + 1, 8, m_CurrentRecord.begin() + 1);
    // Loading the same mode again leaves running key reactions alone, while the seeding and the
    // dark frame below happen on every load.
    if (light.byEffect != previousMode)
        ResetRippleBuffers();
    SeedForMode(light.byEffect);
    m_Light.ClearFrame();
    return 1;
}

bool CSorvanelKeyboardDevice::PushLightFrame() {
    if (m_bLightControl.load() == 0)
        return false;
    // Starts all zero, so a position that no key maps to is sent dark.
    std::array<BYTE, lighting::kPageFrameBytes> buffer{};
    bool changed = false;
    const bool shown = IsPreviewShown();
    // Most keyboards have no zones of their own colour.
    const bool zones = !IsSynchronised() && m_Light.Zones().HasZones();
    const std::size_t count = std::min(m_vecFrame.size(), m_vecOutFrame.size());
    for (std::size_t i = 0; i < count; ++i) {
        DWORD word = m_vecFrame[i].load();
        if (zones && m_Light.Zones().IsPresent(static_cast<int>(i)))
            word = m_vecKeyColors[i].load();
        m_vecOutFrame[i].store(word);
        // The |= does not short-circuit, so ShowOnButton still runs for each button after the
        // first change.
        if (shown && i < m_vecLedButtons.size())
            changed |= ShowOnButton(m_vecLedButtons[i], word);
        const std::size_t position = i < m_mapKeyLed.size() ? m_mapKeyLed[i] : kNoKeyLed;
        // A position the device reported past what one transfer holds is not written.
        if (position == kNoKeyLed || 3 * position + 2 >= buffer.size())
            continue;
        const lighting::LedColor colour = lighting::UnpackLed(word);
        // Three bytes per LED in red, green, blue order, each scaled by the level: position 5
        // fills bytes 15, 16 and 17.
        buffer[3 * position] = lighting::ScaledByte(colour.red, colour.level);
        buffer[3 * position + 1] = lighting::ScaledByte(colour.green, colour.level);
        buffer[3 * position + 2] = lighting::ScaledByte(colour.blue, colour.level);
    }
    OfferLightFrame(buffer.data(), 3 * m_mapKeyLed.size());
    return changed;
}

}  // namespace pages
