// Image string parsing.
#include "platform/dui/image_string.h"

#include "platform/dui/colour.h"
#include "platform/dui/control.h"

namespace dui {

namespace {

// Turns an image string plus an optional modify string into one TDrawInfo. ParseDrawInfo runs
// ParseInto over both texts on the same struct, image first, so the modify string overwrites
// single fields and leaves the rest. ParseInto splits the text into name and quoted value pairs
// and hands each non-empty value to Apply, which matches the name without regard to case and
// ignores names it does not know.
void Apply(TDrawInfo& info, std::u16string_view name, const CDuiString& value) {
    auto is = [&](std::u16string_view n) { return EqualsNoCase(name, n); };
    if (is(u"file") || is(u"res")) {
        info.sImageName = value;
    } else if (is(u"restype")) {
        info.sResType = value;
    } else if (is(u"dest")) {
        info.rcDest = ParseRect(value);
    } else if (is(u"source")) {
        info.rcSource = ParseRect(value);
    } else if (is(u"corner")) {
        info.rcCorner = ParseRect(value);
    } else if (is(u"mask")) {
        info.dwMask = ParseColour(value.view());
        // A mask written with fewer than eight digits has no alpha of its own.
        CDuiString digits = value;
        if (!digits.IsEmpty() && digits[0] == u'#')
            digits = digits.Mid(1);
        // "#FF00FF" leaves six digits, so the top byte is cleared whatever ParseColour put there;
        // seven or eight digits keep its result unchanged.
        if (digits.GetLength() <= 6)
            info.dwMask &= 0x00FFFFFF;
    } else if (is(u"fade")) {
        const int fade = ParseInt(value, 255);
        info.uFade = static_cast<win::BYTE>(fade < 0 ? 0 : (fade > 255 ? 255 : fade));
    } else if (is(u"hole")) {
        info.bHole = ParseBool(value);
    } else if (is(u"xtiled")) {
        info.bTiledX = ParseBool(value);
    } else if (is(u"ytiled")) {
        info.bTiledY = ParseBool(value);
    } else if (is(u"hsl")) {
        info.bHSL = ParseBool(value);
    } else if (is(u"tint")) {
        // Nothing here resets bTint, so a modify string can change the colour but not switch an
        // image string's tint off.
        info.bTint = true;
        info.dwTint = ParseColour(value.view());
    } else if (is(u"frame")) {
        const int frame = ParseInt(value, 0);
        info.iFrame = frame < 0 ? 0 : frame;
    }
}

void ParseInto(TDrawInfo& info, const CDuiString& text) {
    std::u16string_view s = text.view();
    if (s.empty())
        return;
    if (s.find(u'=') == std::u16string_view::npos) {
        info.sImageName = text;  // a bare file name
        return;
    }
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == u' ')
            ++i;
        if (i >= s.size())
            return;
        const std::size_t nameStart = i;
        while (i < s.size() && s[i] != u'=' && s[i] != u' ')
            ++i;
        const std::u16string_view name = s.substr(nameStart, i - nameStart);
        // A blank before the equals sign ends parsing too: in "fade ='9'" the name stops at the
        // blank. Attributes applied earlier stay in effect.
        if (name.empty() || i >= s.size() || s[i] != u'=')
            return;
        ++i;
        if (i >= s.size() || (s[i] != u'\'' && s[i] != u'"'))
            return;
        const char16_t quote = s[i++];
        const std::size_t valueStart = i;
        // Only the opening quote character closes the value, so a double-quoted value may contain
        // apostrophes.
        while (i < s.size() && s[i] != quote)
            ++i;
        if (i >= s.size())
            return;  // unterminated value
        const CDuiString value(s.substr(valueStart, i - valueStart));
        ++i;
        if (!value.IsEmpty())
            Apply(info, name, value);
    }
}

}  // namespace

TDrawInfo ParseDrawInfo(const CDuiString& image, const CDuiString& modify) {
    TDrawInfo info;
    info.sDrawString = image;
    info.sDrawModify = modify;
    ParseInto(info, image);
    ParseInto(info, modify);
    return info;
}

}  // namespace dui
