// Language list reader.
#include "profile/language_list.h"

#include "profile/json_value_access.h"

namespace profile {

// Maps each element of the "Language" array to an entry in file order; an element lacking members
// still yields an entry, with 0 or empty strings in their place.
std::vector<LanguageEntry> ParseLanguageList(const Json::Value& document) {
    const Json::Value& languages = JsonMember(document, "Language");
    return JsonReadArray(languages, [](const Json::Value& language) {
        return LanguageEntry{
            JsonGetInt(language, "Language_ID"), JsonGetString(language, "Language_name"),
            JsonGetString(language, "Language_file"), JsonGetString(language, "Language_text")};
    });
}

}  // namespace profile
