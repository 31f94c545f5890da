// The mouse key pictures' tool tips: each text is lines parted by a line end, every line after
// the first indented by its own number of tabs.
#include "app/services/game_mode_texts.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace app {

namespace {

// Builds the tool-tip titles and texts during static initialisation, so initialisers in other
// source files cannot count on them being filled yet. Lines joins (tabs, text) pairs into one
// string: a line end once there is text before it, then the tabs, then the line itself.
dui::CDuiString Lines(std::initializer_list<std::pair<int, const char16_t*>> lines) {
    std::u16string text;
    for (const auto& [tabs, line] : lines) {
        // The test looks at the text so far, not at the position: an empty first line with 0 tabs
        // would get no line end after it.
        if (!text.empty())
            text += u'\n';
        // The pair {12, u"按键克重   90g"} adds a line end, 12 tabs and then the words, in that order.
        text.append(static_cast<std::size_t>(tabs), u'\t');
        text += line;
    }
    return dui::CDuiString(text);
}

}  // namespace

dui::CDuiString g_strKeyCoverTitle1 = u"Mouse key cover";
// The first pair has 0 tabs because tabs there would become part of the first line.
dui::CDuiString g_strKeyCoverText1 = Lines({{0, u"黑色盖子"},
                                            {12, u"按键克重   90g"},
                                            {17, u"DPI        800(预设）1600/3200/6400/smartDPI"},
                                            {10, u"灯效       全彩跑马"},
                                            {16, u"M8         DPI shift"},
                                            {16, u"M4         Forward"},
                                            {16, u"M5         Backward"},
                                            {16, u"中键       上下左右捲动/打开新网页"},
                                            {12, u"左键       确认"},
                                            {17, u"右键       选单"}});
dui::CDuiString g_strKeyCoverTitle3 = u"Mouse key for WOW";
dui::CDuiString g_strKeyCoverText3 =
    Lines({{0, u"绿色盖子"},
           {5, u"按键克重    110g"},
           {10, u"DPI         3200(预设）/6400/16000/800/smart DPI"},
           {2, u"灯效        绿色跑马"},
           {9, u"M8          8"},
           {11, u"M4          4"},
           {11, u"M5          shift"},
           {10, u"中键        M"},
           {11, u"左键        确认"},
           {10, u"右键        Ctrl"}});
dui::CDuiString g_strMiddleKeyTitle = u"中键";
dui::CDuiString g_strMiddleKeyText = Lines({{0, u"按键设定：多媒体按键"},
                                            {14, u"灯光  :                     "},
                                            {17, u"全局：闪烁"},
                                            {16, u"局部：呼吸"}});

}  // namespace app
