// Keeping a damaged data file aside under a unique time-stamped name before anything replaces it.
#pragma once

#include <string>
#include <string_view>

namespace win {

// The local time as "%d_%02d_%02d_%02d_%02d_%02d_%03d" (year .. millisecond): the stamp of a file
// kept aside, and the identifier of a new macro, light effect or game mode.
[[nodiscard]] std::string LocalTimeStamp();

// Renames whatever is at the native `path` (a file, a link, a folder) to `path` + "." + `stamp` +
// ".bak", with "_1", "_2", ... before ".bak" when that name is taken: an earlier kept copy is
// never replaced, even by a rename racing this one. Records a notice for the user (file_notices.h)
// and traces the move. Returns the new path, or empty when nothing was renamed (nothing there, or
// the rename failed).
std::string KeepFileAside(const std::string& path, std::string_view stamp);
// The same with the stamp of now.
std::string KeepFileAside(const std::string& path);

}  // namespace win
