// A source scan for JSON reads that can throw: jsoncpp throws on a value of the wrong type (a
// conversion such as asInt on a string, [] or isMember on an array), and every document the
// program reads may hold any type. Reads go through profile/json_value_access.h instead.
//
// The scan is lexical, so it keeps to what it can tell from the text:
// - every jsoncpp conversion (asInt, asString, ...) and isMember, getMemberNames, removeMember
//   and get with a key;
// - every subscript with a quoted key in a file that names JSON at all, and every subscript of a
//   name declared as a JSON value in scope (a parameter, a local, or a class member `m_...`
//   declared in a header);
// - append, clear and resize on such a name.
// One form is let through: assigning to a subscript of a value the function made itself, empty
// or as an empty object or array, and has not replaced since (`Json::Value entry(
// Json::objectValue); entry["Guid"] = id;`), since that value cannot be of another type.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct JsonReadFault {
    int line = 0;
    std::string what;
};

// The text with comments removed and the contents of string and character literals emptied
// (`"Guid"` becomes `""`); line breaks stay where they were.
std::string CodeOnly(std::string_view source);

// The names of the JSON-valued class members that a header declares (`Json::Value m_Doc;`);
// fields of plain structs are reached through their object and need no name.
std::set<std::string> JsonMemberNames(std::string_view header);

// Every read of a JSON value in `source` that may throw, in order of appearance. `members` are
// names known to hold JSON values (class members declared elsewhere).
std::vector<JsonReadFault> FindThrowingJsonReads(std::string_view source,
                                                 const std::set<std::string>& members);

}  // namespace test_support
