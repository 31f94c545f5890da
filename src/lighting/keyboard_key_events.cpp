// The keyboard's key reactions: key reports start ripples and the key fade on the interface
// thread; the keyboard light thread's next step shows them.
#include "lighting/keyboard_effects.h"

#include <algorithm>

#include "platform/win/trace.h"

namespace lighting {

namespace {

struct CellOffset {
    int dc;
    int dr;
};
// The key fade's neighbourhood of a cell, by how much a press raises it and a release lowers it.
constexpr CellOffset kNear[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
constexpr CellOffset kDiagonal[] = {{0, -2}, {0, 2}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
constexpr CellOffset kFar[] = {{-2, 0}, {2, 0}};

struct NeighbourClass {
    std::span<const CellOffset> offsets;
    int nRaise;
    int nLower;
};
constexpr NeighbourClass kNeighbourClasses[] = {
    {kNear, 150, 15},
    {kDiagonal, 90, 90},
    {kFar, 60, 90},
};

// The LED at (column, row), or kNoLed outside the matrix or for an empty cell.
int LedAt(int column, int row) {
    if (column < 0 || column >= kMatrixColumns || row < 0 || row >= kMatrixRows)
        return kNoLed;
    return g_KeyMatrix[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
}

}  // namespace

bool FindMatrixCell(int led, int& column, int& row) {
    if (led < 0 || led >= kNoLed)
        return false;
    for (int c = 0; c < kMatrixColumns; ++c) {
        for (int r = 0; r < kMatrixRows; ++r) {
            if (LedAt(c, r) == led) {
                column = c;
                row = r;
                return true;
            }
        }
    }
    return false;
}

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
    if (m_KeyListFade)
        m_KeyListFade(led, kind);
}

void KeyboardEffects::SetWaveKey(int led) {
    int column = 0;
    int row = 0;
    if (!FindMatrixCell(led, column, row))
        return;
    for (auto& plane : m_WavePlanes)
        plane[static_cast<std::size_t>(column)] |= static_cast<BYTE>(1u << row);
}

void KeyboardEffects::TriggerWaveKey(int led) {
    std::lock_guard lock(m_csKeys);
    SetWaveKey(led);
}

bool KeyboardEffects::IsNearHeldKey(int column, int row, int led) const {
    auto held = [&](int c, int r) {
        const int other = LedAt(c, r);
        return other < kNoLed && other != led && m_KeyDown[static_cast<std::size_t>(other)] == 1;
    };
    if (held(column, row))
        return true;
    for (const NeighbourClass& cls : kNeighbourClasses) {
        for (const CellOffset& o : cls.offsets) {
            if (held(column + o.dc, row + o.dr))
                return true;
        }
    }
    return false;
}

void KeyboardEffects::SpreadKeyFade(int led, int kind) {
    int column = 0;
    int row = 0;
    if (!FindMatrixCell(led, column, row))
        return;
    std::lock_guard lock(m_csKeys);
    const auto self = static_cast<std::size_t>(led);
    if (kind == kKeyPressed) {
        m_KeyFadeState[self] = 1;
        m_KeyDown[self] = 1;
        m_KeyGlow[self] = 255;
        for (const NeighbourClass& cls : kNeighbourClasses) {
            for (const CellOffset& o : cls.offsets) {
                const int n = LedAt(column + o.dc, row + o.dr);
                if (n >= kNoLed)
                    continue;
                BYTE& glow = m_KeyGlow[static_cast<std::size_t>(n)];
                glow = static_cast<BYTE>(std::min(255, glow + cls.nRaise));
                m_KeyFadeState[static_cast<std::size_t>(n)] = 1;
            }
        }
        return;
    }
    if (kind == kKeyReleased) {
        for (const NeighbourClass& cls : kNeighbourClasses) {
            for (const CellOffset& o : cls.offsets) {
                const int c = column + o.dc;
                const int r = row + o.dr;
                const int n = LedAt(c, r);
                if (n >= kNoLed || IsNearHeldKey(c, r, led))
                    continue;
                m_KeyFadeState[static_cast<std::size_t>(n)] = 2;
                BYTE& glow = m_KeyGlow[static_cast<std::size_t>(n)];
                glow = static_cast<BYTE>(glow < cls.nLower ? 0 : glow - cls.nLower);
            }
        }
        if (!IsNearHeldKey(column, row, led))
            m_KeyFadeState[self] = 2;
    }
    m_KeyDown[self] = 0;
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
        if (m_KeyFadeState[led] == 1)
            m_KeyFadeState[led] = 2;
    }
    m_KeyDown.fill(0);
}

}  // namespace lighting
