// Reading the update service's answer for one model.
#pragma once

#include <string_view>

#include "cloud/update_info.h"

namespace cloud {

// The answer read into a record: status 1 when the offered version is newer than `version`
// (hexadecimal for a device with `hex`, the packed application version otherwise), 7 when it is
// not. A text that is not a JSON object, or whose "version" does not parse (garbage, a number
// past the int range), gives the empty record (status 0, no name): a failed check for that model.
// Texts are cut to what a row shows; a download path that is too long is dropped.
[[nodiscard]] UpdateInfo ReadUpdateAnswer(std::string_view answer, int version, bool hex);

}  // namespace cloud
