// Names of the data files in the per-user and default data folders, and path building from them.
#pragma once

#include <string>
#include <string_view>

namespace profile {

// In the default data folder (read only).
inline constexpr std::u16string_view kDefaultProfileFile = u"DefaultGame.json";
inline constexpr std::u16string_view kDefaultLightNamesFile = u"velmo_default_light.json";
inline constexpr std::u16string_view kLanguageListFile = u"Language.config";

// In the per-user data folder (defaults of the first four ship in the default folder too).
inline constexpr std::u16string_view kGameModeListFile = u"velmo_gm.config";
inline constexpr std::u16string_view kSpecialGameModeListFile = u"velmo_special_gm.config";
inline constexpr std::u16string_view kSmartEyesProfileFile = u"smart_eyes.json";
inline constexpr std::u16string_view kVersionFile = u"soft_ver.json";
inline constexpr std::u16string_view kMacroListFile = u"velmo_macro.config";
inline constexpr std::u16string_view kColorPresetFile = u"color_option_info.config";
inline constexpr std::u16string_view kUpdateTimeFile = u"updatetime.config";

// Item files are named by their identifier followed by one of these.
inline constexpr std::u16string_view kProfileExtension = u".json";
inline constexpr std::u16string_view kMacroExtension = u".mac";
inline constexpr std::u16string_view kLightExtension = u".light";
// A light-effect list is named by the device page table's light-list name and this.
inline constexpr std::u16string_view kLightListExtension = u".config";

// `folder` (ending in a separator) followed by `name`.
std::u16string DataFilePath(std::u16string_view folder, std::u16string_view name);
// The file of item `id` (a UTF-8 identifier from a data file) in `folder`; empty when the
// identifier is not a valid single file name, so that nothing outside the folder is touched.
std::u16string ItemFilePath(std::u16string_view folder, std::string_view id,
                            std::u16string_view extension);
// The folder part of `path`, up to and including its last '\\' or '/'; empty when it has none.
std::u16string FolderOfPath(std::u16string_view path);

}  // namespace profile
