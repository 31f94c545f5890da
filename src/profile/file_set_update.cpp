// The intent record is the commit point: written after every new file is on disk, removed after
// every rename is. Renames are finished by name, so finishing an update twice changes nothing.
#include "profile/file_set_update.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "platform/win/codepage.h"
#include "platform/win/file_contents.h"
#include "platform/win/file_notices.h"
#include "platform/win/folders.h"
#include "platform/win/path.h"
#include "platform/win/trace.h"
#include "profile/data_files.h"

namespace profile {

namespace {

std::mutex& UpdateLock() {
    static std::mutex* lock = new std::mutex;  // never destroyed: an update may run during exit
    return *lock;
}

std::string Native(std::u16string_view path) {
    return win::ToNativePath(path);
}

// The name of `path` when it lies directly in `folder`; empty otherwise.
std::u16string NameIn(std::u16string_view folder, std::u16string_view path) {
    if (folder.empty() || path.size() <= folder.size() || path.substr(0, folder.size()) != folder)
        return {};
    const std::u16string_view name = path.substr(folder.size());
    if (name.find_first_of(u"/\\") != std::u16string_view::npos || name == u"." || name == u"..")
        return {};
    return std::u16string(name);
}

// Flushes the folder's entries (the renames) to disk.
void SyncFolder(std::u16string_view folder) {
    const int fd = ::open(Native(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// The waiting files in `folder`: names ending in kPendingSuffix, without it.
std::vector<std::string> WaitingTargets(std::u16string_view folder) {
    std::vector<std::string> names;
    const std::string suffix = win::Utf16ToUtf8(kPendingSuffix);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(Native(folder), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > suffix.size() && name.ends_with(suffix) && entry.is_regular_file(error))
            names.push_back(name.substr(0, name.size() - suffix.size()));
    }
    return names;
}

void RemoveWaiting(const std::vector<std::u16string>& pending) {
    for (const std::u16string& path : pending)
        ::unlink(Native(path).c_str());
}

}  // namespace

bool ReplaceFileSet(std::u16string_view folder, const std::vector<FileReplacement>& replacements) {
    if (replacements.empty())
        return true;
    std::lock_guard lock(UpdateLock());
    std::vector<std::u16string> names;
    std::vector<std::string> texts;
    for (const FileReplacement& replacement : replacements) {
        std::u16string name = NameIn(folder, replacement.path);
        if (name.empty()) {
            win::Trace("ReplaceFileSet: %s is not in the update's folder",
                       Native(replacement.path).c_str());
            return false;
        }
        if (win::IsReadOnlyFile(Native(replacement.path))) {
            win::NoteSaveFailed(Native(replacement.path), EACCES);
            return false;
        }
        std::string text = JsonFileText(replacement.document);
        if (text.size() > JsonFileCap(replacement.path)) {
            win::NoteSaveFailed(Native(replacement.path), EFBIG);
            return false;
        }
        names.push_back(std::move(name));
        texts.push_back(std::move(text));
    }
    // Every new file on disk beside its target before anything is decided.
    std::vector<std::u16string> pending;
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        pending.push_back(replacements[i].path + std::u16string(kPendingSuffix));
        int error = win::ReplaceFileContents(Native(pending.back()), texts[i]);
        // The new file keeps the permission bits of the one it replaces, as a save does.
        struct stat target {};
        if (error == 0 && ::stat(Native(replacements[i].path).c_str(), &target) == 0 &&
            ::chmod(Native(pending.back()).c_str(), target.st_mode & 07777) != 0)
            error = errno;
        if (error != 0) {
            win::Trace("ReplaceFileSet: %s not written, errno %d", Native(pending.back()).c_str(),
                       error);
            win::NoteSaveFailed(Native(replacements[i].path), error);
            RemoveWaiting(pending);
            return false;
        }
    }
    Json::Value files(Json::arrayValue);
    for (const std::u16string& name : names)
        files.append(win::Utf16ToUtf8(name));
    Json::Value intent(Json::objectValue);
    intent["Files"] = std::move(files);
    const std::u16string intentPath = DataFilePath(folder, kFileSetIntentFile);
    if (const int error = win::ReplaceFileContents(Native(intentPath), JsonFileText(intent));
        error != 0) {
        win::NoteSaveFailed(Native(replacements.front().path), error);
        RemoveWaiting(pending);
        return false;
    }
    // Decided: from here a crash is finished at the next start.
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        if (std::rename(Native(pending[i]).c_str(), Native(replacements[i].path).c_str()) != 0)
            win::Trace("ReplaceFileSet: %s not moved into place, errno %d",
                       Native(replacements[i].path).c_str(), errno);
        else
            win::NoteSaveSucceeded(Native(replacements[i].path));
    }
    SyncFolder(folder);
    // A rename that failed above is tried again by the next start, which finds the record.
    if (WaitingTargets(folder).empty())
        ::unlink(Native(intentPath).c_str());
    return true;
}

int FinishFileSetUpdate(std::u16string_view folder) {
    if (folder.empty())
        return 0;
    std::lock_guard lock(UpdateLock());
    const std::string intentPath = Native(DataFilePath(folder, kFileSetIntentFile));
    const bool decided = win::FileExists(intentPath);
    const std::string base = Native(folder);
    int moved = 0;
    for (const std::string& name : WaitingTargets(folder)) {
        const std::string target = base + name;
        const std::string waiting = target + win::Utf16ToUtf8(kPendingSuffix);
        if (!decided) {
            ::unlink(waiting.c_str());
            continue;
        }
        if (std::rename(waiting.c_str(), target.c_str()) == 0) {
            ++moved;
            win::Trace("FinishFileSetUpdate: %s finished", target.c_str());
        }
    }
    if (decided) {
        SyncFolder(folder);
        ::unlink(intentPath.c_str());
    }
    return moved;
}

}  // namespace profile
