// JSON answers of the service.
#include "cloud/json_answer.h"

#include <memory>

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
    const Json::Value& member = (*answer)[name];
    return member.isString() ? member.asString() : std::string();
}

std::string TextOrNumber(const Json::Value& value) {
    if (value.isString())
        return value.asString();
    if (value.isIntegral())
        return value.isUInt64() ? std::to_string(value.asUInt64())
                                : std::to_string(value.asInt64());
    return {};
}

}  // namespace cloud
