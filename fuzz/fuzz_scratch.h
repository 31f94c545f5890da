// The folder a fuzzer keeps its files in: one per process, in memory where the machine has a
// memory file system, since the program's own writes flush every file to disk and would otherwise
// be most of a run's time. It is removed when the process ends normally.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz_support {

inline const std::filesystem::path& ScratchFolder() {
    // Never destroyed, so that the exit handler still finds it.
    static const std::filesystem::path* folder = [] {
        std::error_code error;
        const std::filesystem::path memory = "/dev/shm";
        const std::filesystem::path base = std::filesystem::is_directory(memory, error)
                                               ? memory
                                               : std::filesystem::temp_directory_path();
        auto* path = new std::filesystem::path(base / ("velmo-fuzz-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*path, error);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return path;
    }();
    return *folder;
}

}  // namespace fuzz_support
