// Loading libraries by their DLL names. Our stand-ins for closed libraries register their entry
// points under the DLL name the program loads; anything else is only ever loaded from a file in
// the program folder, never searched for in PATH, the library path or the current folder.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/win/system_error.h"
#include "platform/win/types.h"

namespace win {

// Entry points are returned as this type and cast to their real type by the caller; void(void)
// is the function pointer type compilers accept casts to and from without a warning.
using FARPROC = void (*)();
// Entry point names (compared exactly) to functions.
using ModuleEntries = std::map<std::string, FARPROC>;

// Makes `entries` loadable as `dllName` (e.g. "DLL3S_UsbAudio16xx_x32.dll"; compared without
// case). False when the name is already registered. Modules loaded before an unregister stay
// usable until freed.
bool RegisterModule(std::u16string dllName, ModuleEntries entries);
bool UnregisterModule(std::u16string_view dllName);

// A bare name is looked up among the registered modules ("X" means "X.dll"); otherwise "X.dll"
// means "libX.so" in the program folder, any other bare name that file in the program folder. A
// path must be absolute and lead (after symbolic links) into the program folder. Loading a module
// again returns the same handle and counts a reference. Null with ERROR_MOD_NOT_FOUND on failure.
HMODULE LoadLibraryW(const WCHAR* name);

// Null with ERROR_PROC_NOT_FOUND when the module has no such entry (ordinals are not supported),
// ERROR_INVALID_HANDLE when the module is not loaded.
FARPROC GetProcAddress(HMODULE module, const char* name);

// Drops one reference; the last one unloads. FALSE with ERROR_INVALID_HANDLE for a handle that
// is not loaded.
BOOL FreeLibrary(HMODULE module);

}  // namespace win
