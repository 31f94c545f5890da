// Files that a killed process left in the per-user folder: temporary files of saves and partial
// downloads. Nothing else ever removes them.
#pragma once

#include <string_view>

namespace app {

// Removes, from `folder` (ending in a separator), every temporary file of a save
// ("<name>.XXXXXX.tmp") and every partial download ("<name>.XXXXXX"), where <name> is a data
// file's name (".json", ".mac", ".light", ".config", ".ini", or a waiting file or record of an
// update of several files) and XXXXXX six letters or digits; a file another writer still holds
// (locked) stays. Returns the number removed.
int RemoveStaleFiles(std::u16string_view folder);

}  // namespace app
