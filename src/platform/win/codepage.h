// Conversions between UTF-8, UTF-16 and the code pages the program reads and writes.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/types.h"

namespace win {

// Malformed UTF-8 (stray or missing continuation bytes, overlong forms, encoded surrogates,
// values above U+10FFFF) becomes one U+FFFD per maximal invalid subsequence.
[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view text);

// A surrogate that is not part of a pair becomes U+FFFD.
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view text);

// Code pages: CP_UTF8; CP_ACP and CP_OEMCP, which are both UTF-8 here; CP_GBK (936).
// srcLen -1 converts up to and including the terminator; dstLen 0 asks for the size in WCHARs.
// Returns the number of WCHARs written (or needed), or 0 with the last error set:
//   ERROR_INVALID_PARAMETER   unknown code page, null source, srcLen 0 or below -1, bad buffer
//   ERROR_INSUFFICIENT_BUFFER dst holds fewer than the converted units (nothing is written)
// Bytes that do not decode become U+FFFD. flags are accepted and ignored.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLen, WCHAR* dst,
                        int dstLen);

// Same conventions as MultiByteToWideChar, counted in bytes. For CP_GBK, characters the code
// page lacks become defChar (the first one or two bytes of it; "?" when null) and *usedDef is
// set. CP_UTF8 rejects a non-null defChar or usedDef with ERROR_INVALID_PARAMETER; CP_ACP and
// CP_OEMCP accept them and never use the default.
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* src, int srcLen, char* dst,
                        int dstLen, const char* defChar, BOOL* usedDef);

}  // namespace win
