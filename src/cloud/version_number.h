// The application's version as one number whose order is the order of its dotted components, so
// that 1.2.10 stays below 1.3.0: major × 1000000 + minor × 1000 + patch.
#pragma once

#include <string>
#include <string_view>

namespace cloud {

// "1.2.10" -> 1002010; one to three components of digits, minor and patch up to 999, the whole
// within a signed 32-bit number. 0 for anything else.
[[nodiscard]] int PackVersion(std::string_view text);
// 1002010 -> "1.2.10".
[[nodiscard]] std::string VersionText(int packed);

}  // namespace cloud
