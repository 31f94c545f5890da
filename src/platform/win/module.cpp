// Module registry and the guarded dlopen path.
#include "platform/win/module.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/win/codepage.h"
#include "platform/win/constants.h"
#include "platform/win/folders.h"
#include "platform/win/last_error.h"
#include "platform/win/no_case.h"
#include "platform/win/path.h"
#include "platform/win/trace.h"

namespace win {

namespace {

// Hands out module handles for two kinds of library: function tables registered in the process,
// and shared objects opened from the program folder. LoadLibraryW picks the kind, then counts a
// reference on a matching entry of the loaded map or inserts a new one. GetProcAddress and
// FreeLibrary look the handle up in that map, so a handle is a key, not a pointer to follow. One
// mutex guards the registrations, the map and the handle counter; helpers that take the state
// expect it to be held.
struct LoadedModule {
    std::u16string registeredName;  // set for a registered module
    std::string path;               // set for a shared object: its resolved path
    ModuleEntries entries;
    // Null for a registered module, which is how GetProcAddress and FreeLibrary tell the two kinds
    // apart.
    void* library = nullptr;
    int references = 0;
};

struct Modules {
    std::mutex mutex;
    std::vector<std::pair<std::u16string, ModuleEntries>> registered;
    std::map<std::uintptr_t, LoadedModule> loaded;
    // Handles run 0x10000, 0x10010, 0x10020 and so on. A freed value is not handed out again, so a
    // stale handle fails the lookup instead of reaching a newer module.
    std::uintptr_t next = 0x10000;
};

Modules& ModuleState() {
    static Modules* modules = new Modules;  // never destroyed: libraries may be freed during exit
    return *modules;
}

HMODULE FailModule(DWORD code) {
    SetLastError(code);
    return nullptr;
}

bool EndsWithNoCase(std::u16string_view s, std::u16string_view suffix) {
    // The size test comes first because the subtraction would wrap around for a string shorter
    // than the suffix.
    return s.size() >= suffix.size() && EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

// Resolves symbolic links and dot components, and fails for a file that does not exist. Comparing
// prefixes tells where a file really lies only on such resolved paths.
std::optional<std::string> RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
        return std::nullopt;
    }
    return std::string(resolved);
}

HMODULE AddReference(Modules& state, const std::function<bool(const LoadedModule&)>& same) {
    for (auto& [handle, module] : state.loaded) {
        if (same(module)) {
            ++module.references;
            return reinterpret_cast<HMODULE>(handle);
        }
    }
    return nullptr;
}

HMODULE Insert(Modules& state, LoadedModule module) {
    const std::uintptr_t handle = state.next;
    state.next += 0x10;
    module.references = 1;
    state.loaded.emplace(handle, std::move(module));
    return reinterpret_cast<HMODULE>(handle);
}

HMODULE LoadSharedObject(Modules& state, const std::string& candidate) {
    const std::string folder = GetProgramFolder();
    const std::optional<std::string> programFolder =
        folder.empty() ? std::nullopt : RealPath(folder);
    const std::optional<std::string> path = RealPath(candidate);
    if (!programFolder || !path) {
        Trace("LoadLibrary: %s not found", candidate.c_str());
        return FailModule(ERROR_MOD_NOT_FOUND);
    }
    // The closing slash keeps siblings out: with the folder /opt/app the prefix is /opt/app/,
    // which /opt/app2/libx.so does not match. The root already ends in a slash and gets no second
    // one.
    const std::string prefix = *programFolder == "/" ? "/" : *programFolder + "/";
    if (path->compare(0, prefix.size(), prefix) != 0) {
        Trace("LoadLibrary: %s is outside the program folder", path->c_str());
        return FailModule(ERROR_MOD_NOT_FOUND);
    }
    // Comparing resolved paths lets two links to one file share a handle.
    if (HMODULE handle =
            AddReference(state, [&](const LoadedModule& m) { return m.path == *path; })) {
        return handle;
    }
    // RTLD_NOW makes unresolved functions fail here rather than at their first call, and
    // RTLD_LOCAL keeps the library's symbols from satisfying those of libraries loaded later.
    void* library = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = ::dlerror();
        Trace("LoadLibrary: %s: %s", path->c_str(), reason != nullptr ? reason : "dlopen failed");
        return FailModule(ERROR_MOD_NOT_FOUND);
    }
    LoadedModule module;
    module.path = *path;
    module.library = library;
    return Insert(state, std::move(module));
}

}  // namespace

// The name needs its extension: LoadLibraryW turns a request for X into X.dll before comparing, so
// an entry registered as plain X would never match.
bool RegisterModule(std::u16string dllName, ModuleEntries entries) {
    Modules& state = ModuleState();
    std::lock_guard lock(state.mutex);
    for (const auto& [name, unused] : state.registered) {
        if (EqualsNoCase(name, dllName)) {
            return false;
        }
    }
    state.registered.emplace_back(std::move(dllName), std::move(entries));
    return true;
}

// Only later loads are affected, because a loaded module holds its own copy of the entries.
bool UnregisterModule(std::u16string_view dllName) {
    Modules& state = ModuleState();
    std::lock_guard lock(state.mutex);
    for (auto it = state.registered.begin(); it != state.registered.end(); ++it) {
        if (EqualsNoCase(it->first, dllName)) {
            state.registered.erase(it);
            return true;
        }
    }
    return false;
}

HMODULE LoadLibraryW(const WCHAR* name) {
    if (name == nullptr) {
        return FailModule(ERROR_INVALID_PARAMETER);
    }
    const std::u16string_view requested(name);
    if (requested.empty()) {
        return FailModule(ERROR_MOD_NOT_FOUND);
    }
    try {
        Modules& state = ModuleState();
        std::lock_guard lock(state.mutex);
        if (requested.find_first_of(u"\\/") != std::u16string_view::npos) {
            const std::string native = ToNativePath(requested);
            // A drive path such as C:\x\y.dll becomes C:/x/y.dll and is refused here too.
            if (native.front() != '/') {
                Trace("LoadLibrary: relative path %s refused", native.c_str());
                return FailModule(ERROR_MOD_NOT_FOUND);
            }
            return LoadSharedObject(state, native);
        }

        std::u16string dllName(requested);
        if (dllName.find(u'.') == std::u16string::npos) {
            dllName += u".dll";
        }
        for (const auto& registration : state.registered) {
            const std::u16string& registeredName = registration.first;
            if (!EqualsNoCase(registeredName, dllName)) {
                continue;
            }
            if (HMODULE handle = AddReference(state, [&](const LoadedModule& m) {
                    return EqualsNoCase(m.registeredName, registeredName);
                })) {
                return handle;
            }
            LoadedModule module;
            module.registeredName = registeredName;
            module.entries = registration.second;
            return Insert(state, std::move(module));
        }

        std::string file = Utf16ToUtf8(dllName);
        // X.dll and X.DLL both become libX.so; the case of the stem is kept, so it must match the
        // file. A name with another extension is used as it stands.
        if (EndsWithNoCase(dllName, u".dll")) {
            file = "lib" + Utf16ToUtf8(dllName.substr(0, dllName.size() - 4)) + ".so";
        }
        if (file == "." || file == "..") {
            return FailModule(ERROR_MOD_NOT_FOUND);
        }
        return LoadSharedObject(state, GetProgramFolder() + file);
    } catch (const std::exception&) {
        return FailModule(ERROR_NOT_ENOUGH_MEMORY);
    }
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    // Values below 64K are ordinals, not strings: never read them.
    if (reinterpret_cast<std::uintptr_t>(name) < 0x10000) {
        // Null lies in this range as well and gets the same error.
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    Modules& state = ModuleState();
    std::lock_guard lock(state.mutex);
    const auto it = state.loaded.find(reinterpret_cast<std::uintptr_t>(module));
    if (it == state.loaded.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    FARPROC proc = nullptr;
    if (it->second.library != nullptr) {
        proc = reinterpret_cast<FARPROC>(::dlsym(it->second.library, name));
    } else if (const auto entry = it->second.entries.find(name);
               entry != it->second.entries.end()) {
        proc = entry->second;
    }
    if (proc == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
    }
    return proc;
}

BOOL FreeLibrary(HMODULE module) {
    Modules& state = ModuleState();
    std::lock_guard lock(state.mutex);
    const auto it = state.loaded.find(reinterpret_cast<std::uintptr_t>(module));
    if (it == state.loaded.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // After two loads the first call leaves one reference and the handle stays valid; the second
    // erases it, and pointers got from a shared object must not be called any more.
    if (--it->second.references == 0) {
        if (it->second.library != nullptr) {
            ::dlclose(it->second.library);
        }
        state.loaded.erase(it);
    }
    return TRUE;
}

}  // namespace win
