// JSON answers of the service.
#include "cloud/json_answer.h"

#include "cloud/service_paths.h"
#include "profile/json_file.h"
#include "profile/json_value_access.h"

namespace cloud {

std::optional<Json::Value> ParseAnswer(std::string_view text) {
    // The data files' parser: it never throws, whatever the text holds.
    Json::Value value;
    if (text.empty() || !profile::ParseJsonText(text, value))
        return std::nullopt;
    return value;
}

std::string CutText(std::string text, std::size_t maxChars) {
    std::size_t chars = 0;
    std::size_t continuing = 3;  // no character is open: a continuation byte starts a broken one
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A byte that does not continue a character starts one; so does a fourth continuation
        // byte in a row (no character has more), so broken text is bounded like any other.
        const bool continues = (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
        if (continues && continuing < 3) {
            ++continuing;
            continue;
        }
        continuing = 0;
        if (chars++ == maxChars) {
            text.resize(at);
            break;
        }
    }
    return text;
}

std::string TextOf(const Json::Value& value, std::size_t maxChars) {
    return value.isString() ? CutText(profile::JsonString(value), maxChars) : std::string();
}

std::string TextMember(const std::optional<Json::Value>& answer, const char* name,
                       std::size_t maxChars) {
    if (!answer)
        return {};
    return TextOf(profile::JsonMember(*answer, name), maxChars);
}

std::string WholeTextOf(const Json::Value& value, std::size_t maxBytes) {
    if (!value.isString())
        return {};
    std::string text = profile::JsonString(value);
    return text.size() <= maxBytes ? text : std::string();
}

std::string TokenOf(const std::optional<Json::Value>& answer) {
    // Kept whole: a cut token is no token. The bound leaves room in the session file's value.
    constexpr std::size_t kTokenBytes = 8192;
    return answer ? WholeTextOf(profile::JsonMember(*answer, kTokenMember), kTokenBytes)
                  : std::string();
}

std::string TextOrNumber(const Json::Value& value, std::size_t maxChars) {
    if (value.type() == Json::intValue || value.type() == Json::uintValue)
        return profile::JsonString(value);
    return TextOf(value, maxChars);
}

}  // namespace cloud
