// The cover panel's settings summary from the mouse's record: the DPI stage list with the active
// stage and the stage count, the light line and the first line of each key's tool tip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamemode/cover_settings_text.h"

namespace gamemode {
namespace {

struct Stage {
    int index;
    int dpi;
};

CoverSummaryInput Input(const std::vector<Stage>& stages, int active) {
    CoverSummaryInput input;
    for (const Stage& s : stages) {
        // Each stage takes 9 bytes from offset 14, so stage 2 starts at 32. Its DPI is stored low
        // byte first: 3200 is 0x0C80, giving 0x80 at 34 and 0x0C at 35.
        const std::size_t at = 14 + static_cast<std::size_t>(s.index) * 9;
        input.record[at] = 1;
        input.record[at + 2] = static_cast<win::BYTE>(s.dpi & 0xFF);
        input.record[at + 3] = static_cast<win::BYTE>(s.dpi >> 8);
    }
    input.record[12] = static_cast<win::BYTE>(active);
    input.effectName = u"Rainbow";
    input.text = [](const char16_t* key) -> std::u16string {
        const std::u16string k(key);
        if (k == u"cover_DPI_select")
            return u"*";
        if (k == u"cover_DPI_select_portion")
            return u"(_ of 5, _)";
        if (k == u"smart_DPI")
            return u"smart";
        // Any other key comes back in brackets, so the expected text shows which key was asked
        // for.
        return u"[" + k + u"]";
    };
    return input;
}

std::u16string FirstLine(const std::u16string& text) {
    return text.substr(0, text.find(u'\n'));
}

TEST(CoverSettingsText, TheStageListMarksTheActiveStageAndCountsTheStagesShown) {
    struct Case {
        std::vector<Stage> stages;
        int active;
        std::u16string line;
    };
    // The stage at index 4 reads "smart" whatever its DPI and gets no star even when active. Both
    // blanks take the number of stages shown, not an index: stages 1 and 4 give 2 and 2. With all
    // five shown the portion is left out.
    const Case cases[] = {
        {{{0, 800}, {2, 3200}}, 2, u"DPI : 800/3200*(2 of 5, 2)"},
        {{{0, 400}, {1, 800}, {2, 1600}, {3, 3200}, {4, 6400}},
         0,
         u"DPI : 400*/800/1600/3200/smart"},
        {{{1, 16000}, {4, 100}}, 4, u"DPI : 16000/smart(2 of 5, 2)"},
        {{}, 0, u"DPI : (0 of 5, 0)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstLine(BuildCoverSettingsText(Input(c.stages, c.active))), c.line)
            << std::string(c.line.begin(), c.line.end());
}

TEST(CoverSettingsText, KeysAddTheFirstLineOfTheirTipsOnlyWhenItEnds) {
    CoverSummaryInput input = Input({{0, 800}}, 0);
    // The first tip loses its indented second line, the two without a line end add nothing, not
    // even an empty line, and the last is taken whole.
    input.keyTips = {u"black cover\n\tweight 90g", u"no line end", u"", u"middle\n"};
    EXPECT_EQ(BuildCoverSettingsText(input),
              u"DPI : 800*(1 of 5, 1)\n[Light_Set] : Rainbow\nblack cover\nmiddle\n");
}

}  // namespace
}  // namespace gamemode
