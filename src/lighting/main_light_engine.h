// CMainLightEngine: the main window's light engine for its built-in devices: the five software
// frames, the effect state of each device and the synchronised effects. The main window owns one
// and keeps the effect operations' names as one-line delegations to it.
#pragma once

#include <atomic>

#include "lighting/custom_effect.h"
#include "lighting/keyboard_custom.h"
#include "lighting/keyboard_effects.h"
#include "lighting/light_list.h"
#include "lighting/light_settings.h"
#include "lighting/mouse_custom.h"
#include "lighting/mouse_effects.h"
#include "lighting/small_device_custom.h"
#include "lighting/small_device_effects.h"
#include "lighting/synchro_effects.h"

namespace lighting {

// The synchronisation flags of the main window's channels (null: never takes part).
struct SynchroFlags {
    const std::atomic<win::BOOL>* pKeyboard = nullptr;
    const std::atomic<win::BOOL>* pMouse = nullptr;
    const std::atomic<win::BOOL>* pReceiver = nullptr;
    const std::atomic<win::BOOL>* pMousePad = nullptr;
    const std::atomic<win::BOOL>* pHub = nullptr;
    const std::atomic<win::BOOL>* pHeadset = nullptr;
};

class CMainLightEngine {
  public:
    // The effects step the process-wide light settings (g_kbLightInfo and the others); the
    // synchronised steps give their colour to the pages through `pagePush`.
    explicit CMainLightEngine(const SynchroFlags& flags, SynchroEffects::PagePush pagePush = {});
    CMainLightEngine(const CMainLightEngine&) = delete;
    CMainLightEngine& operator=(const CMainLightEngine&) = delete;

    LightFrame m_kbLightFrame{kKeyboardLeds};
    LightFrame m_msLightFrame{kMouseLeds};
    LightFrame m_mpLightFrame{kMousePadLeds};
    LightFrame m_hubLightFrame{kHubLeds};
    LightFrame m_hdLightFrame{kHeadsetLeds};

    SharedHueCounter m_HueCounter;
    KeyboardEffects m_Keyboard;
    MouseEffects m_Mouse;
    MousePadEffects m_MousePad;
    HubEffects m_Hub;
    HeadsetEffects m_Headset;
    SynchroEffects m_Synchro;

    // The custom effect each device's loader set, and the engines that play them.
    CustomEffectSlot m_KbEffects;
    CustomEffectSlot m_MsEffects;
    CustomEffectSlot m_MpEffects;
    CustomEffectSlot m_HubEffects;
    CustomEffectSlot m_HdEffects;
    KeyboardCustom m_KeyboardCustom{m_KbEffects, m_kbLightFrame, m_Keyboard};
    MouseCustom m_MouseCustom{m_MsEffects, m_msLightFrame};
    MousePadCustom m_MousePadCustom{m_MpEffects, m_mpLightFrame};
    HubCustom m_HubCustom{m_HubEffects, m_hubLightFrame};
    HeadsetCustom m_HeadsetCustom{m_HdEffects, m_hdLightFrame};

    // The per-LED light lists of the keyboard, the mouse and the hub.
    LightList m_KbLightList{LightList::Device::kKeyboard, m_kbLightFrame};
    LightList m_MsLightList{LightList::Device::kMouse, m_msLightFrame};
    LightList m_HubLightList{LightList::Device::kHub, m_hubLightFrame};
};

}  // namespace lighting
