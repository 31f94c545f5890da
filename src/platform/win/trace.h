// The program's one diagnostic sink. Silent unless the environment variable VELMO_TRACE names a
// file (appended to) or "-" (standard error). Each call writes one whole, time-stamped line, also
// when several threads trace at once.
#pragma once

#include "platform/win/types.h"

namespace win {

void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Debugger output goes to the same sink; a trailing line end in the text is not doubled.
void OutputDebugStringA(const char* text);
void OutputDebugStringW(const WCHAR* text);

}  // namespace win
