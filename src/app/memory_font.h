// CMemoryFont: one font file of the program folder made available to this process only.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace app {

// The four fonts the program loads at start, in loading order, relative to the program folder.
inline constexpr const char16_t* kPrivateFontFiles[] = {
    u"Font\\Simplified_Chinese.ttf",
    u"Font\\Drennock-Regular.otf",
    u"Font\\NotoSansThai-Regular.ttf",
    u"Font\\NotoSansCJKtc-Regular.otf",
};
// Face-name aliases the layouts rely on ("Drennock" and the language faces).
inline constexpr const char16_t* kFontAliasFile = u"Font\\fonts.conf";

class CMemoryFont {
  public:
    // Paths longer than this are refused rather than cut.
    static constexpr std::size_t kMaxPath = 260;

    // Relative paths resolve against the program folder (the UI library's instance path).
    CMemoryFont();
    // Relative paths resolve against `folder` (ends with a separator).
    explicit CMemoryFont(std::u16string folder);
    ~CMemoryFont() = default;
    CMemoryFont(const CMemoryFont&) = delete;
    CMemoryFont& operator=(const CMemoryFont&) = delete;

    // True when the font was added; false when the path is too long, the file cannot be read or
    // is empty, or the font system refuses it. A failure is not shown; the program runs on.
    bool Load(const char16_t* relativePath);
    // Removes the font again; harmless for a font that was never added.
    void Release();
    [[nodiscard]] bool IsLoaded() const { return m_bAdded; }
    [[nodiscard]] const std::u16string& Path() const { return m_strPath; }

  private:
    std::u16string m_strPath;
    bool m_bAdded = false;
};

// Loads the alias rules that map the layouts' face names to the private fonts; false when the
// file is missing or unreadable.
bool LoadFontAliasFile(const std::u16string& folder);

}  // namespace app
