// The version marker "soft_ver.json": only whether it reads as a document matters.
#pragma once

#include <json/value.h>

#include <string_view>

#include "profile/json_file.h"

namespace profile {

inline constexpr char kSoftwareVersionText[] = "0103.13";

// True when the file reads as a document (any content); missing, empty or malformed is false.
bool HasVersionFile(const CJsonFile& file, std::u16string_view path);
// Writes {"soft_ver": "0103.13"}; true when written.
bool WriteVersionFile(const CJsonFile& file, std::u16string_view path);

}  // namespace profile
