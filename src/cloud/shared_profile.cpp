// Shared-profile lists, their cache and their orders.
#include "cloud/shared_profile.h"

#include <algorithm>
#include <vector>

#include "cloud/json_answer.h"
#include "platform/win/ini.h"
#include "platform/win/no_case.h"
#include "profile/json_value_access.h"
#include "profile/text_conversion.h"

namespace cloud {

namespace {

// Turns the service's list answer into rows, keeps rows in an INI file with one section per
// profile id, and orders them. ParseProfileList builds the rows, WriteCachedProfiles stores them,
// ReadCachedProfiles brings them back by id and PruneProfileCache removes sections no longer
// wanted. IsProfileId guards each of these steps: the file also holds the sign-in sections, and
// only names made of digits are taken for cache entries. ShareTimeValue and SortRows touch no
// file.
constexpr std::size_t kMaxIdDigits = 18;
// The most of a cached value read back, as the cache's readers always took it.
constexpr std::size_t kCacheValueChars = 4095;
// What a row can show of each text; longer ones are cut (a URL or file name is refused whole).
constexpr std::size_t kNameChars = 128;
constexpr std::size_t kSharerChars = 64;
constexpr std::size_t kTimeChars = 32;
// These two limits count bytes and the ones above count characters. A longer URL or file name
// becomes empty, but its row stays in the list.
constexpr std::size_t kUrlBytes = 2048;
constexpr std::size_t kFileNameBytes = 255;

// A number sent as text, such as "5", counts as 0, like any other value that is not numeric.
int NumberOf(const Json::Value& value) {
    return value.isNumeric() ? profile::JsonInt(value) : 0;
}

// The sharer's name: "user"."data"."name" or "user"."name".
std::string SharerOf(const Json::Value& entry) {
    const Json::Value& user = profile::JsonMember(entry, "user");
    const Json::Value& data = profile::JsonMember(user, "data");
    // The nested form wins as soon as its name is a text, even an empty one; only otherwise is the
    // direct name used.
    if (profile::JsonMember(data, "name").isString())
        return TextOf(profile::JsonMember(data, "name"), kSharerChars);
    return TextOf(profile::JsonMember(user, "name"), kSharerChars);
}

// The cache shares LoginCloud.ini with the kept session, so it is written for the user alone.
bool WriteChanges(const std::string& iniPath, const std::vector<win::IniChange>& changes) {
    // With nothing to change the file is not touched, and that counts as success.
    if (changes.empty())
        return true;
    const std::u16string file = profile::Utf8ToDuiString(iniPath);
    return win::WritePrivateProfileChanges(file.c_str(), changes, win::FileAccess::kOwnerOnly) !=
           win::FALSE;
}

void AddValue(std::vector<win::IniChange>& changes, const std::u16string& section,
              const char16_t* key, const std::string& value) {
    // A value holding a line break is refused by the file's writer: it is cached without them.
    std::string flat = value;
    // Each break becomes one space, so the length stays: "a\r\nb" is stored with two spaces
    // between the letters.
    std::replace_if(
        flat.begin(), flat.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    changes.push_back({section, std::u16string(key), profile::Utf8ToDuiString(flat)});
}

}  // namespace

// The test for empty is needed because all_of is true for an empty range. Leading zeros are
// allowed, and ids are compared as text, so "07" and "7" are different profiles.
bool IsProfileId(std::string_view id) {
    return !id.empty() && id.size() <= kMaxIdDigits &&
           std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

SharedKind KindOfFileName(std::string_view fileName) {
    // Refuses names that could lead out of a folder or hide a file. The test for ".." is a plain
    // search, so "a..json" is refused as well.
    if (fileName.empty() || fileName.front() == '.' ||
        fileName.find_first_of("/\\") != std::string_view::npos ||
        fileName.find("..") != std::string_view::npos)
        return SharedKind::kOther;
    for (char c : fileName) {
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and
        // would count as control characters.
        if (static_cast<unsigned char>(c) < 0x20)
            return SharedKind::kOther;
    }
    // The last dot decides, in any letter case: "a.json.LIGHT" is a light file, and "a." has an
    // empty extension and is kOther.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return SharedKind::kOther;
    const std::u16string extension = profile::Utf8ToDuiString(fileName.substr(dot + 1));
    if (win::EqualsNoCase(std::u16string_view(extension), std::u16string_view(u"json")))
        return SharedKind::kGameMode;
    if (win::EqualsNoCase(std::u16string_view(extension), std::u16string_view(u"mac")))
        return SharedKind::kMacro;
    if (win::EqualsNoCase(std::u16string_view(extension), std::u16string_view(u"light")))
        return SharedKind::kLight;
    return SharedKind::kOther;
}

// No result means the text did not parse; an answer that parses but holds no usable entry gives an
// empty list. Entries keep the answer's order.
std::optional<std::vector<SharedProfile>> ParseProfileList(std::string_view answer) {
    const std::optional<Json::Value> parsed = ParseAnswer(answer);
    if (!parsed)
        return std::nullopt;
    std::vector<SharedProfile> profiles;
    const Json::Value& data = profile::JsonMember(*parsed, "data");
    for (Json::ArrayIndex i = 0; i < profile::JsonSize(data); ++i) {
        const Json::Value& entry = profile::JsonAt(data, i);
        SharedProfile profile;
        // One character more than an id may have: an id of 20 digits is cut to 19 and then
        // refused. Cut to 18, it would pass as the id of some other profile.
        profile.id = TextOrNumber(profile::JsonMember(entry, "id"), kMaxIdDigits + 1);
        if (!IsProfileId(profile.id))
            continue;
        profile.name = TextOf(profile::JsonMember(entry, "name"), kNameChars);
        profile.url = WholeTextOf(profile::JsonMember(entry, "path"), kUrlBytes);
        profile.fileName = WholeTextOf(profile::JsonMember(entry, "original_name"), kFileNameBytes);
        profile.time = TextOf(profile::JsonMember(entry, "updated_at"), kTimeChars);
        profile.category = NumberOf(profile::JsonMember(entry, "category_id"));
        profile.score = NumberOf(profile::JsonMember(entry, "score"));
        profile.sharer = SharerOf(entry);
        profiles.push_back(std::move(profile));
    }
    return profiles;
}

void WriteCachedProfiles(const std::string& iniPath, const std::vector<SharedProfile>& profiles) {
    std::vector<win::IniChange> changes;
    // Eight values are added per profile below, so 20 profiles reserve 160 changes. All of them go
    // to the file in one call.
    changes.reserve(profiles.size() * 8);
    for (const SharedProfile& profile : profiles) {
        if (!IsProfileId(profile.id))
            continue;
        const std::u16string section = profile::Utf8ToDuiString(profile.id);
        // The key names must match those in ReadCachedProfiles letter for letter, as a mismatch
        // would read back as "0". LANGUAGE is written but not read there.
        AddValue(changes, section, u"GRADE", std::to_string(profile.score));
        AddValue(changes, section, u"LANGUAGE", "tw");
        AddValue(changes, section, u"NAME", profile.name);
        AddValue(changes, section, u"URL", profile.url);
        AddValue(changes, section, u"ORGIN", profile.fileName);
        AddValue(changes, section, u"INAME", profile.sharer);
        AddValue(changes, section, u"TIME", profile.time);
        AddValue(changes, section, u"FILE", std::to_string(profile.category));
    }
    WriteChanges(iniPath, changes);
}

void WriteCachedProfile(const std::string& iniPath, const SharedProfile& profile) {
    WriteCachedProfiles(iniPath, {profile});
}

// Gives exactly one row per requested id, in the same order and with repeats. An id that is not
// valid keeps its text but gets no cached values.
std::vector<SharedProfile> ReadCachedProfiles(const std::string& iniPath,
                                              const std::vector<std::string>& ids) {
    const std::u16string file = profile::Utf8ToDuiString(iniPath);
    // The file is read once for all ids, so the rows come from the same state of it.
    const win::IniValues values = win::IniValues::Read(file.c_str());
    std::vector<SharedProfile> profiles;
    profiles.reserve(ids.size());
    for (const std::string& id : ids) {
        SharedProfile profile;
        profile.id = id;
        if (IsProfileId(id)) {
            const std::u16string section = profile::Utf8ToDuiString(id);
            auto read = [&](const char16_t* key) {
                // A missing key reads as "0", so a profile that was never cached has the name "0"
                // rather than an empty one.
                return CutText(profile::WideToUtf8(values.Get(section, key, u"0")),
                               kCacheValueChars);
            };
            profile.score = std::atoi(read(u"GRADE").c_str());
            profile.name = read(u"NAME");
            profile.url = read(u"URL");
            profile.fileName = read(u"ORGIN");
            profile.sharer = read(u"INAME");
            profile.time = read(u"TIME");
            profile.category = std::atoi(read(u"FILE").c_str());
        }
        profiles.push_back(std::move(profile));
    }
    return profiles;
}

SharedProfile ReadCachedProfile(const std::string& iniPath, const std::string& id) {
    // front() needs a row to exist, which holds because one id always yields one row.
    return ReadCachedProfiles(iniPath, {id}).front();
}

void PruneProfileCache(const std::string& iniPath, const std::set<std::string>& keep) {
    const std::u16string file = profile::Utf8ToDuiString(iniPath);
    // Room for the names of every section a cache of many lists can hold.
    std::vector<win::WCHAR> names(1 << 20);
    // A null section asks for the section names, each ended by a zero, with one more zero after
    // the last.
    const win::DWORD size = win::GetPrivateProfileStringW(
        nullptr, nullptr, u"", names.data(), static_cast<win::DWORD>(names.size()), file.c_str());
    std::vector<win::IniChange> changes;
    // For "12", "ID" and the final zero, `at` goes 0, 3, 6 and stops there.
    for (win::DWORD at = 0; at < size && names[at] != 0;) {
        std::u16string name(names.data() + at);
        at += static_cast<win::DWORD>(name.size()) + 1;
        const std::string id = profile::WideToUtf8(name);
        // Sections such as ID and TOKEN fail the digit test and stay. An empty `keep` removes
        // every cached profile.
        if (IsProfileId(id) && keep.count(id) == 0)
            changes.push_back({std::move(name), std::nullopt, std::nullopt});
    }
    WriteChanges(iniPath, changes);
}

std::optional<SortOrder> SortOrderOfMenuItem(std::u16string_view name) {
    static constexpr std::u16string_view kItems[] = {u"ranking_1", u"ranking_2", u"ranking_3",
                                                     u"ranking_4"};
    for (int i = 0; i < 4; ++i) {
        // The position gives the order, "ranking_3" becoming value 3, so the enumerators must stay
        // numbered 1 to 4 in the order of this table.
        if (name == kItems[i])
            return static_cast<SortOrder>(i + 1);
    }
    return std::nullopt;
}

// Joins the digits into one number: "12:34:56.5" gives 123456.5, and "12:34Z" stops at the Z with
// 1234. The numbers order like the times only between texts of the same fixed-width form.
double ShareTimeValue(std::string_view time) {
    std::string digits;
    for (char c : time) {
        if (c == '-' || c == ':' || c == ' ')
            continue;
        if ((c < '0' || c > '9') && c != '.')
            break;
        digits.push_back(c);
    }
    return digits.empty() ? 0 : std::atof(digits.c_str());
}

std::vector<SortRow> SortRows(std::vector<SortRow> rows, SortOrder order) {
    // The grade orders sort upwards here and the others downwards; the reversal at the end serves
    // the two that need the opposite direction.
    const bool byGrade = order == SortOrder::kGradeHighFirst || order == SortOrder::kGradeLowFirst;
    // An exchange sort over neighbours keeps rows of equal keys in their order.
    std::size_t bound = rows.empty() ? 0 : rows.size() - 1;
    while (bound > 0) {
        std::size_t last = 0;
        for (std::size_t j = 0; j < bound; ++j) {
            const bool exchange =
                byGrade ? rows[j].key > rows[j + 1].key : rows[j + 1].key > rows[j].key;
            if (exchange) {
                std::swap(rows[j], rows[j + 1]);
                last = j;
            }
        }
        // Behind the last exchange everything is in place, so the next pass stops there. Upwards,
        // 1 2 3 5 4 exchanges at 3, then a pass over the first four finds nothing and ends the
        // sort.
        bound = last;
    }
    if (order == SortOrder::kGradeHighFirst || order == SortOrder::kOldestFirst)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

}  // namespace cloud
