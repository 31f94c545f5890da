// The SHA-256 of a file, the check a downloaded installer must pass before it is started.
#pragma once

#include <string>

namespace cloud {

// Lower-case hexadecimal digest of the file's bytes; empty when it cannot be read.
[[nodiscard]] std::string FileSha256Hex(const std::string& path);

}  // namespace cloud
