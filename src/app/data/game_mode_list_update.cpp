// The game-mode list update of an upgrade: defaults fill the software positions of the first five.
#include "app/data/game_mode_list_update.h"

#include "profile/game_mode_lists.h"
#include "profile/json_value_access.h"

namespace app {

namespace {

using profile::JsonAt;
using profile::JsonGetBool;
using profile::JsonMember;
using profile::JsonSize;

}  // namespace

Json::Value UpdatedGameModeList(const Json::Value& defaults, Json::Value user) {
    if (!user.isObject()) {
        user = Json::Value(Json::objectValue);
    }
    Json::Value& entries = profile::JsonMutableMember(user, "gamemodeinfo");
    if (!entries.isArray()) {
        entries = Json::Value(Json::arrayValue);
    }
    const Json::Value& defaultEntries = JsonMember(defaults, "gamemodeinfo");

    Json::ArrayIndex hardware = 0;
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        if (JsonGetBool(JsonAt(entries, i), "GamePosition")) {
            ++hardware;
        }
    }
    // Hardware modes stand ahead of software ones, so the count is where the software ones start.
    const bool moving = hardware != entries.size();
    const auto lastSlot = static_cast<Json::ArrayIndex>(profile::kMaxHardwareGameModes - 1);
    for (Json::ArrayIndex j = hardware; j <= lastSlot && j < JsonSize(defaultEntries); ++j) {
        const bool displaces = moving && j < entries.size();
        Json::Value displaced;
        if (displaces) {
            displaced = JsonAt(entries, j);
        }
        if (j < entries.size()) {
            profile::JsonMutableAt(entries, j) = JsonAt(defaultEntries, j);
        } else {
            profile::JsonAppend(entries, JsonAt(defaultEntries, j));
        }
        if (displaces) {
            if (displaced.isObject()) {
                profile::JsonMutableMember(displaced, "GamePosition") = 0;
            }
            profile::JsonAppend(entries, std::move(displaced));
        }
    }
    return user;
}

}  // namespace app
