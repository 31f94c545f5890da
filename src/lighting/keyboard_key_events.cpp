// The keyboard's key reactions: key reports start ripples and the key fade on the interface
// thread; the keyboard light thread's next step shows them.
#include "lighting/key_matrix_fronts.h"
#include "lighting/keyboard_effects.h"

#include <algorithm>

#include "platform/win/trace.h"

namespace lighting {

// Turns a device key number into an LED index and lets the effect now set decide what the key
// starts: a fade under KB_LIGHT_KEY_FADE, a ripple front under KB_LIGHT_RIPPLE. The reactions
// change only the buffers guarded by m_csKeys; no frame is written here. TriggerKeyReactive takes
// no lock, because SpreadKeyFade and TriggerWaveKey each lock that non-recursive mutex themselves.
// On an effect change the reset has to come before a seed, since it clears the hues and planes the
// seeds fill.
void KeyboardEffects::OnKeyboardKeySync(std::span<const int> keyIndexMap, int key, int kind) {
    const std::size_t count = std::min<std::size_t>(keyIndexMap.size(), kKeyboardLeds);
    const auto found = std::find(keyIndexMap.begin(), keyIndexMap.begin() + count, key);
    if (found == keyIndexMap.begin() + count)
        return;
    const int led = static_cast<int>(found - keyIndexMap.begin());
    if (kind == kKeyPressed) {
        TriggerKeyReactive(led, kKeyPressed);
        win::Trace("%s", "接收到按下同步信息");
    } else if (kind == kKeyReleased) {
        TriggerKeyReactive(led, kKeyReleased);
        win::Trace("%s", "接收到弹起同步信息");
    }
}

void KeyboardEffects::TriggerKeyReactive(int led, int kind) {
    const BYTE effect = LoadLightInfo(m_Setting).byEffect;
    if (effect == KB_LIGHT_KEY_FADE)
        SpreadKeyFade(led, kind);
    else if (effect == KB_LIGHT_RIPPLE)
        TriggerWaveKey(led);
    // Runs whatever the effect is, and with m_csKeys free.
    if (m_KeyListFade)
        m_KeyListFade(led, kind);
}

void KeyboardEffects::SetWaveKey(int led) {
    SetRippleCell(m_WavePlanes, led);
}

void KeyboardEffects::TriggerWaveKey(int led) {
    std::lock_guard lock(m_csKeys);
    SetWaveKey(led);
}

bool KeyboardEffects::IsNearHeldKey(int column, int row, int led) const {
    return IsNearHeldKeyIn(m_KeyDown, column, row, led);
}

void KeyboardEffects::SpreadKeyFade(int led, int kind) {
    std::lock_guard lock(m_csKeys);
    SpreadKeyFadeIn(FadeBuffers(), led, kind);
}

void KeyboardEffects::ResetEffectBuffers() {
    std::lock_guard lock(m_csKeys);
    m_nPhase = 0;
    m_nRippleShowStage = 0;
    m_KeyGlow.fill(0);
    m_KeyHue.fill(0);
    for (auto& plane : m_WavePlanes)
        plane.fill(0);
}

void KeyboardEffects::SeedKeyRainbow() {
    std::lock_guard lock(m_csKeys);
    BYTE sum = 0;
    for (BYTE& hue : m_KeyHue) {
        // In a byte, adding 97 is adding 33 and taking away 192: 165 + 97 = 262 is stored as 6, so
        // the hues run 33, 66, 99, 132, 165, 6, 39.
        sum = static_cast<BYTE>(sum + (sum >= 160 && sum <= 222 ? 97 : 33));
        hue = sum;
    }
}

void KeyboardEffects::SeedAutoRipple() {
    std::lock_guard lock(m_csKeys);
    for (auto& plane : m_WavePlanes)
        plane[9] |= 0x40;
}

void KeyboardEffects::ClearHeldKeys() {
    std::lock_guard lock(m_csKeys);
    for (std::size_t led = 0; led < kKeyboardLeds; ++led) {
        // Only a held key changes state; one already falling goes on from its present glow.
        if (m_KeyFadeState[led] == 1)
            m_KeyFadeState[led] = 2;
    }
    m_KeyDown.fill(0);
}

}  // namespace lighting
