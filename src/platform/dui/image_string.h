// Image strings of the layout syntax: a bare file name, or name='value' attributes separated by
// blanks (file/res, restype, dest, source, corner, mask, fade, hole, xtiled, ytiled, hsl,
// frame, tint). A
// modify string is applied on top of the image string: later values overwrite earlier ones,
// empty values are ignored, and parsing stops at the first malformed attribute.
#pragma once

#include "platform/dui/dui_string.h"
#include "platform/dui/geometry.h"
#include "platform/win/types.h"

namespace dui {

struct TDrawInfo {
    CDuiString sDrawString;
    CDuiString sDrawModify;
    CDuiString sImageName;
    CDuiString sResType;
    RECT rcDest{};    // relative to the item rectangle; all zero: the whole item
    RECT rcSource{};  // picture pixels; all zero: the whole picture
    RECT rcCorner{};  // nine-slice borders
    win::DWORD dwMask = 0;
    win::BYTE uFade = 255;
    bool bHole = false;
    bool bTiledX = false;
    bool bTiledY = false;
    bool bHSL = false;
    int iFrame = 0;  // frame of an animated picture ("frame='n'")
    // Colour changer: the picture is drawn as its shape in this colour, the alpha its opacity
    // (0: nothing shows), instead of its own colours ("tint='#AARRGGBB'").
    bool bTint = false;
    win::DWORD dwTint = 0;
};

// Parses `image` and then `modify` into one description.
[[nodiscard]] TDrawInfo ParseDrawInfo(const CDuiString& image, const CDuiString& modify = {});

// The tint an image or modify string asks for: tint='#AARRGGBB' (0 when none).
[[nodiscard]] inline win::DWORD ParseTint(const CDuiString& text) {
    return ParseDrawInfo(text).dwTint;
}
// The frame of an animated picture a string asks for: frame='n' (0 when none).
[[nodiscard]] inline int ParseFrame(const CDuiString& text) {
    return ParseDrawInfo(text).iFrame;
}

}  // namespace dui
