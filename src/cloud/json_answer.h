// Reading the service's JSON answers: one parse of the whole text, and members of the expected
// type or nothing. Texts kept from an answer are cut to a length a control can show, so a hostile
// answer cannot make the program hold (or cache) a name of megabytes.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cloud {

// The longest text kept from an answer unless a caller asks for less.
inline constexpr std::size_t kAnswerTextChars = 256;

// The parsed answer; nothing when it is not JSON (also past the parser's nesting limit). Never
// throws.
[[nodiscard]] std::optional<Json::Value> ParseAnswer(std::string_view text);
// The member `name` of an object when it is a text, cut to `maxChars` characters; empty
// otherwise.
[[nodiscard]] std::string TextMember(const std::optional<Json::Value>& answer, const char* name,
                                     std::size_t maxChars = kAnswerTextChars);
// The same for a value: a text as it stands, cut; empty for anything else.
[[nodiscard]] std::string TextOf(const Json::Value& value, std::size_t maxChars = kAnswerTextChars);
// A text that means nothing when cut (a URL, a path): whole, or empty when it is not a text or is
// longer than `maxBytes`.
[[nodiscard]] std::string WholeTextOf(const Json::Value& value, std::size_t maxBytes);
// A text, or an integer written in decimal; empty for anything else. Cut like TextOf.
[[nodiscard]] std::string TextOrNumber(const Json::Value& value,
                                       std::size_t maxChars = kAnswerTextChars);
// The bearer token of an answer: its `access_token` text whole, or nothing when it is missing or
// longer than any token a session can keep.
[[nodiscard]] std::string TokenOf(const std::optional<Json::Value>& answer);
// `text` cut to at most `maxChars` UTF-8 characters, never inside one; text that is not valid
// UTF-8 counts at least one character per four bytes, so the cut bounds its bytes too.
[[nodiscard]] std::string CutText(std::string text, std::size_t maxChars);

}  // namespace cloud
