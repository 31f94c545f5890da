// The profile files the two game-mode lists name: every place a profile-wide renumbering reaches.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "profile/json_file.h"

namespace profile {

// The profile paths of the game-mode list and of the special game-mode list (the Rozur Eviz
// profile among them), each once; entries without a usable identifier name none.
std::set<std::u16string> GameModeProfilePaths(const CJsonFile& file,
                                              std::u16string_view userFolder);

}  // namespace profile
