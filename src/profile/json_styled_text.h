// The styled text of a JSON value: the layout every data file of the program is written in.
#pragma once

#include <json/value.h>

#include <string>

namespace profile {

// One member or element per line, three blanks of indentation per level, arrays of scalars that
// fit in 74 columns on one line ("[ 1, 2, 3 ]"), object members in byte order of their keys,
// comments kept, and a final line end. Lines end in "\n"; the file writer turns them into CR LF.
// Strings are written as their UTF-8 bytes: only '"', '\\' and control characters are escaped.
std::string StyledJsonText(const Json::Value& value);

// A JSON string literal of `text` with the escapes above.
std::string QuotedJsonString(std::string_view text);

}  // namespace profile
