// zenity file dialog: arguments, running it, reading the answer.
#include "platform/dui/x11/zenity_dialog.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "platform/win/path.h"
#include "platform/win/shell.h"

// Shows a file dialog by running zenity as a child process and reading the chosen path from its
// standard output. RunZenity finds the program, takes its arguments from ZenityArguments, spawns
// it with this process's environment and blocks until it has ended. The answer counts only when
// zenity exits with 0 and printed something.
extern char** environ;

namespace dui::x11 {

namespace {

// Empty parts in the middle are kept, so names and patterns stay paired, but a trailing separator
// adds no part: "a||b" gives three parts, "a|" one, and empty text none.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, sep))
        parts.push_back(part);
    return parts;
}

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool ZenityAvailable() {
    return !win::FindInPath("zenity").empty();
}

std::vector<std::string> ZenityArguments(const FileDialogRequest& request) {
    std::vector<std::string> args{"zenity", "--file-selection"};
    if (request.bSave) {
        args.emplace_back("--save");
        args.emplace_back("--confirm-overwrite");
    }
    if (!request.sTitle.IsEmpty())
        args.push_back("--title=" + request.sTitle.ToUtf8());
    if (!request.sInitialFolder.IsEmpty()) {
        std::string folder = win::ToNativePath(request.sInitialFolder.view());
        // A trailing slash makes zenity open the folder itself; without it the last component
        // would be taken as a file name in the parent folder.
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        args.push_back("--filename=" + folder);
    }
    // "Name|*.png;*.jpg|All|*.*" -> "Name | *.png *.jpg", "All | *"
    const std::vector<std::string> parts = Split(request.sFilter.ToUtf8(), '|');
    // Parts are read as name and pattern pairs; a last name without patterns is ignored.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        const std::string name = Trim(parts[i]);
        std::string patterns;
        for (const std::string& p : Split(parts[i + 1], ';')) {
            std::string pattern = Trim(p);
            if (pattern.empty())
                continue;
            // "*.*" stands for all files in a Windows filter, but as a glob it would miss names
            // without a dot.
            if (pattern == "*.*")
                pattern = "*";
            patterns += (patterns.empty() ? "" : " ") + pattern;
        }
        // A filter without a name is labelled with its own patterns, and one without any patterns
        // is dropped.
        if (!patterns.empty())
            args.push_back("--file-filter=" + (name.empty() ? patterns : name) + " | " + patterns);
    }
    return args;
}

bool RunZenity(const FileDialogRequest& request, CDuiString* path) {
    const std::string program = win::FindInPath("zenity");
    if (program.empty())
        return false;
    const std::vector<std::string> args = ZenityArguments(request);
    std::vector<char*> argv;
    // argv points into the strings of `args`, so `args` must stay alive and unchanged until the
    // spawn has returned.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes its answer to the pipe in place of standard output and has no use for the
    // read end.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end before reading; while it stays open, read
    // would never report the end of the output.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    std::string answer;
    char buffer[512];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    // The wait comes after the pipe is drained, since a child blocked on a full pipe would never
    // exit. It also reaps the child and fetches the exit status.
    waitpid(pid, &status, 0);
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
        answer.pop_back();
    // Cancelling makes zenity exit with a nonzero status. On this return `*path` keeps its old
    // value.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty())
        return false;
    if (path != nullptr)
        *path = CDuiString::FromUtf8(answer);
    return true;
}

}  // namespace dui::x11
