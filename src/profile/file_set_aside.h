// Keeping a damaged data file aside, under a time-stamped ".bak" name, before it is replaced.
#pragma once

#include <string>
#include <string_view>

namespace profile {

// Renames the file at `path` to `path` + "." + `stamp` + ".bak" (a further "_1", "_2", ... before
// ".bak" when that name is taken, so an earlier kept copy is never replaced) and tells the user
// (win::KeepFileAside). Returns the new path, or empty when nothing was renamed (no file there,
// or the rename failed).
std::u16string KeepFileAside(std::u16string_view path, std::string_view stamp);

}  // namespace profile
