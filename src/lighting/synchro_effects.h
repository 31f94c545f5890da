// SynchroEffects: the five steps of synchronised lighting. Each computes one colour and level,
// writes it into every LED of every main-window frame whose device takes part, and hands it to
// the device pages that take part, so every such device shows the same colour at once.
#pragma once

#include <array>
#include <atomic>
#include <functional>

#include "lighting/light_settings.h"
#include "lighting/light_types.h"

namespace lighting {

// SynchroLightEffect: the values of the synchronised setting's SelectItem.
enum SynchroLightEffect : int {
    SYNCHRO_LIGHT_BREATHING = 0,
    SYNCHRO_LIGHT_STATIC = 1,
    SYNCHRO_LIGHT_FLASH = 2,
    SYNCHRO_LIGHT_SPECTRUM = 3,
    SYNCHRO_LIGHT_OFF = 4,
    SYNCHRO_LIGHT_BUILTIN_COUNT = 5,
};

// A device's colour for the pages: red in bits 0-7, green 8-15, blue 16-23, level 24-31.
constexpr DWORD PackSynchroColor(BYTE red, BYTE green, BYTE blue, BYTE level) {
    return static_cast<DWORD>(red) | static_cast<DWORD>(green) << 8 |
           static_cast<DWORD>(blue) << 16 | static_cast<DWORD>(level) << 24;
}

// One main-window frame and the synchronisation flags of the channels that feed it (the mouse
// frame has two: the wired mouse and the receiver); the frame is written while either is set.
struct SynchroTarget {
    LightFrame* pFrame = nullptr;
    const std::atomic<win::BOOL>* pFlag = nullptr;
    const std::atomic<win::BOOL>* pSecondFlag = nullptr;

    [[nodiscard]] bool IsFlagged() const {
        return (pFlag != nullptr && pFlag->load(std::memory_order_relaxed) != 0) ||
               (pSecondFlag != nullptr && pSecondFlag->load(std::memory_order_relaxed) != 0);
    }
};

// Keyboard, mouse, mouse pad, hub, headset.
constexpr int kSynchroTargets = 5;

class SynchroEffects {
  public:
    // Gives the step's colour to the pages (red, green, blue, level); the main window walks its
    // page lists (PushSynchroColorToPages).
    using PagePush = std::function<void(BYTE red, BYTE green, BYTE blue, BYTE level)>;

    SynchroEffects(LightInfoRecord& setting,
                   const std::array<SynchroTarget, kSynchroTargets>& targets);
    SynchroEffects(const SynchroEffects&) = delete;
    SynchroEffects& operator=(const SynchroEffects&) = delete;

    void SetPagePush(PagePush push) { m_PagePush = std::move(push); }

    // Runs the step of an effect number; false (nothing written) for any other number.
    bool Step(int effect);

    void Breathing();
    void Static();
    void Flash();
    void Spectrum();
    void Off();

    // Counters, for tests.
    [[nodiscard]] int GetSpectrumIndex() const { return m_nSpectrumIndex; }
    [[nodiscard]] BYTE GetBreathPhase() const { return m_nBreathPhase; }
    [[nodiscard]] int GetBreathColorIndex() const { return m_nBreathColorIndex; }
    [[nodiscard]] bool IsFlashOn() const { return m_bFlashOn != 0; }
    [[nodiscard]] BYTE GetFlashColorIndex() const { return m_nFlashColorIndex; }

  private:
    // Writes the colour into the flagged frames, then pushes it to the pages.
    void WriteColour(LedColor colour);

    LightInfoRecord& m_Setting;
    std::array<SynchroTarget, kSynchroTargets> m_Targets;
    PagePush m_PagePush;

    int m_nSpectrumIndex = 0;
    BYTE m_nBreathPhase = 0;
    int m_nBreathColorIndex = 0;
    BYTE m_bFlashOn = 0;
    BYTE m_nFlashColorIndex = 0;
    DWORD m_dwFlashTime = 0;
};

// Gives the packed colour to every LED of every page whose channel takes part, walking the lists
// in the order given (the main window passes its mice, mouse pads, then keyboards). A page is any
// type with GetChannel(), GetLedCount() and SetLedColor(index, packed).
template <typename... PageLists>
void PushSynchroColorToPages(DWORD packed, const PageLists&... lists) {
    auto pushList = [packed](const auto& list) {
        for (auto* page : list) {
            if (page == nullptr)
                continue;
            const auto* channel = page->GetChannel();
            if (channel == nullptr || channel->m_bSynchro.load(std::memory_order_relaxed) == 0)
                continue;
            const int count = page->GetLedCount();
            for (int led = 0; led < count; ++led)
                page->SetLedColor(led, packed);
        }
    };
    (pushList(lists), ...);
}

}  // namespace lighting
