// The texts and rows of the Rozur Eviz prompts.
#include "smarteyes/suggestion_prompts.h"

#include <string>

namespace smarteyes {

namespace {

// Builds prompts as plain values: a set of row flags, a title and the tip texts. Nothing is shown
// or applied here. One path chooses by suggestion kind, and for the recommended settings by the
// senses that are on; the other chooses by the number of pixels of a display. The flags decide
// which rows appear, so a tip may be filled in without its row being shown. Numbers enter the
// texts by widening the ASCII characters of std::to_string one by one, which is enough for digits
// and a minus sign.
dui::CDuiString Number(int value) {
    const std::string text = std::to_string(value);
    return dui::CDuiString(std::u16string(text.begin(), text.end()));
}

}  // namespace

SmartEyesPrompt SuggestionPrompt(int kind, const SettingUsageStats& stats) {
    SmartEyesPrompt prompt;
    switch (kind) {
        case SUGGEST_GAME_CLIENT:
            prompt.functionFlags = SMARTEYES_FUNC_LIGHT | SMARTEYES_FUNC_DPI;
            prompt.title = u"检测到您已启动游戏客户端,是否需要设置？";
            // These figures describe what ApplyGameClientDpi writes, 1000 DPI and report-rate
            // index 2, so a change to one has to be made in the other.
            prompt.dpiTip = dui::CDuiString(u"鼠标DPI值修改为") + Number(1000) + u",报告率修改为" +
                            Number(500) + u"Hz";
            prompt.lightTip = u"设备灯光同步为光谱，同时调高亮度";
            break;
        case SUGGEST_NIGHT_MODE:
            prompt.functionFlags = SMARTEYES_FUNC_LIGHT;
            prompt.title = u"目前为夜间22点,是否需要设置？";
            prompt.lightTip = u"调低设备亮度，调慢灯光速度，调低设备音量";
            break;
        case SUGGEST_MEDIA_PLAYER:
            prompt.functionFlags = SMARTEYES_FUNC_KEYS | SMARTEYES_FUNC_LIGHT;
            prompt.title = u"检测到您已启动多媒体播放器,是否需要设置？";
            prompt.keyTip = u"鼠标K4/K5修改为：上一曲/下一曲，中键修改为：播放/暂停";
            prompt.lightTip = u"设备灯光设定为全灭，不影响你的观看体验";
            break;
        case SUGGEST_OFFICE:
            prompt.functionFlags = SMARTEYES_FUNC_KEYS;
            prompt.title = u"检测到您已启动办公软件,是否需要设置？";
            prompt.keyTip = u"将设备按键设定为默认功能";
            break;
        case SUGGEST_RECOMMENDED:
            // The flags are added one sense at a time. The three tips below are set in any case,
            // since a tip without its flag is not displayed.
            if (stats.GetSenseFlag(SettingUsageStats::kSenseKeys))
                prompt.functionFlags |= SMARTEYES_FUNC_KEYS;
            if (stats.GetSenseFlag(SettingUsageStats::kSenseLight))
                prompt.functionFlags |= SMARTEYES_FUNC_LIGHT;
            if (stats.GetSenseFlag(SettingUsageStats::kSenseDpi))
                prompt.functionFlags |= SMARTEYES_FUNC_DPI;
            prompt.title = u"检测到您最近的常用设置,是否需要设置到Zuver Evo配置中？";
            prompt.keyTip = u"鼠标和键盘按键常用推荐设置";
            prompt.lightTip = u"灯光常用推荐设置";
            prompt.dpiTip = u"鼠标DPI常用推荐设置";
            break;
        // An unknown kind returns the prompt as constructed, without a title or rows.
        default:
            break;
    }
    return prompt;
}

ResolutionProposal ResolutionDpiProposal(int width, int height) {
    ResolutionProposal proposal;
    // The product is taken in 64 bits: a 32-bit one overflows for very large virtual screens.
    const bool above2k = static_cast<long long>(width) * height >= 2000000;
    // A 1920 x 1080 display has 2,073,600 pixels and gets 1600 DPI; 1600 x 900 has 1,440,000 and
    // gets 800. The same test picks the wording of the title, so text and value cannot disagree.
    proposal.dpi = above2k ? 1600 : 800;
    // This flag selects a row of its own, separate from the ordinary DPI row, although both show
    // the DPI tip.
    proposal.prompt.functionFlags = SMARTEYES_FUNC_RESOLUTION_DPI;
    proposal.prompt.title = dui::CDuiString(above2k ? u"侦测到最新的屏幕分辨率为2K以上"
                                                    : u"侦测到最新的屏幕分辨率为2K以下") +
                            u",是否更新如下设置？";
    // Reads the DPI chosen above, so that assignment has to come first.
    proposal.prompt.dpiTip = dui::CDuiString(u"将正在使用的DPI档位值修改为") + Number(proposal.dpi);
    return proposal;
}

}  // namespace smarteyes
