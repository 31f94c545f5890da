// Update-check date file.
#include "profile/update_time.h"

#include <cstdio>

#include "platform/win/clock.h"
#include "profile/json_value_access.h"

namespace profile {

// The date travels as plain text: TodayUpdateDate formats the local clock, WriteUpdateTime stores
// whatever text it is given, and ReadUpdateTime returns it without parsing.
std::string FormatUpdateDate(const win::SYSTEMTIME& time) {
    // Three 16-bit values need at most 17 characters with their dashes, so 32 bytes cannot cut the
    // text.
    char text[32];
    std::snprintf(text, sizeof(text), "%d-%d-%d", time.wYear, time.wMonth, time.wDay);
    return text;
}

std::string TodayUpdateDate() {
    win::SYSTEMTIME now;
    win::GetLocalTime(&now);
    return FormatUpdateDate(now);
}

std::string ReadUpdateTime(const Json::Value& document) {
    return JsonGetString(JsonMember(document, "updatelasttime"), "value");
}

bool WriteUpdateTime(const CJsonFile& file, std::u16string_view path, std::string_view date) {
    Json::Value document(Json::objectValue);
    JsonMutableMember(JsonMutableMember(document, "updatelasttime"), "value") = std::string(date);
    return file.WriteJson(path, document) == 0;
}

}  // namespace profile
