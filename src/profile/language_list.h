// The language list "Language.config" of the default data folder.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

namespace profile {

// One offered language, in the order of the settings window's list.
struct LanguageEntry {
    int nId = 0;          // "Language_ID": the value stored for the language
    std::string strName;  // "Language_name"
    std::string strFile;  // "Language_file": the skin's language file
    std::string strText;  // "Language_text": the language key it is listed under
};

// Empty when the document is null.
std::vector<LanguageEntry> ParseLanguageList(const Json::Value& document);

}  // namespace profile
