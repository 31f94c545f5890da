// Text between JSON (UTF-8), the interface (UTF-16) and byte code pages, and control-name helpers.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/win/types.h"

namespace profile {

// JSON text to interface text. The interface string is UTF-16 (std::u16string until the UI
// library's string type takes its place).
std::u16string Utf8ToDuiString(std::string_view utf8);
// Zero-terminated UTF-8 to UTF-16; a null pointer or a failed allocation gives an empty string.
std::u16string Utf8ToCString(const char* utf8);

// Zero-terminated interface text to JSON text; null gives "".
std::string WideToUtf8(const win::WCHAR* text);
std::string WideToUtf8(std::u16string_view text);

// Interface text in the ANSI code page (UTF-8 here): a new zero-filled buffer of the converted
// length + 2 bytes; a null input gives null.
std::unique_ptr<char[]> WideToAnsi(const win::WCHAR* text);
// Interface text in the OEM code page (UTF-8 here): a new buffer of the converted length + 1
// bytes, zero-terminated.
std::unique_ptr<char[]> CStringToOem(std::u16string_view text);

// Exactly eight upper-case hexadecimal digits, most significant first, no prefix.
std::string UIntToHexText(win::DWORD value);

// Removes every occurrence of `c` from the zero-terminated `text` in place.
void RemoveChar(char* text, char c);

// Splits a control name of a family of like controls ("light_name_check_12") at its last
// underscore: `prefix` keeps the underscore, `index` is the decimal value of the rest (leading
// blanks, an optional sign and the digits up to the first other character; none gives 0;
// saturated to the int range). Without an underscore it returns false and leaves both untouched.
bool SplitNameIndex(std::u16string_view name, std::u16string& prefix, int& index);

// The decimal value at the start of `text` as above.
long long LeadingDecimalValue(std::string_view text);
// The same for a UI text (characters beyond ASCII end the number), saturated to the int range.
int LeadingInt(std::u16string_view text);

}  // namespace profile
