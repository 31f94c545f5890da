// SettingUsageStats: what Rozur Eviz keeps in memory while the program runs: its settings mirrored
// from "SmartEyesInfo", the prompt-open flag, the fixed night window, and counts of how the stored
// game-mode profiles set DPI, lighting and keys, with their rankings. Nothing of it is saved.
//
// Device entries are 1-based rows of the device table: 1 mouse, 2 keyboard, 3 mouse pad,
// 4 headset, 5 hub. Light counts exist for entries 1 to 5, key counts for 1 and 2; any other entry
// is ignored and answered with 0 or an empty copy.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace smarteyes {

// An hour and a minute of the day.
struct DayTime {
    int nHour = 0;
    int nMinute = 0;
    friend bool operator==(const DayTime&, const DayTime&) = default;
};

// The eight light properties, in their order within LightPropertyHistograms.
enum class LightProperty : int {
    kSelectItem = 0,
    kSpeed,
    kLight,
    kRed,
    kBlue,
    kGreen,
    kMultiColor,
    kDirection,
};
constexpr int kLightPropertyCount = 8;

// Per property, a count per value. Light counts hold samples - 1: a value seen once holds 0 and a
// value below the highest seen that was never seen holds -1. A ranking holds one value (the most
// used) or nothing.
using LightPropertyHistograms = std::array<std::vector<int32_t>, kLightPropertyCount>;

// One observed key assignment: the three bytes of a 24-bit "Assignment" code.
struct KeyUsageRecord {
    uint8_t byType = 0;
    uint8_t byParam1 = 0;
    uint8_t byParam2 = 0;

    static KeyUsageRecord FromAssignment(int64_t assignment);
    [[nodiscard]] int ToAssignment() const { return byType << 16 | byParam1 << 8 | byParam2; }
    [[nodiscard]] bool IsZero() const { return byType == 0 && byParam1 == 0 && byParam2 == 0; }
    friend bool operator==(const KeyUsageRecord&, const KeyUsageRecord&) = default;
    // Ordered by the second parameter, then the first, then the type.
    friend bool operator<(const KeyUsageRecord& a, const KeyUsageRecord& b);
};

// A key's samples as counts per distinct record, so the statistics stay small however many
// passes run before a recommendation is accepted.
using KeyUsageCounts = std::map<KeyUsageRecord, int64_t>;
using KeyUsageMap = std::map<int, KeyUsageCounts>;

struct LightUsageBlock {
    LightPropertyHistograms m_Counts;
    std::vector<LightPropertyHistograms> m_vecStepCounts;
    LightPropertyHistograms m_Ranked;
    std::vector<LightPropertyHistograms> m_vecStepRanked;
};

// Values beyond these are not counted: the sampling cuts light values to a byte, a custom effect
// has a handful of steps, and a 16-bit DPI divided by 200 is at most 327.
constexpr int kMaxLightValue = 255;
constexpr int kMaxLightSteps = 256;
constexpr int kMaxDpiBucket = 327;
constexpr int kMaxDpiStage = 15;

// The kinds of the suggestion message (wParam of UWM_SMARTEYES_MSG).
enum ESmartEyesSuggestion : int {
    SUGGEST_GAME_CLIENT = 0,
    SUGGEST_NIGHT_MODE = 1,
    SUGGEST_MEDIA_PLAYER = 2,
    SUGGEST_OFFICE = 3,
    SUGGEST_RECOMMENDED = 5,
};

class SettingUsageStats {
  public:
    static constexpr int kSenseCount = 5;
    static constexpr int kSenseDpi = 0;
    static constexpr int kSenseKeys = 2;
    static constexpr int kSenseLight = 4;

    // "ActivateSmartEyes" and "StarteSmartEyes".
    void SetActivated(bool activated) { m_bActivateSmartEyes = activated; }
    [[nodiscard]] bool IsActivated() const { return m_bActivateSmartEyes; }
    void SetStarted(bool started) { m_bStarteSmartEyes = started; }
    [[nodiscard]] bool IsStarted() const { return m_bStarteSmartEyes; }

    // "SmartEyesSense"[index]."SenseFlags"; false and nothing stored for an index beyond 4.
    bool SetSenseFlag(int index, bool flag);
    [[nodiscard]] bool GetSenseFlag(int index) const;

    // "SmartEyeswHour" / "SmartEyeswMinute": true for 0..24 and 0..59, else false and the time
    // stays as it was (18:00 after construction).
    bool SetSenseTime(int hour, int minute);
    [[nodiscard]] DayTime GetSenseTime() const { return m_senseTime; }
    [[nodiscard]] int GetSenseHour() const { return m_senseTime.nHour; }
    [[nodiscard]] int GetSenseMinute() const { return m_senseTime.nMinute; }

    // A Rozur Eviz prompt is on screen; no second one opens meanwhile.
    void SetPromptOpen(bool open) { m_bPromptOpen = open; }
    [[nodiscard]] bool IsPromptOpen() const { return m_bPromptOpen; }

    // A refused suggestion kind is not proposed again for a day of use: minutes left per kind,
    // counted down by the minutes the program runs and kept in the settings file.
    static constexpr int kBackOffMinutes = 24 * 60;
    static constexpr int kSuggestionKinds = 6;
    void BackOff(int kind);
    [[nodiscard]] bool IsBackingOff(int kind) const;
    void SetBackOffMinutes(int kind, int minutes);
    [[nodiscard]] int GetBackOffMinutes(int kind) const;
    // The clock's minute of the hour: a new one counts a minute of use. True when the back-offs
    // are worth saving (every ten minutes while one runs, and when one ends).
    bool CountUseMinute(int minuteOfHour);
    // The saved back-offs are read once, on the first suggestion or minute after start.
    [[nodiscard]] bool IsBackOffLoaded() const { return m_bBackOffLoaded; }
    void MarkBackOffLoaded() { m_bBackOffLoaded = true; }

    // The night window the Rozur Eviz clock watches.
    [[nodiscard]] DayTime GetNightStartTime() const { return m_NightStart; }
    [[nodiscard]] DayTime GetNightEndTime() const { return m_NightEnd; }

    // DPI counts: the active stage index and the DPI bucket (horizontal DPI / 200) of the stored
    // stages, each a number of samples. Set stores inside the vector only; Get answers 0 outside;
    // Resize keeps the first counts and fills new cells with 0.
    void SetDpiStageCount(int index, int count);
    [[nodiscard]] int GetDpiStageCount(int index) const;
    void ResizeDpiStageCount(int n);
    [[nodiscard]] int GetDpiStageCountSize() const;
    void SetDpiValueCount(int index, int count);
    [[nodiscard]] int GetDpiValueCount(int index) const;
    void ResizeDpiValueCount(int n);
    [[nodiscard]] int GetDpiValueCountSize() const;
    // One more sample of a stage or a bucket, the vector grown to hold it. A negative stage counts
    // nothing; buckets are clamped to 0..kMaxDpiBucket.
    void CountDpiStage(int stage);
    void CountDpiValue(int bucket);
    // Samples of all stages together: what the DPI trigger compares with its limit.
    [[nodiscard]] int64_t GetDpiStageSampleTotal() const;
    // (stage, bucket) pairs: the i-th most used stage with the i-th most used bucket.
    [[nodiscard]] std::vector<std::pair<int, int>> GetDpiRanking() const { return m_vecDpiRanking; }
    void RankDpiUsage();

    // Key counts, entries 1 and 2.
    void AddKeyUsage(int entry, int keyIndex, const KeyUsageRecord& record);
    // The key's distinct records with their counts; empty for a key never sampled.
    [[nodiscard]] KeyUsageCounts GetKeyUsage(int entry, int keyIndex) const;
    // Records sampled for the key: what the key trigger compares with its limit.
    [[nodiscard]] int64_t GetKeyUsageTotal(int entry, int keyIndex) const;
    void RankKeyUsage(int entry);
    // Index = key index; keys never sampled below the highest sampled one hold the zero record.
    [[nodiscard]] std::vector<KeyUsageRecord> GetKeyRanking(int entry) const;

    // Light counts, entries 1 to 5: the Count/Get/Resize/Size and the step families of each
    // property, the property given as an argument.
    void CountProperty(int entry, LightProperty property, int value);
    [[nodiscard]] std::vector<int32_t> GetPropertyCounts(int entry, LightProperty property) const;
    void ResizePropertyCounts(int entry, LightProperty property, int n);
    [[nodiscard]] int GetPropertyCountsSize(int entry, LightProperty property) const;
    // Samples of the property together: what the light trigger compares with its limit.
    [[nodiscard]] int64_t GetPropertySampleTotal(int entry, LightProperty property) const;
    void CountStepProperty(int entry, int step, LightProperty property, int value);
    void GrowStepProperty(int entry, int step, LightProperty property, int n);
    [[nodiscard]] int GetStepPropertySize(int entry, int step, LightProperty property) const;
    [[nodiscard]] std::vector<LightPropertyHistograms> GetStepCounts(int entry) const;
    void RankLightUsage(int entry);
    void RankLightStepUsage(int entry);
    [[nodiscard]] LightPropertyHistograms GetLightRanking(int entry) const;
    [[nodiscard]] std::vector<LightPropertyHistograms> GetLightStepRanking(int entry) const;

    // Empties the counts; the settings, the prompt flag, the night window and the rankings stay.
    void Clear();

  private:
    [[nodiscard]] KeyUsageMap* KeyMapOf(int entry);
    [[nodiscard]] const KeyUsageMap* KeyMapOf(int entry) const;
    [[nodiscard]] LightUsageBlock* LightBlockOf(int entry);
    [[nodiscard]] const LightUsageBlock* LightBlockOf(int entry) const;

    bool m_bActivateSmartEyes = false;
    bool m_bStarteSmartEyes = false;
    std::array<bool, kSenseCount> m_bSenseFlags{};
    DayTime m_senseTime{18, 0};
    bool m_bPromptOpen = false;
    std::array<int, kSuggestionKinds> m_nBackOffMinutes{};
    bool m_bBackOffLoaded = false;
    int m_nLastUseMinute = -1;
    int m_nUseMinutes = 0;
    std::vector<int32_t> m_vecDpiStageCount;
    std::vector<int32_t> m_vecDpiValueCount;
    std::vector<std::pair<int, int>> m_vecDpiRanking;
    // [0] entry 2 (keyboard), [1] entry 1 (mouse).
    std::array<KeyUsageMap, 2> m_mapKeyUsage;
    std::array<std::vector<KeyUsageRecord>, 2> m_vecKeyRanking;
    DayTime m_NightStart{22, 0};
    DayTime m_NightEnd{8, 0};
    // Entries 2, 1, 3, 4, 5 in this order.
    std::array<LightUsageBlock, 5> m_LightUsage;
};

// Values ordered by their counts, highest first; equal counts keep ascending value order.
[[nodiscard]] std::vector<int> RankCounts(const std::vector<int32_t>& counts);

}  // namespace smarteyes
