// The main window's light engine and the keyboard key index map.
#include "lighting/main_light_engine.h"

#include <utility>

#include "lighting/key_index_map.h"

namespace lighting {

namespace {
KeyIndexMap UnreadKeyIndexMap() {
    KeyIndexMap map{};
    // Every entry is marked as having no position, so a key not yet mapped is not taken for one at
    // position 0.
    map.fill(kNoKeyPosition);
    return map;
}
}  // namespace

KeyIndexMap g_kbKeyIndexMap = UnreadKeyIndexMap();

// The frames and the hue counter are declared ahead of the effects in the class, so they exist
// when the effects take references to them; keep that order. Keyboard and mouse share one hue
// counter. The mouse target alone carries two flags, its own and the receiver's.
CMainLightEngine::CMainLightEngine(const SynchroFlags& flags, SynchroEffects::PagePush pagePush)
    : m_Keyboard(g_kbLightInfo, m_kbLightFrame, m_HueCounter),
      m_Mouse(g_msLightInfo, m_msLightFrame, m_HueCounter),
      m_MousePad(g_mpLightInfo, m_mpLightFrame),
      m_Hub(g_hubLightInfo, m_hubLightFrame),
      m_Headset(g_hdLightInfo, m_hdLightFrame),
      m_Synchro(g_SynchroLightInfo, {SynchroTarget{&m_kbLightFrame, flags.pKeyboard, nullptr},
                                     SynchroTarget{&m_msLightFrame, flags.pMouse, flags.pReceiver},
                                     SynchroTarget{&m_mpLightFrame, flags.pMousePad, nullptr},
                                     SynchroTarget{&m_hubLightFrame, flags.pHub, nullptr},
                                     SynchroTarget{&m_hdLightFrame, flags.pHeadset, nullptr}}) {
    m_Synchro.SetPagePush(std::move(pagePush));
    // Every key report also drives the keyboard light list's key fade.
    m_Keyboard.SetKeyListFade(
        [this](int led, int kind) { m_KbLightList.SetKeyListFade(led, kind); });
}

}  // namespace lighting
