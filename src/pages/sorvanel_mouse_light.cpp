// The mouse page's and the mouse-pad page's lighting: their light states, their light threads'
// pace and the mouse's frame push with its DPI stage and profile colours.
#include "lighting/color_tables.h"
#include "lighting/device_frame.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"
#include "ui/device_key_button.h"

namespace pages {

namespace {

// Sets up the lighting of the mouse and mouse-pad pages and sends the mouse's frames. PrepareLight
// picks the pace, LoadLightState takes the profile's light into m_Light and the current record,
// and PushLightFrame works on the LED words of a frame. It shows them on the page, puts the DPI
// stage and profile colours over certain LEDs, and then sends the frame.
constexpr WORD kProduct1184 = 0x1184;
constexpr WORD kProduct1251 = 0x1251;
constexpr WORD kProduct1172 = 0x1172;
// On the 0x1251 the second LED-button list's button 3 shows the DPI stage.
constexpr std::size_t kDpiButton1251 = 3;

// 0xAARRGGBB.
lighting::Rgb ProfileRgb(DWORD color) {
    // Each cast keeps the low byte and the alpha is dropped: 0xFF102030 gives 0x10, 0x20, 0x30.
    return lighting::Rgb{static_cast<BYTE>(color >> 16), static_cast<BYTE>(color >> 8),
                         static_cast<BYTE>(color)};
}

}  // namespace

// ---- mouse page

void CSorvanelMouseDevice::PrepareLight() {
    const WORD product = ProductId();
    m_Light.SetProductId(product);
    if (product == kProduct1184)
        m_Light.SetPace(lighting::g_LightPaceMouse1184);
    else if (product == kProduct1251)
        m_Light.SetPace(lighting::g_LightPaceMouse1251);
    else if (product == kProduct1172)
        m_Light.SetPace(lighting::g_LightPaceMouse1172);
    else
        m_Light.SetPace(lighting::g_LightPaceMouse);
}

int CSorvanelMouseDevice::LoadLightState() {
    const BYTE previousMode = LoadProfileLight(m_Profile);
    const profile::LightInfoRecord light = m_Light.GetSetting();
    m_CurrentRecord.light = light;
    // The reactive buffers are cleared only when the effect changes, so loading the same effect
    // again leaves them as they are.
    if (light.byEffect != previousMode)
        m_Light.ClearReactiveBuffers(true);
    return 1;
}

// The stage number comes from the profile but the colour from the page's own stage list. A number
// outside that list, as while it is still empty, gives a default Rgb.
lighting::Rgb CSorvanelMouseDevice::ActiveDpiColour() {
    const int active = m_Profile.GetActiveDPIStage();
    if (active < 0 || static_cast<std::size_t>(active) >= m_vecDpiStages.size())
        return {};
    const profile::DPIStageRecord& stage = m_vecDpiStages[static_cast<std::size_t>(active)];
    return lighting::Rgb{stage.byRed, stage.byGreen, stage.byBlue};
}

bool CSorvanelMouseDevice::PushLightFrame() {
    // With light control off, nothing is drawn or sent.
    if (m_bLightControl.load() == 0)
        return false;
    const bool wireless = m_Channel.m_bWireless.load() != 0;
    if (wireless) {
        // Clears the top byte and keeps the other 24 bits: 0xFF102030 becomes 0x00102030.
        for (auto& led : m_vecFrame)
            led.store(led.load() & 0x00FFFFFFu);
    }
    const WORD product = ProductId();
    const int level = lighting::LightLevel(m_Light.GetSetting().byBrightness);
    const lighting::Rgb dpi = ActiveDpiColour();
    const lighting::Rgb profileColour = ProfileRgb(m_dwProfileColor);
    bool light0Changed = false;
    const bool shown = IsPreviewShown();
    for (std::size_t i = 0; shown && i < m_vecLight0Buttons.size(); ++i) {
        DWORD word = GetLedColor(static_cast<int>(i));
        if (product == kProduct1251 && i == kDpiButton1251)
            word = lighting::PackLed(dpi, level);
        // The |= operator does not short-circuit, so the remaining buttons are still updated after
        // the first change.
        light0Changed |= ShowOnButton(m_vecLight0Buttons[i], word);
    }
    // Kept until the window can show it, so a change made while inactive is drawn too.
    m_bLight0Changed = m_bLight0Changed || light0Changed;
    if (m_pLight0Panel != nullptr && IsWindowActive() && m_bLight0Changed) {
        m_pLight0Panel->Invalidate();
        m_bLight0Changed = false;
    }
    // These words are set after the buttons were drawn and before the frame is sent. On the 0x1172
    // they are set only when wired and with m_bProfileColorShown on; otherwise its LEDs keep the
    // effect's colours.
    if (product == kProduct1184) {
        SetLedColor(1, lighting::PackLed(dpi, level));
        SetLedColor(2, lighting::PackLed(dpi, level));
        SetLedColor(0, lighting::PackLed(profileColour, level));
    } else if (product == kProduct1251) {
        SetLedColor(7, lighting::PackLed(dpi, level));
        SetLedColor(9, lighting::PackLed(dpi, 0));
        SetLedColor(8, lighting::PackLed(profileColour, level));
    } else if (product == kProduct1172 && m_bProfileColorShown != 0 && !wireless) {
        SetLedColor(0, lighting::PackLed(profileColour, level));
        SetLedColor(1, lighting::PackLed(profileColour, level));
    }
    // Read after the colours above are set, so a preview LED among them shows the replaced colour.
    // An index of -1 means there is no LED to preview.
    if (m_pLogoButton != nullptr && m_pLogoButton->IsVisible() && m_nPreviewLed != -1) {
        const lighting::LedColor led = lighting::UnpackLed(GetLedColor(m_nPreviewLed));
        m_pLogoButton->SetChangerColor(lighting::PreviewColorWord(led));
        m_pLogoButton->SetChangerAlpha(led.level);
    }
    // The push stands first on purpose: with the operands swapped, a changed button would skip
    // sending the frame.
    return PushFrameInLedOrder() || light0Changed;
}

// ---- mouse-pad page

void CSorvanelMousePadDevice::PrepareLight() {
    m_Light.SetPace(lighting::g_LightPaceMousePad);
}

// Works like the mouse page's version, but the light goes into the record through
// StoreLightInRecord.
int CSorvanelMousePadDevice::LoadLightState() {
    const BYTE previousMode = LoadProfileLight(m_Profile);
    const profile::LightInfoRecord light = m_Light.GetSetting();
    StoreLightInRecord(light);
    if (light.byEffect != previousMode)
        m_Light.ClearReactiveBuffers(true);
    return 1;
}

}  // namespace pages
