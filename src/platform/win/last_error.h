// The calling thread's last error code, as GetLastError / SetLastError keep it.
#pragma once

#include "platform/win/types.h"

namespace win {

DWORD GetLastError();
void SetLastError(DWORD code);

}  // namespace win
