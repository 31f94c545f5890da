// The documents of the data files read last, each with the exact text it was parsed from, so that
// reading a file that did not change costs a comparison of its text instead of a parse (the
// start reads the active profile some twenty times). A file whose text changed in any way, by
// this program or another, is parsed again. Thread-safe; bounded by the text it holds.
#pragma once

#include <json/value.h>

#include <string>
#include <string_view>

namespace profile {

// At most this much file text (and the documents parsed from it) is kept.
inline constexpr std::size_t kMaxCachedJsonText = 2u << 20;

// True, with the document in `out`, when the file `path` was last kept with exactly `text`.
bool FindParsedJson(const std::string& path, std::string_view text, Json::Value& out);
// Keeps the document parsed from `text` for `path`, in place of any earlier one; the files read
// longest ago give way when the texts kept would pass kMaxCachedJsonText.
void KeepParsedJson(const std::string& path, std::string text, const Json::Value& document);

}  // namespace profile
