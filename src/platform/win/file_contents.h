// Whole-file reads and atomic whole-file replacement for the file-backed stores (registry, INI).
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace win {

struct FileRead {
    std::string data;
    int errnoValue = 0;  // 0 when the read succeeded; ENOENT when the file does not exist
    [[nodiscard]] bool ok() const { return errnoValue == 0; }
};

// Reads the file at a native path. A file of more than `maxBytes` bytes is not read: the result
// is EFBIG with no data, so an oversized file costs no time and no memory.
[[nodiscard]] FileRead ReadFileContents(
    const std::string& nativePath, std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// Whom a replaced file is open to: as it was (a new file private to the user), or the user alone
// whatever it was, for a file that holds a secret.
enum class FileAccess { kKeep, kOwnerOnly };

// Replaces the file at a native path with `data` through a temporary file in the same folder and
// a rename, so a reader never sees a half-written file and a crash leaves the old one. An existing
// file keeps its permission bits unless `access` is kOwnerOnly; a new file, and every file written
// with kOwnerOnly, is private to the user (0600). A path that is a symbolic link is written
// through when the link's final target lies in the link's folder or below it (the target is
// replaced and the link stays); a link leading anywhere else is replaced by the file itself, so a
// save never changes a file outside its folder.
// Temporary files of earlier saves of the same file that a killed process left behind are
// removed first. Returns 0 or errno.
[[nodiscard]] int ReplaceFileContents(const std::string& nativePath, std::string_view data,
                                      FileAccess access = FileAccess::kKeep);

}  // namespace win
