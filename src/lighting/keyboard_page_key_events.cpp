// The keyboard page's key reactions (sync thread) and the resets and seeds of its buffers.
#include "lighting/keyboard_page_effects.h"

namespace lighting {

namespace {
// Finds the key index for a device key number and starts the reaction of the current light mode in
// the buffers the page's effects read. These constants are light modes, that is rows of
// kKeyboardPageModes, and not Effect values: modes 6 and 14 both run EffectKeyFade and differ only
// in the reaction chosen here. Glow, hues, press states and planes are guarded by m_csEffect,
// while the key positions are atomics read without it. After a mode change the reset must come
// before a seed, because it clears what the seeds fill.
constexpr int kRippleMode = 3;
constexpr int kSpreadFadeMode = 6;
constexpr int kMarkFadeMode = 14;
}  // namespace

void KeyboardPageEffects::SetKeyPositions(std::span<const int> positions) {
    // Goes over all entries, not just the given ones, so a shorter map leaves nothing of a longer
    // one before it.
    for (std::size_t k = 0; k < m_KeyPositions.size(); ++k)
        m_KeyPositions[k].store(k < positions.size() ? positions[k] : -1,
                                std::memory_order_relaxed);
}

void KeyboardPageEffects::OnKeyEvent(int code, int type) {
    // Other types must stop here: the mark fade stores the type as the press state, which
    // EffectKeyFade compares with 1 and 2.
    if (type != kKeyPressed && type != kKeyReleased)
        return;
    for (std::size_t k = 0; k < m_KeyPositions.size(); ++k) {
        if (m_KeyPositions[k].load(std::memory_order_relaxed) == code) {
            TriggerKeyReactive(static_cast<int>(k), type);
            return;
        }
    }
}

void KeyboardPageEffects::TriggerKeyReactive(int key, int type) {
    if (key < 0 || key >= kKeyboardLeds)
        return;
    const int mode = GetSetting().byEffect;
    std::lock_guard lock(m_csEffect);
    if (mode == kSpreadFadeMode) {
        SpreadKeyFadeIn(FadeBuffers(), key, type);
    } else if (mode == kRippleMode) {
        // A release starts no second ripple.
        if (type == kKeyPressed)
            SetRippleCell(m_Planes, key);
    } else if (mode == kMarkFadeMode) {
        // A release lights the key again before it fades.
        m_PressState[static_cast<std::size_t>(key)] = static_cast<BYTE>(type);
        m_Glow[static_cast<std::size_t>(key)] = 255;
    }
}

void KeyboardPageEffects::ResetRippleBuffers() {
    std::lock_guard lock(m_csEffect);
    m_nPhase = 0;
    m_nRippleCounter = 0;
    m_Glow.fill(0);
    m_Hue.fill(0);
    for (auto& plane : m_Planes)
        plane.fill(0);
}

void KeyboardPageEffects::SeedKeyHues() {
    std::lock_guard lock(m_csEffect);
    // The remainder is taken before narrowing to a byte: key 4 gets 165 and key 5 gets 198 % 192 =
    // 6.
    for (std::size_t k = 0; k < m_Hue.size(); ++k)
        m_Hue[k] = static_cast<BYTE>(33 * (k + 1) % 192);
}

void KeyboardPageEffects::SeedAutoRipple() {
    std::lock_guard lock(m_csEffect);
    // Row 6 of column 9, the column EffectAutoRipple watches; without a first front there it would
    // have nothing to repeat.
    for (auto& plane : m_Planes)
        plane[9] |= 0x40;
}

BYTE KeyboardPageEffects::GetKeyHue(int key) const {
    std::lock_guard lock(m_csEffect);
    return key >= 0 && key < kKeyboardLeds ? m_Hue[static_cast<std::size_t>(key)] : 0;
}

BYTE KeyboardPageEffects::GetPressState(int key) const {
    std::lock_guard lock(m_csEffect);
    return key >= 0 && key < kKeyboardLeds ? m_PressState[static_cast<std::size_t>(key)] : 0;
}

BYTE KeyboardPageEffects::GetRippleCounter() const {
    std::lock_guard lock(m_csEffect);
    return m_nRippleCounter;
}

BYTE KeyboardPageEffects::GetPlaneColumn(int plane, int column) const {
    std::lock_guard lock(m_csEffect);
    return m_Planes[static_cast<std::size_t>(plane & 3)]
                   [static_cast<std::size_t>(column) % kMatrixColumns];
}

}  // namespace lighting
