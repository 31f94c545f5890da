// Fonts private to the process (the analogue of adding a font from memory): files and alias
// rules added to fontconfig's application set, and the pango font descriptions of TFontInfo.
#pragma once

#include "platform/dui/dui_string.h"
#include "platform/dui/render.h"
#include "platform/dui/render/cairo_handles.h"

namespace dui {

// Adds one font file for this process only; false when fontconfig cannot read it.
bool AddPrivateFont(const CDuiString& path);
// Removes a file added before (fontconfig drops all application fonts; the others are re-added).
bool RemovePrivateFont(const CDuiString& path);
// Loads alias rules (a fontconfig file); false when it cannot be parsed.
bool LoadFontAliases(const CDuiString& confPath);
// The program's font folder: its fonts.conf and every font file in it (a missing folder or
// file is skipped). Answers how many font files were added.
int LoadFontFolder(const CDuiString& folder);

namespace render {

// Face used when a font names none.
inline constexpr const char* kFallbackFace = "Drennock";

// Pango description of a font; iSize is in pixels.
[[nodiscard]] FontDescriptionPtr DescribeFont(const TFontInfo& font);
// This thread's pango context (fonts added by AddPrivateFont are seen on the next call).
[[nodiscard]] PangoContext* ThreadPangoContext();

}  // namespace render
}  // namespace dui
