// The cover panel's settings summary.
#include "gamemode/cover_settings_text.h"

#include <string>

namespace gamemode {

namespace {

// The record's DPI stages: five of nine bytes from byte 14 (active flag first, then the XY flag
// and the horizontal DPI, low byte first); byte 12 is the active stage.
constexpr std::size_t kActiveStageByte = 12;
constexpr std::size_t kFirstStageByte = 14;
constexpr std::size_t kStageBytes = 9;
constexpr int kStageCount = 5;
// The last stage is the smart DPI: it shows a name, not a number.
constexpr int kSmartStage = 4;

std::u16string Number(int value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

std::u16string StageList(const CoverSummaryInput& input) {
    const profile::MouseSettingsRecord& r = input.record;
    std::u16string list;
    int listed = 0;
    const auto separate = [&] {
        if (listed++ > 0)
            list += u'/';
    };
    for (int stage = 0; stage < kStageCount; ++stage) {
        const std::size_t at = kFirstStageByte + static_cast<std::size_t>(stage) * kStageBytes;
        if (r[at] == 0)
            continue;
        separate();
        if (stage == kSmartStage) {
            list += input.text(u"smart_DPI");
            continue;
        }
        list += Number(r[at + 2] | (r[at + 3] << 8));
        if (stage == r[kActiveStageByte])
            list += input.text(u"cover_DPI_select");
    }
    if (listed != kStageCount) {
        list += input.text(u"cover_DPI_select_portion");
        const std::u16string count = Number(listed);
        for (std::size_t at = list.find(u'_'); at != std::u16string::npos;
             at = list.find(u'_', at + count.size()))
            list.replace(at, 1, count);
    }
    return list;
}

}  // namespace

std::u16string BuildCoverSettingsText(const CoverSummaryInput& input) {
    std::u16string summary = u"DPI : " + StageList(input) + u"\n";
    summary += input.text(u"Light_Set") + u" : " + input.effectName + u"\n";
    for (const std::u16string& tip : input.keyTips) {
        const std::size_t end = tip.find(u'\n');
        if (end != std::u16string::npos)
            summary += tip.substr(0, end + 1);
    }
    return summary;
}

}  // namespace gamemode
