// Shared profiles as the service lists them, the cache of listed rows in LoginCloud.ini and the
// orders the sort menu offers.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace cloud {

// Category ids of the service.
constexpr int kCategoryMacro = 1;
constexpr int kCategoryBackupMacro = 3;
constexpr int kCategoryLight = 3;
constexpr int kCategoryGameMode = 4;
constexpr int kFirstCategory = 1;
constexpr int kLastCategory = 4;

// What a shared file holds, told by its extension.
enum class SharedKind { kGameMode, kMacro, kLight, kOther };

struct SharedProfile {
    std::string id;  // decimal digits only
    std::string name;
    std::string url;       // the file's download URL
    std::string fileName;  // "original_name"
    std::string sharer;    // the sharing user's name from the answer
    std::string time;      // "updated_at"
    int category = 0;
    int score = 0;
};

// True for a non-empty text of at most 18 decimal digits.
[[nodiscard]] bool IsProfileId(std::string_view id);
// The kind of a bare file name "<name>.json|mac|light" (without case); kOther for anything else,
// a name with a path or a leading dot included.
[[nodiscard]] SharedKind KindOfFileName(std::string_view fileName);

// The profiles of a list answer; nothing when it is not JSON. Entries without an id of digits
// are left out; other members of the wrong type read as empty (texts) or 0 (numbers).
[[nodiscard]] std::optional<std::vector<SharedProfile>> ParseProfileList(std::string_view answer);

// The row cache: one section per profile id of LoginCloud.ini. A list is written with one
// replacement of the file, whatever its length.
void WriteCachedProfiles(const std::string& iniPath, const std::vector<SharedProfile>& profiles);
void WriteCachedProfile(const std::string& iniPath, const SharedProfile& profile);
// The cached values of each of `ids`, in order, from one read of the file (defaults "0" and 0
// for an id without a section).
[[nodiscard]] std::vector<SharedProfile> ReadCachedProfiles(const std::string& iniPath,
                                                            const std::vector<std::string>& ids);
[[nodiscard]] SharedProfile ReadCachedProfile(const std::string& iniPath, const std::string& id);
// Removes the cache sections of ids not in `keep`; the sign-in sections stay.
void PruneProfileCache(const std::string& iniPath, const std::set<std::string>& keep);

// The sort menu's orders, "ranking_1" .. "ranking_4".
enum class SortOrder { kGradeHighFirst = 1, kGradeLowFirst, kNewestFirst, kOldestFirst };
[[nodiscard]] std::optional<SortOrder> SortOrderOfMenuItem(std::u16string_view name);
// The time text "YYYY-MM-DD hh:mm:ss" as the number of its digits.
[[nodiscard]] double ShareTimeValue(std::string_view time);
struct SortRow {
    double key = 0;  // grade or share-time value
    std::string id;
};
// The rows in the menu's order: grade orders sort ascending by the key, time orders descending,
// each pass keeping equal keys in place; "ranking_1" and "ranking_4" then read the result from
// the last to the first.
[[nodiscard]] std::vector<SortRow> SortRows(std::vector<SortRow> rows, SortOrder order);

}  // namespace cloud
