// JSON answers of the service.
#include "cloud/json_answer.h"

#include <memory>

#include "profile/json_value_access.h"

namespace cloud {

std::optional<Json::Value> ParseAnswer(std::string_view text) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    if (text.empty() || !reader->parse(text.data(), text.data() + text.size(), &value, nullptr))
        return std::nullopt;
    return value;
}

std::string TextMember(const std::optional<Json::Value>& answer, const char* name) {
    if (!answer || !answer->isObject())
        return {};
    const Json::Value& member = profile::JsonMember(*answer, name);
    return member.isString() ? profile::JsonString(member) : std::string();
}

std::string TextOrNumber(const Json::Value& value) {
    if (value.isString())
        return profile::JsonString(value);
    if (value.isIntegral())
        return value.isUInt64() ? std::to_string(profile::JsonUInt64(value))
                                : std::to_string(profile::JsonInt64(value));
    return {};
}

}  // namespace cloud
