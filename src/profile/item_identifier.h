// Identifiers from data files that name other files ("Guid" of macros and lights, "game_uuid").
#pragma once

#include <string>
#include <string_view>

namespace profile {

// Identifiers longer than this are not ours (a time stamp has 23 characters).
constexpr std::size_t kMaxItemIdLength = 128;

// True when `id` can name a file in the data folder and nothing else: one file-name component
// that is not empty, holds no separator ('/' or '\\'), no "..", no control character and is at
// most kMaxItemIdLength bytes. Time stamps and the shipped names ("Default_Game1") pass.
bool IsValidItemId(std::string_view id);

// `id` when it is valid, else "" (the item counts as missing).
std::string ValidItemIdOrEmpty(std::string_view id);

}  // namespace profile
