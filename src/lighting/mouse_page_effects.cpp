// The mouse page's and the mouse-pad page's own effects.
#include "lighting/mouse_page_effects.h"

#include "lighting/color_tables.h"
#include "lighting/step_counter.h"

namespace lighting {

namespace {

// The setting's effect byte indexes this table. Each entry names the effect and the pace-table row
// that times it, so the two four-colour variants reuse the rows of plain breathing (2) and plain
// flash (1).
constexpr std::array<PageMode, 9> kMousePageModes = {{
    {MousePageEffects::kWave, 0},
    {PAGE_FLASH, 1},
    {PAGE_BREATHING, 2},
    {PAGE_STATIC, 3},
    {MousePageEffects::kReactive, 4},
    {PAGE_SPECTRUM, 5},
    {PAGE_FOUR_COLOR_BREATHING, 2},
    {PAGE_FOUR_COLOR_FLASH, 1},
    {PAGE_OFF, 8},
}};

// The pad numbers its modes differently from the mouse: 0 is breathing here and the wave there.
// Modes 8 and 9 again borrow the rows of their plain forms, 0 and 2.
constexpr std::array<PageMode, 10> kPadPageModes = {{
    {PAGE_BREATHING, 0},
    {PAGE_STATIC, 1},
    {PAGE_FLASH, 2},
    {PadPageEffects::kWave, 3},
    {PAGE_SPECTRUM, 4},
    {PAGE_OFF, 5},
    {PadPageEffects::kMode6, 6},
    {PadPageEffects::kMode7, 7},
    {PAGE_FOUR_COLOR_BREATHING, 0},
    {PAGE_FOUR_COLOR_FLASH, 2},
}};

constexpr BYTE kNoGroupLed = 255;
using Group = std::array<BYTE, 3>;

// The mouse's LED groups for the comet (LED indexes; kNoGroupLed none).
constexpr std::array<Group, 9> kDefaultGroups = {{{0, 18, 18},
                                                  {1, 255, 17},
                                                  {2, 255, 16},
                                                  {3, 255, 15},
                                                  {4, 255, 14},
                                                  {5, 255, 13},
                                                  {6, 255, 12},
                                                  {7, 9, 11},
                                                  {8, 9, 10}}};
// LED 10 closes both of the last two groups, and the later group's write is the one that stays.
// The first entry of each group must be a real LED, because the comet reads its colour back from
// there.
constexpr std::array<Group, 7> kGroups1184 = {{{3, 255, 15},
                                               {4, 255, 14},
                                               {5, 255, 13},
                                               {6, 255, 12},
                                               {7, 255, 11},
                                               {8, 255, 10},
                                               {9, 255, 10}}};
constexpr win::WORD kProduct1184 = 0x1184;
constexpr win::WORD kProduct1251 = 0x1251;

// The pad's LED pairs for mode 7.
constexpr std::array<std::array<BYTE, 2>, 7> kPadPairs = {
    {{1, 14}, {2, 13}, {3, 12}, {4, 11}, {5, 10}, {6, 9}, {7, 8}}};

// On false, found is left untouched, and the engine's Tick plays the mode as a sequence instead.
template <std::size_t N>
bool FindIn(const std::array<PageMode, N>& table, int mode, PageMode& found) {
    if (mode < 0 || mode >= static_cast<int>(N))
        return false;
    found = table[static_cast<std::size_t>(mode)];
    return true;
}

// The wave both pages run: the phase steps by `step`, each LED's position by `advance`.
void Wave(PageLedWords& frame, const StepSetting& s, BYTE& phase, int step, int advance) {
    // The phase and the positions run over 192 places in multicolour and 96 in a single colour.
    const int limit = s.bMultiColor ? 192 : 96;
    phase = StepCounter(s.bUp, limit, phase, step);
    // The modulo keeps the position below the limit even when the phase was left higher by another
    // effect or by the 192-place wave: phase 150 with limit 96 gives 55.
    int index = (phase + 1) % limit;
    for (auto& led : frame) {
        led.store(WaveWord(s, index), std::memory_order_relaxed);
        // Neighbouring LEDs sit `advance` places apart, so with 14 and a limit of 192, position
        // 185 is followed by 7.
        index = (index + advance) % limit;
    }
}

}  // namespace

// ---- mouse page

MousePageEffects::MousePageEffects(PageLedWords& frame, PageLedWords& zoneColours)
    : PageLightEngine(frame, zoneColours, PageZoneEffects::Kind::kMouse, kMouseSequenceModes) {}

// Reads only a constant table, so TicksToNextWork can call it without holding m_csEffect.
bool MousePageEffects::FindMode(int mode, PageMode& found) const {
    return FindIn(kMousePageModes, mode, found);
}

// Reached from RunEffectLocked with m_csEffect already held, which is why the effects below use
// the phase, glow and ring directly. A number that matches neither effect leaves the frame as it
// was.
void MousePageEffects::RunOwnEffect(int effect) {
    if (effect == kWave)
        EffectWave();
    else if (effect == kReactive)
        EffectReactive();
}

void MousePageEffects::EffectWave() {
    Wave(m_Frame, Step(), m_nPhase, 4, 14);
}

// The 0x1251 mouse takes the first seven default groups. Any other id, including the initial 0,
// gets all nine.
void MousePageEffects::EffectReactive() {
    if (m_wProductId == kProduct1184)
        EffectReactiveSevenGroups(kGroups1184);
    else if (m_wProductId == kProduct1251)
        EffectReactiveSevenGroups(std::span(kDefaultGroups).first(7));
    else
        EffectReactiveDefault();
}

void MousePageEffects::LightGroup(std::span<const BYTE> leds, Rgb colour, int level) {
    // Entries of none or past the mouse's LEDs are skipped.
    for (const BYTE led : leds) {
        // A group may name the same LED twice, as {0, 18, 18} does; the second write just repeats
        // the first.
        if (led != kNoGroupLed && led < LedCount())
            SetLed(led, colour, level);
    }
}

// One lit ring cell is the comet's head. The order is light, rotate, then fade and draw, so a
// group the head reaches is set to 255 and drawn at 195, then at 135, 75 and 0 on the next steps.
void MousePageEffects::EffectReactiveDefault() {
    const StepSetting s = Step();
    m_nPhase = StepCounter(s.bUp, 192, m_nPhase, 1);
    int c = m_nPhase;
    GlowRingKeys(static_cast<int>(kDefaultGroups.size()));
    // The ring has 23 cells but only the first nine light a group, so the comet goes dark between
    // laps while its cell passes through the other fourteen.
    RotateReactiveRing(s.bUp, kPageRingCells);
    // Both tests must come before the loop, which fades the glows they look at.
    const bool headAtStart = m_Glow[0] != 0 && m_Glow[8] == 0;
    const bool headAtEnd = m_Glow[8] != 0 && m_Glow[0] == 0;
    for (std::size_t i = 0; i < kDefaultGroups.size(); ++i) {
        DecayKeyGlow(static_cast<int>(i));
        Rgb colour = s.rgb;
        if (s.bMultiColor) {
            // Each group lies 12 wheel places past the one before: phase 180 gives 0 for the first
            // group and 12 for the second.
            c = (c + 12) % 192;
            colour = g_ColorWheel[static_cast<std::size_t>(c)];
            // The comet's head keeps the colour its end LED shows while it wraps round.
            if (!s.bUp && headAtStart)
                colour = RgbOf(LedWord(0));
            else if (s.bUp && headAtEnd)
                colour = RgbOf(LedWord(8));
        }
        // LED 9 is in the last two groups; group 8 is drawn last and decides what it shows.
        LightGroup(kDefaultGroups[i], colour, Scaled(s.nLevel, m_Glow[i]));
    }
}

void MousePageEffects::EffectReactiveSevenGroups(std::span<const Group> groups) {
    const StepSetting s = Step();
    m_nPhase = StepCounter(s.bUp, 12, m_nPhase, 1);
    const int c = m_nPhase >= 12 ? m_nPhase - 12 : m_nPhase;
    GlowRingKeys(9);
    // Only as many cells as there are groups rotate, so the head passes straight from one end to
    // the other with no dark pause. Going up moves it towards group 0, the reverse of the
    // nine-group comet.
    RotateReactiveRing(!s.bUp, static_cast<int>(groups.size()));
    const std::size_t last = groups.size() - 1;
    // With one lit cell this holds on the step the head reaches its final group. Each group then
    // keeps the colour already in its first LED; on other steps all groups share one of the twelve
    // colours.
    const bool keep =
        s.bUp ? (m_Glow[0] != 0 && m_Glow[last] == 0) : (m_Glow[last] != 0 && m_Glow[0] == 0);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        DecayKeyGlow(static_cast<int>(i));
        Rgb colour = s.rgb;
        if (s.bMultiColor)
            colour =
                keep ? RgbOf(LedWord(groups[i][0])) : g_TwelveColors[static_cast<std::size_t>(c)];
        LightGroup(groups[i], colour, Scaled(s.nLevel, m_Glow[i]));
    }
}

// ---- mouse-pad page

PadPageEffects::PadPageEffects(PageLedWords& frame, PageLedWords& zoneColours)
    : PageLightEngine(frame, zoneColours, PageZoneEffects::Kind::kMouse, kPadSequenceModes) {}

bool PadPageEffects::FindMode(int mode, PageMode& found) const {
    return FindIn(kPadPageModes, mode, found);
}

void PadPageEffects::RunOwnEffect(int effect) {
    if (effect == kWave)
        EffectWave();
    else if (effect == kMode6)
        EffectRing(false);
    else if (effect == kMode7)
        EffectRing(true);
}

// Smaller steps than the mouse's make a slower wave, and the smaller advance stretches it over
// twice as many LEDs.
void PadPageEffects::EffectWave() {
    Wave(m_Frame, Step(), m_nPhase, 1, 7);
}

void PadPageEffects::ClearReactiveBuffers(bool seedRing) {
    PageLightEngine::ClearReactiveBuffers(seedRing);
    // The base call has already released the lock, so a step can fall between the two and meet the
    // cleared ring with the old counter.
    std::lock_guard lock(m_csEffect);
    m_nRingCounter = 0;
}

BYTE PadPageEffects::GetRingCounter() const {
    std::lock_guard lock(m_csEffect);
    return m_nRingCounter;
}

void PadPageEffects::EffectRing(bool pairs) {
    const StepSetting s = Step();
    m_nPhase = StepCounter(s.bUp, 192, m_nPhase, 1);
    const int units = pairs ? static_cast<int>(kPadPairs.size()) : LedCount();
    // The ring moves on every second step: eight cells round the pairs, all 23 round the LEDs.
    if (m_nRingCounter > 1) {
        // After a clear, steps one and two only raise the counter to 2, and step three moves the
        // ring. The glows fade on every step, so a unit lit at 195 drops to 135 before the ring
        // moves again.
        m_nRingCounter = 0;
        GlowRingKeys(units);
        if (pairs)
            RotateReactiveRing(!s.bUp, 8);
        else
            RotateReactiveRing(s.bUp, kPageRingCells);
    }
    ++m_nRingCounter;
    const auto last = static_cast<std::size_t>(units > 0 ? units - 1 : 0);
    // While the glow tested here lasts, every unit keeps the colour stored in its first LED.
    const bool keep = s.bUp ? m_Glow[0] != 0 : (units > 0 && m_Glow[last] != 0);
    for (int i = 0; i < units && i < kPageMaxLeds; ++i) {
        const auto u = static_cast<std::size_t>(i);
        const int first = pairs ? kPadPairs[u][0] : i;
        DecayKeyGlow(i);
        Rgb colour = s.rgb;
        if (s.bMultiColor) {
            // The phase itself moves on by 12 per unit, so the next step continues from there. It
            // wraps as a byte, and the modulo keeps the wheel index in range: 188 becomes 200,
            // index 8.
            m_nPhase = static_cast<BYTE>(m_nPhase + 12);
            colour = keep ? RgbOf(LedWord(first)) : g_ColorWheel[m_nPhase % 192];
        }
        const int level = Scaled(s.nLevel, m_Glow[u]);
        // A pair whose LED the pad does not have is lit on the LED it has.
        if (first < LedCount())
            SetLed(first, colour, level);
        if (pairs && kPadPairs[u][1] < LedCount())
            SetLed(kPadPairs[u][1], colour, level);
    }
}

}  // namespace lighting
