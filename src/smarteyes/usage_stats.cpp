// Rozur Eviz's settings, counts and rankings.
#include "smarteyes/usage_stats.h"

#include <algorithm>
#include <numeric>

namespace smarteyes {

namespace {

// Tallies samples in vectors whose index is the sampled value, and key assignments in maps per
// key, then turns the tallies into rankings when asked. The Count methods grow a vector to reach a
// new value; the Rank methods read the counts and write separate members, so the last rankings
// stay readable after Clear. Entry numbers go through KeyMapOf or LightBlockOf, whose null for an
// unknown entry makes the callers do nothing or answer empty. DPI cells start at 0 but light cells
// at -1, so the two are totalled differently. The same object carries the settings and the
// back-off countdown.
std::size_t Index(LightProperty property) {
    return static_cast<std::size_t>(property);
}

// Grows `counts` to `n` cells (or cuts it), new cells holding `fill`.
void ResizeCounts(std::vector<int32_t>& counts, int n, int32_t fill) {
    if (n < 0 || static_cast<std::size_t>(n) == counts.size())
        return;
    counts.resize(static_cast<std::size_t>(n), fill);
}

// One more sample at `value`, the vector grown to hold it (new cells hold `fill`).
void CountAt(std::vector<int32_t>& counts, int value, int32_t fill) {
    if (value < 0)
        return;
    // Growing only when the value lies outside matters, because ResizeCounts would also cut. With
    // fill -1, value 3 on an empty vector gives {-1, -1, -1, 0}, and a second sample makes the
    // last cell 1.
    if (static_cast<std::size_t>(value) >= counts.size())
        ResizeCounts(counts, value + 1, fill);
    ++counts[static_cast<std::size_t>(value)];
}

// Reduces each property to its most used value: {-1, 5, 5} gives 1, the lower of the two equals. A
// property without cells stays empty, which readers can tell apart from value 0.
LightPropertyHistograms RankHistograms(const LightPropertyHistograms& counts) {
    LightPropertyHistograms ranked;
    for (std::size_t p = 0; p < counts.size(); ++p) {
        const std::vector<int> order = RankCounts(counts[p]);
        if (!order.empty())
            ranked[p].push_back(order.front());
    }
    return ranked;
}

}  // namespace

// Each cast keeps the low eight bits, so 0x010203 splits into type 1, first parameter 2 and second
// parameter 3. Bits above the 24th are dropped.
KeyUsageRecord KeyUsageRecord::FromAssignment(int64_t assignment) {
    return {static_cast<uint8_t>(assignment >> 16), static_cast<uint8_t>(assignment >> 8),
            static_cast<uint8_t>(assignment)};
}

// All three bytes take part, so two records are equivalent as map keys only when they are equal.
// The order also settles ties in RankKeyUsage.
bool operator<(const KeyUsageRecord& a, const KeyUsageRecord& b) {
    if (a.byParam2 != b.byParam2)
        return a.byParam2 < b.byParam2;
    if (a.byParam1 != b.byParam1)
        return a.byParam1 < b.byParam1;
    return a.byType < b.byType;
}

// Sorts the indexes rather than the counts, so {1, 4, 4, 0} gives 1, 2, 0, 3. The stable sort
// keeps equal counts in ascending order, and only relative size matters, so light counts starting
// at -1 rank correctly too.
std::vector<int> RankCounts(const std::vector<int32_t>& counts) {
    std::vector<int> order(counts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return counts[static_cast<std::size_t>(a)] > counts[static_cast<std::size_t>(b)];
    });
    return order;
}

bool SettingUsageStats::SetSenseFlag(int index, bool flag) {
    if (index < 0 || index >= kSenseCount)
        return false;
    m_bSenseFlags[static_cast<std::size_t>(index)] = flag;
    return true;
}

bool SettingUsageStats::GetSenseFlag(int index) const {
    if (index < 0 || index >= kSenseCount)
        return false;
    return m_bSenseFlags[static_cast<std::size_t>(index)];
}

// Both parts are checked before either is stored, so a refused call never leaves a new hour beside
// an old minute.
bool SettingUsageStats::SetSenseTime(int hour, int minute) {
    if (hour < 0 || hour > 24 || minute < 0 || minute > 59)
        return false;
    m_senseTime = DayTime{hour, minute};
    return true;
}

void SettingUsageStats::BackOff(int kind) {
    SetBackOffMinutes(kind, kBackOffMinutes);
}

bool SettingUsageStats::IsBackingOff(int kind) const {
    return GetBackOffMinutes(kind) > 0;
}

void SettingUsageStats::SetBackOffMinutes(int kind, int minutes) {
    // The clamp keeps a stored value within 0 to 1440: 5000 becomes 1440 and -3 becomes 0. The
    // lower bound matters to CountUseMinute, which counts down and recognises the end by reaching
    // exactly 0.
    if (kind >= 0 && kind < kSuggestionKinds)
        m_nBackOffMinutes[static_cast<std::size_t>(kind)] = std::clamp(minutes, 0, kBackOffMinutes);
}

int SettingUsageStats::GetBackOffMinutes(int kind) const {
    if (kind < 0 || kind >= kSuggestionKinds)
        return 0;
    return m_nBackOffMinutes[static_cast<std::size_t>(kind)];
}

// Can be called many times a minute, since a repeated minute changes nothing. The first call only
// notes where the clock stands: starting at 58, the call with 59 counts the first minute of use.
bool SettingUsageStats::CountUseMinute(int minuteOfHour) {
    if (minuteOfHour == m_nLastUseMinute)
        return false;
    const bool first = m_nLastUseMinute < 0;
    m_nLastUseMinute = minuteOfHour;
    if (first)
        return false;  // the minute the program started in is not a whole one
    ++m_nUseMinutes;
    bool ended = false;
    bool running = false;
    for (int& minutes : m_nBackOffMinutes) {
        // A kind at 0 is not backing off; skipping it keeps it from going negative and from being
        // reported as ended again.
        if (minutes == 0)
            continue;
        --minutes;
        ended = ended || minutes == 0;
        running = running || minutes > 0;
    }
    // An ending is reported at once, whatever the minute count. Otherwise a running back-off gives
    // true at use minutes 10, 20 and so on, so a caller saving on true does not write every
    // minute.
    return ended || (running && m_nUseMinutes % 10 == 0);
}

void SettingUsageStats::SetDpiStageCount(int index, int count) {
    if (index >= 0 && static_cast<std::size_t>(index) < m_vecDpiStageCount.size())
        m_vecDpiStageCount[static_cast<std::size_t>(index)] = count;
}

int SettingUsageStats::GetDpiStageCount(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_vecDpiStageCount.size())
        return 0;
    return m_vecDpiStageCount[static_cast<std::size_t>(index)];
}

void SettingUsageStats::ResizeDpiStageCount(int n) {
    ResizeCounts(m_vecDpiStageCount, n, 0);
}

int SettingUsageStats::GetDpiStageCountSize() const {
    return static_cast<int>(m_vecDpiStageCount.size());
}

void SettingUsageStats::SetDpiValueCount(int index, int count) {
    if (index >= 0 && static_cast<std::size_t>(index) < m_vecDpiValueCount.size())
        m_vecDpiValueCount[static_cast<std::size_t>(index)] = count;
}

int SettingUsageStats::GetDpiValueCount(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_vecDpiValueCount.size())
        return 0;
    return m_vecDpiValueCount[static_cast<std::size_t>(index)];
}

void SettingUsageStats::ResizeDpiValueCount(int n) {
    ResizeCounts(m_vecDpiValueCount, n, 0);
}

int SettingUsageStats::GetDpiValueCountSize() const {
    return static_cast<int>(m_vecDpiValueCount.size());
}

void SettingUsageStats::CountDpiStage(int stage) {
    // Stages above kMaxDpiStage are dropped here and negative ones in CountAt, so counting never
    // grows the vector past 16 cells.
    if (stage <= kMaxDpiStage)
        CountAt(m_vecDpiStageCount, stage, 0);
}

void SettingUsageStats::CountDpiValue(int bucket) {
    // Unlike stages, out-of-range buckets are still counted, in the nearest end cell: 400 goes to
    // 327 and -1 to 0.
    CountAt(m_vecDpiValueCount, std::clamp(bucket, 0, kMaxDpiBucket), 0);
}

int64_t SettingUsageStats::GetDpiStageSampleTotal() const {
    return std::accumulate(m_vecDpiStageCount.begin(), m_vecDpiStageCount.end(), int64_t{0});
}

void SettingUsageStats::RankDpiUsage() {
    const std::vector<int> stages = RankCounts(m_vecDpiStageCount);
    const std::vector<int> buckets = RankCounts(m_vecDpiValueCount);
    m_vecDpiRanking.clear();
    // Pairs by rank, not by which bucket was seen with which stage. Stage counts {5, 9} and bucket
    // counts {0, 7, 2} rank as 1, 0 and 1, 2, 0, giving (1, 1) and (0, 2); the shorter list sets
    // the length.
    for (std::size_t i = 0; i < stages.size() && i < buckets.size(); ++i)
        m_vecDpiRanking.emplace_back(stages[i], buckets[i]);
}

// The slots run against the entry numbers, with 2 in slot 0 and 1 in slot 1. RankKeyUsage and
// GetKeyRanking use the same mapping for the rankings, so a change here must be made there too.
KeyUsageMap* SettingUsageStats::KeyMapOf(int entry) {
    if (entry == 2)
        return &m_mapKeyUsage[0];
    if (entry == 1)
        return &m_mapKeyUsage[1];
    return nullptr;
}

const KeyUsageMap* SettingUsageStats::KeyMapOf(int entry) const {
    // The cast only reuses the lookup; nothing is written, and the result is const again.
    return const_cast<SettingUsageStats*>(this)->KeyMapOf(entry);
}

void SettingUsageStats::AddKeyUsage(int entry, int keyIndex, const KeyUsageRecord& record) {
    // Both map lookups create what is missing, with a count of zero, so the first sample of a key
    // or record needs no special case.
    if (KeyUsageMap* map = KeyMapOf(entry))
        ++(*map)[keyIndex][record];
}

KeyUsageCounts SettingUsageStats::GetKeyUsage(int entry, int keyIndex) const {
    const KeyUsageMap* map = KeyMapOf(entry);
    if (map == nullptr)
        return {};
    const auto found = map->find(keyIndex);
    return found != map->end() ? found->second : KeyUsageCounts{};
}

int64_t SettingUsageStats::GetKeyUsageTotal(int entry, int keyIndex) const {
    int64_t total = 0;
    for (const auto& [record, count] : GetKeyUsage(entry, keyIndex))
        total += count;
    return total;
}

// Builds the ranking in a local vector and then replaces the old one whole, so no key from an
// earlier ranking lingers. With only keys 0 and 3 sampled it has four cells, 1 and 2 holding the
// zero record.
void SettingUsageStats::RankKeyUsage(int entry) {
    const KeyUsageMap* map = KeyMapOf(entry);
    if (map == nullptr)
        return;
    std::vector<KeyUsageRecord> ranking;
    for (const auto& [key, counts] : *map) {
        if (counts.empty() || key < 0)
            continue;
        // The map iterates in record order; the first record with the highest count wins.
        const auto best =
            std::max_element(counts.begin(), counts.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
        if (static_cast<std::size_t>(key) >= ranking.size())
            ranking.resize(static_cast<std::size_t>(key) + 1);
        ranking[static_cast<std::size_t>(key)] = best->first;
    }
    // Only entries 1 and 2 get past the null check above, so the else branch can only mean entry
    // 1.
    m_vecKeyRanking[entry == 2 ? 0 : 1] = std::move(ranking);
}

std::vector<KeyUsageRecord> SettingUsageStats::GetKeyRanking(int entry) const {
    if (entry == 2)
        return m_vecKeyRanking[0];
    if (entry == 1)
        return m_vecKeyRanking[1];
    return {};
}

LightUsageBlock* SettingUsageStats::LightBlockOf(int entry) {
    switch (entry) {
        case 2:
            return &m_LightUsage[0];
        case 1:
            return &m_LightUsage[1];
        case 3:
        case 4:
        case 5:
            // Entries 3 to 5 land in slots 2 to 4, following the swapped pair for 2 and 1.
            return &m_LightUsage[static_cast<std::size_t>(entry - 1)];
        default:
            return nullptr;
    }
}

const LightUsageBlock* SettingUsageStats::LightBlockOf(int entry) const {
    return const_cast<SettingUsageStats*>(this)->LightBlockOf(entry);
}

void SettingUsageStats::CountProperty(int entry, LightProperty property, int value) {
    LightUsageBlock* block = LightBlockOf(entry);
    // Fill -1 makes the first sample of a value read 0. The limit bounds each vector to 256 cells.
    if (block != nullptr && value <= kMaxLightValue)
        CountAt(block->m_Counts[Index(property)], value, -1);
}

std::vector<int32_t> SettingUsageStats::GetPropertyCounts(int entry, LightProperty property) const {
    const LightUsageBlock* block = LightBlockOf(entry);
    return block != nullptr ? block->m_Counts[Index(property)] : std::vector<int32_t>{};
}

void SettingUsageStats::ResizePropertyCounts(int entry, LightProperty property, int n) {
    LightUsageBlock* block = LightBlockOf(entry);
    if (block != nullptr && n <= kMaxLightValue + 1)
        ResizeCounts(block->m_Counts[Index(property)], n, -1);
}

int SettingUsageStats::GetPropertyCountsSize(int entry, LightProperty property) const {
    const LightUsageBlock* block = LightBlockOf(entry);
    return block != nullptr ? static_cast<int>(block->m_Counts[Index(property)].size()) : 0;
}

int64_t SettingUsageStats::GetPropertySampleTotal(int entry, LightProperty property) const {
    int64_t total = 0;
    for (int32_t count : GetPropertyCounts(entry, property)) {
        // Adds back the one that light counts leave out and skips values never seen: {2, -1, 0}
        // totals 3 + 1 = 4 samples.
        if (count >= 0)
            total += int64_t{count} + 1;
    }
    return total;
}

void SettingUsageStats::GrowStepProperty(int entry, int step, LightProperty property, int n) {
    LightUsageBlock* block = LightBlockOf(entry);
    if (block == nullptr || step < 0 || step >= kMaxLightSteps || n > kMaxLightValue + 1)
        return;
    // Steps skipped on the way get empty histograms, so the index in the vector remains the step
    // number.
    if (static_cast<std::size_t>(step) >= block->m_vecStepCounts.size())
        block->m_vecStepCounts.resize(static_cast<std::size_t>(step) + 1);
    ResizeCounts(block->m_vecStepCounts[static_cast<std::size_t>(step)][Index(property)], n, -1);
}

int SettingUsageStats::GetStepPropertySize(int entry, int step, LightProperty property) const {
    const LightUsageBlock* block = LightBlockOf(entry);
    if (block == nullptr || step < 0 ||
        static_cast<std::size_t>(step) >= block->m_vecStepCounts.size())
        return 0;
    return static_cast<int>(
        block->m_vecStepCounts[static_cast<std::size_t>(step)][Index(property)].size());
}

void SettingUsageStats::CountStepProperty(int entry, int step, LightProperty property, int value) {
    if (value < 0 || value > kMaxLightValue)
        return;
    // Grows only when the value has no cell yet, because GrowStepProperty takes a size and would
    // cut a longer vector.
    if (value >= GetStepPropertySize(entry, step, property))
        GrowStepProperty(entry, step, property, value + 1);
    LightUsageBlock* block = LightBlockOf(entry);
    // The growth is refused for an unknown entry or a step outside 0 to 255, so the step is
    // checked again before its cell is touched. Once the step exists, the cell for the value
    // exists too.
    if (block != nullptr && step >= 0 &&
        static_cast<std::size_t>(step) < block->m_vecStepCounts.size())
        ++block->m_vecStepCounts[static_cast<std::size_t>(step)][Index(property)]
                                [static_cast<std::size_t>(value)];
}

std::vector<LightPropertyHistograms> SettingUsageStats::GetStepCounts(int entry) const {
    const LightUsageBlock* block = LightBlockOf(entry);
    return block != nullptr ? block->m_vecStepCounts : std::vector<LightPropertyHistograms>{};
}

void SettingUsageStats::RankLightUsage(int entry) {
    if (LightUsageBlock* block = LightBlockOf(entry))
        block->m_Ranked = RankHistograms(block->m_Counts);
}

void SettingUsageStats::RankLightStepUsage(int entry) {
    LightUsageBlock* block = LightBlockOf(entry);
    if (block == nullptr)
        return;
    // Results are appended, so the old ones must go first. Steps without samples add an empty
    // ranking, which keeps positions equal to step numbers.
    block->m_vecStepRanked.clear();
    for (const LightPropertyHistograms& step : block->m_vecStepCounts)
        block->m_vecStepRanked.push_back(RankHistograms(step));
}

LightPropertyHistograms SettingUsageStats::GetLightRanking(int entry) const {
    const LightUsageBlock* block = LightBlockOf(entry);
    return block != nullptr ? block->m_Ranked : LightPropertyHistograms{};
}

std::vector<LightPropertyHistograms> SettingUsageStats::GetLightStepRanking(int entry) const {
    const LightUsageBlock* block = LightBlockOf(entry);
    return block != nullptr ? block->m_vecStepRanked : std::vector<LightPropertyHistograms>{};
}

// Rank before calling this: ranking afterwards would replace the kept rankings with empty ones.
// Vectors drop to no cells rather than to zeros, so light counts grow again from -1.
void SettingUsageStats::Clear() {
    m_vecDpiStageCount.clear();
    m_vecDpiValueCount.clear();
    for (KeyUsageMap& map : m_mapKeyUsage)
        map.clear();
    for (std::vector<KeyUsageRecord>& ranking : m_vecKeyRanking)
        ranking.clear();
    for (LightUsageBlock& block : m_LightUsage) {
        for (std::vector<int32_t>& counts : block.m_Counts)
            counts.clear();
        block.m_vecStepCounts.clear();
    }
}

}  // namespace smarteyes
