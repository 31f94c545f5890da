// The main window's lighting operations: one-line delegations to the light engine in src/lighting.
#include "app/main_wnd.h"
#include "lighting/key_index_map.h"
#include "pages/sorvanel_keyboard_device.h"
#include "pages/sorvanel_mouse_device.h"
#include "pages/sorvanel_mouse_pad_device.h"

namespace app {

lighting::SynchroFlags CMainWnd::LightEngineFlags() {
    return {&m_KeyboardChannel.m_bSynchro, &m_MouseChannel.m_bSynchro,
            &m_ReceiverChannel.m_bSynchro, &m_MousePadChannel.m_bSynchro,
            &m_HubChannel.m_bSynchro,      &m_HeadsetChannel.m_bSynchro};
}

void CMainWnd::OnKeyboardKeySync(win::WPARAM wParam, win::LPARAM lParam) {
    m_LightEngine.m_Keyboard.OnKeyboardKeySync(lighting::g_kbKeyIndexMap, static_cast<int>(wParam),
                                               static_cast<int>(lParam));
}

// clang-format off
void CMainWnd::KeyboardLightBreathing() { m_LightEngine.m_Keyboard.Breathing(); }
void CMainWnd::KeyboardLightStatic() { m_LightEngine.m_Keyboard.Static(); }
void CMainWnd::KeyboardLightFlash() { m_LightEngine.m_Keyboard.Flash(); }
void CMainWnd::KeyboardLightRipple() { m_LightEngine.m_Keyboard.Ripple(); }
void CMainWnd::KeyboardLightSweep() { m_LightEngine.m_Keyboard.Sweep(); }
void CMainWnd::KeyboardLightWave() { m_LightEngine.m_Keyboard.Wave(); }
void CMainWnd::KeyboardLightKeyFade() { m_LightEngine.m_Keyboard.KeyFade(); }
void CMainWnd::KeyboardLightSpectrum() { m_LightEngine.m_Keyboard.Spectrum(); }
void CMainWnd::KeyboardLightKeyRainbow() { m_LightEngine.m_Keyboard.KeyRainbow(); }
void CMainWnd::KeyboardLightAutoRipple() { m_LightEngine.m_Keyboard.AutoRipple(); }
void CMainWnd::KeyboardLightRippleShow() { m_LightEngine.m_Keyboard.RippleShow(); }
void CMainWnd::KeyboardLightBreathingPresets() { m_LightEngine.m_Keyboard.BreathingPresets(); }
void CMainWnd::KeyboardLightFlashPresets() { m_LightEngine.m_Keyboard.FlashPresets(); }
void CMainWnd::KeyboardLightOff() { m_LightEngine.m_Keyboard.Off(); }
void CMainWnd::TriggerKeyReactive(int led, int type) { m_LightEngine.m_Keyboard.TriggerKeyReactive(led, type); }
void CMainWnd::SpreadKeyFade(int led, int type) { m_LightEngine.m_Keyboard.SpreadKeyFade(led, type); }
int CMainWnd::IsNearHeldKey(int column, int row, int led) const { return m_LightEngine.m_Keyboard.IsNearHeldKey(column, row, led) ? 1 : 0; }
void CMainWnd::SeedKeyRainbow() { m_LightEngine.m_Keyboard.SeedKeyRainbow(); }
void CMainWnd::SeedAutoRipple() { m_LightEngine.m_Keyboard.SeedAutoRipple(); }

void CMainWnd::MouseLightWave() { m_LightEngine.m_Mouse.Wave(); }
void CMainWnd::MouseLightFlash() { m_LightEngine.m_Mouse.Flash(); }
void CMainWnd::MouseLightBreathing() { m_LightEngine.m_Mouse.Breathing(); }
void CMainWnd::MouseLightStatic() { m_LightEngine.m_Mouse.Static(); }
void CMainWnd::MouseLightReactive() { m_LightEngine.m_Mouse.Reactive(); }
void CMainWnd::MouseLightSpectrum() { m_LightEngine.m_Mouse.Spectrum(); }
void CMainWnd::MouseLightBreathingPresets() { m_LightEngine.m_Mouse.BreathingPresets(); }
void CMainWnd::MouseLightFlashPresets() { m_LightEngine.m_Mouse.FlashPresets(); }
void CMainWnd::MouseLightOff() { m_LightEngine.m_Mouse.Off(); }

void CMainWnd::MousePadLightBreathing() { m_LightEngine.m_MousePad.Breathing(); }
void CMainWnd::MousePadLightStatic() { m_LightEngine.m_MousePad.Static(); }
void CMainWnd::MousePadLightFlash() { m_LightEngine.m_MousePad.Flash(); }
void CMainWnd::MousePadLightWave() { m_LightEngine.m_MousePad.Wave(); }
void CMainWnd::MousePadLightSpectrum() { m_LightEngine.m_MousePad.Spectrum(); }
void CMainWnd::MousePadLightOff() { m_LightEngine.m_MousePad.Off(); }

void CMainWnd::HubLightBreathing() { m_LightEngine.m_Hub.Breathing(); }
void CMainWnd::HubLightStatic() { m_LightEngine.m_Hub.Static(); }
void CMainWnd::HubLightFlash() { m_LightEngine.m_Hub.Flash(); }
void CMainWnd::HubLightWave() { m_LightEngine.m_Hub.Wave(); }
void CMainWnd::HubLightSpectrum() { m_LightEngine.m_Hub.Spectrum(); }
void CMainWnd::HubLightOff() { m_LightEngine.m_Hub.Off(); }

void CMainWnd::HeadsetLightBreathing() { m_LightEngine.m_Headset.Breathing(); }
void CMainWnd::HeadsetLightStatic() { m_LightEngine.m_Headset.Static(); }
void CMainWnd::HeadsetLightFlash() { m_LightEngine.m_Headset.Flash(); }
void CMainWnd::HeadsetLightSpectrum() { m_LightEngine.m_Headset.Spectrum(); }
void CMainWnd::HeadsetLightOff() { m_LightEngine.m_Headset.Off(); }

void CMainWnd::SynchroLightBreathing() { m_LightEngine.m_Synchro.Breathing(); }
void CMainWnd::SynchroLightStatic() { m_LightEngine.m_Synchro.Static(); }
void CMainWnd::SynchroLightFlash() { m_LightEngine.m_Synchro.Flash(); }
void CMainWnd::SynchroLightSpectrum() { m_LightEngine.m_Synchro.Spectrum(); }
void CMainWnd::SynchroLightOff() { m_LightEngine.m_Synchro.Off(); }
// clang-format on

void CMainWnd::PushSynchroColorToPages(win::BYTE red, win::BYTE green, win::BYTE blue,
                                       win::BYTE level) {
    lighting::PushSynchroColorToPages(lighting::PackSynchroColor(red, green, blue, level),
                                      m_Binding.MousePages(), m_Binding.MousePadPages(),
                                      m_Binding.KeyboardPages());
}

}  // namespace app
