// Reading the service's JSON answers: one parse of the whole text, and members of the expected
// type or nothing.
#pragma once

#include <json/json.h>

#include <optional>
#include <string>
#include <string_view>

namespace cloud {

// The parsed answer; nothing when it is not JSON.
[[nodiscard]] std::optional<Json::Value> ParseAnswer(std::string_view text);
// The member `name` of an object when it is a text; empty otherwise.
[[nodiscard]] std::string TextMember(const std::optional<Json::Value>& answer, const char* name);
// A text member, or a number written in decimal; empty for anything else.
[[nodiscard]] std::string TextOrNumber(const Json::Value& value);

}  // namespace cloud
