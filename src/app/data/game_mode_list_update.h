// Bringing an existing per-user game-mode list up to date with the shipped default list.
#pragma once

#include <json/value.h>

namespace app {

// The default list's game modes take the positions that the user's list gives to software game
// modes, up to position 4; the software game modes that stood there move to the end, marked as
// software ("GamePosition" 0). The user's hardware game modes (counted over the whole list) stay
// in front, and every other member of `user` keeps its value.
//
// Positions for which the default list has no entry are left as the user has them, so a short or
// missing default list never writes empty entries. A "gamemodeinfo" that is not an array counts
// as empty.
Json::Value UpdatedGameModeList(const Json::Value& defaults, Json::Value user);

}  // namespace app
