// The date of the last update check, "updatetime.config".
#pragma once

#include <json/value.h>

#include <string>
#include <string_view>

#include "platform/win/types.h"
#include "profile/json_file.h"

namespace profile {

// "%d-%d-%d" of year, month and day, without zero padding (2021-5-9).
std::string FormatUpdateDate(const win::SYSTEMTIME& time);
// Today's date in that form, from the local time.
std::string TodayUpdateDate();

// "updatelasttime"."value"; "" when missing.
std::string ReadUpdateTime(const Json::Value& document);
// Writes a document holding only {"updatelasttime": {"value": date}}; true when written.
bool WriteUpdateTime(const CJsonFile& file, std::u16string_view path, std::string_view date);

}  // namespace profile
