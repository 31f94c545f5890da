// The waiting notices and the causes of failed saves already told, behind one lock.
#include "platform/win/file_notices.h"

#include <cerrno>
#include <limits>
#include <mutex>
#include <set>
#include <utility>

namespace win {

namespace {

struct Notices {
    std::mutex mutex;
    std::vector<FileNotice> waiting;
    std::set<std::pair<std::string, int>> toldFailures;  // (path or folder, errno)
    std::function<void()> listener;
};

// A full disk or a read-only file system fails every save in the folder alike: one cause.
bool IsFolderWide(int errnoValue) {
    return errnoValue == ENOSPC || errnoValue == EDQUOT || errnoValue == EROFS;
}

std::string FailureFolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// What a failure is told once for: the file, or its folder for a folder-wide cause.
std::string CauseSubject(const std::string& path, int errnoValue) {
    return IsFolderWide(errnoValue) ? FailureFolderOf(path) : path;
}

Notices& State() {
    static Notices* state = new Notices;  // never destroyed: threads may record during exit
    return *state;
}

void Record(FileNotice notice) {
    Notices& state = State();
    std::function<void()> listener;
    {
        std::lock_guard lock(state.mutex);
        if (state.waiting.size() >= kMaxWaitingFileNotices)
            return;
        state.waiting.push_back(std::move(notice));
        listener = state.listener;
    }
    if (listener)
        listener();
}

}  // namespace

void NoteFileKeptAside(const std::string& path, const std::string& keptAs) {
    Record({FileNotice::Kind::kKeptAside, path, keptAs, 0});
}

void NoteSaveFailed(const std::string& path, int errnoValue) {
    {
        Notices& state = State();
        std::lock_guard lock(state.mutex);
        if (!state.toldFailures.emplace(CauseSubject(path, errnoValue), errnoValue).second)
            return;
    }
    Record({FileNotice::Kind::kSaveFailed, path, {}, errnoValue});
}

void NoteSaveSucceeded(const std::string& path) {
    Notices& state = State();
    std::lock_guard lock(state.mutex);
    for (const std::string& subject : {path, FailureFolderOf(path)}) {
        auto it = state.toldFailures.lower_bound({subject, std::numeric_limits<int>::min()});
        while (it != state.toldFailures.end() && it->first == subject)
            it = state.toldFailures.erase(it);
    }
}

std::vector<FileNotice> TakeFileNotices() {
    Notices& state = State();
    std::lock_guard lock(state.mutex);
    return std::exchange(state.waiting, {});
}

void SetFileNoticeListener(std::function<void()> listener) {
    Notices& state = State();
    bool waiting = false;
    {
        std::lock_guard lock(state.mutex);
        state.listener = listener;
        waiting = !state.waiting.empty();
    }
    if (listener && waiting)
        listener();
}

}  // namespace win
