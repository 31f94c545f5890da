// What the user is told about the data files: damaged ones that were set aside and saves that
// failed. Any thread records a notice; the interface thread takes them and shows them, so no
// worker ever shows a window and nothing happens to a file unseen.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace win {

struct FileNotice {
    enum class Kind {
        kKeptAside,   // a damaged or oversized file was renamed before anything replaced it
        kSaveFailed,  // a file could not be written; what it held stays as it was
    };
    Kind kind = Kind::kKeptAside;
    std::string path;    // the file concerned, native
    std::string keptAs;  // kKeptAside: the name the file has now
    int errnoValue = 0;  // kSaveFailed: why
};

// At most this many notices wait; later ones are dropped (the trace still has them).
inline constexpr std::size_t kMaxWaitingFileNotices = 64;

void NoteFileKeptAside(const std::string& path, const std::string& keptAs);
// Told once per cause: the same file failing again for the same reason adds no notice until a
// save of that file succeeds (NoteSaveSucceeded), so repeated clicks give one message. A full
// disk or a read-only file system is one cause for its whole folder: told for the first file of
// the folder, until a save in that folder succeeds.
void NoteSaveFailed(const std::string& path, int errnoValue);
void NoteSaveSucceeded(const std::string& path);

// The notices recorded since the last call, oldest first.
[[nodiscard]] std::vector<FileNotice> TakeFileNotices();

// Called on the recording thread after each notice, outside any lock of this module, and once at
// installation when notices are waiting. The interface installs one that posts itself a message;
// an empty function removes it.
void SetFileNoticeListener(std::function<void()> listener);

}  // namespace win
