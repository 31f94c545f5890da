// Language list reader.
#include "profile/language_list.h"

#include "profile/json_value_access.h"

namespace profile {

std::vector<LanguageEntry> ParseLanguageList(const Json::Value& document) {
    const Json::Value& languages = JsonMember(document, "Language");
    std::vector<LanguageEntry> entries;
    entries.reserve(JsonSize(languages));
    for (Json::ArrayIndex i = 0; i < JsonSize(languages); ++i) {
        const Json::Value& language = languages[i];
        entries.push_back(
            {JsonGetInt(language, "Language_ID"), JsonGetString(language, "Language_name"),
             JsonGetString(language, "Language_file"), JsonGetString(language, "Language_text")});
    }
    return entries;
}

}  // namespace profile
