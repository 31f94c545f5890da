// The colour and frame types of the light engines: one LED of a software frame and the frame a
// light thread writes while the interface thread reads it for sending.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "platform/win/types.h"

namespace lighting {

using win::BYTE;
using win::DWORD;

// One RGB triple of the colour tables.
struct Rgb {
    BYTE r = 0;
    BYTE g = 0;
    BYTE b = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// One LED of a software frame. The colour sent is each colour byte times the level, shifted right
// by 8, so an LED is dark when its level or its colour is 0.
struct alignas(4) LedColor {
    BYTE red = 0;
    BYTE green = 0;
    BYTE blue = 0;
    BYTE level = 0;
    friend constexpr bool operator==(const LedColor&, const LedColor&) = default;
};
static_assert(sizeof(LedColor) == 4);
static_assert(std::atomic<LedColor>::is_always_lock_free);

constexpr LedColor Lit(Rgb colour, int level) {
    return LedColor{colour.r, colour.g, colour.b, static_cast<BYTE>(level)};
}

// A device's software frame, one LedColor per LED. Its light thread writes it while the
// interface thread sends it; each LED is one lock-free word, so a sent frame may mix LEDs of two
// consecutive steps but never holds a torn LED. Sized once; no step allocates.
class LightFrame {
  public:
    explicit LightFrame(int count)
        : m_nCount(count > 0 ? count : 0),
          m_leds(std::make_unique<std::atomic<LedColor>[]>(static_cast<std::size_t>(m_nCount))) {}
    LightFrame(const LightFrame&) = delete;
    LightFrame& operator=(const LightFrame&) = delete;

    [[nodiscard]] int Count() const { return m_nCount; }
    // Indexes outside the frame are ignored (Set) or read as dark (Get).
    void Set(int led, LedColor colour) {
        if (led >= 0 && led < m_nCount)
            m_leds[static_cast<std::size_t>(led)].store(colour, std::memory_order_relaxed);
    }
    [[nodiscard]] LedColor Get(int led) const {
        if (led < 0 || led >= m_nCount)
            return {};
        return m_leds[static_cast<std::size_t>(led)].load(std::memory_order_relaxed);
    }
    void Fill(LedColor colour) {
        for (int i = 0; i < m_nCount; ++i)
            m_leds[static_cast<std::size_t>(i)].store(colour, std::memory_order_relaxed);
    }

  private:
    int m_nCount;
    std::unique_ptr<std::atomic<LedColor>[]> m_leds;
};
static_assert(std::atomic<LedColor>::is_always_lock_free);

}  // namespace lighting
