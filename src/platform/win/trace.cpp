// Trace sink: formats a line, then writes it with one call under a lock.
#include "platform/win/trace.h"

#include <fcntl.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/win/codepage.h"

namespace win {

namespace {

// Appends time-stamped diagnostic lines to the target named by an environment variable. The three
// public calls look the variable up each time and return early when it is unset or empty;
// otherwise they hand their text to one function that builds the full line and writes it. The open
// descriptor is shared by all threads under a mutex and is replaced when the variable names
// another target.
constexpr const char* kVariable = "VELMO_TRACE";

// The open target; reopened when the variable names another one.
struct Sink {
    std::mutex mutex;
    // The name that fd was opened for, kept as a copy to compare with the variable on each line.
    std::string target;
    int fd = -1;
};

Sink& TheSink() {
    static Sink* sink = new Sink;  // never destroyed: threads may trace during exit
    return *sink;
}

std::string Timestamp() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  now.tv_nsec / 1'000'000);
    return buf;
}

void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text, so the loop goes on from the first byte not yet
        // written.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // Any other failure drops the rest of the line; tracing reports no errors to its
            // caller.
            return;
        }
    }
}

// Where trace lines go now, or null when nobody listens.
const char* Target() {
    const char* target = std::getenv(kVariable);
    return target == nullptr || target[0] == '\0' ? nullptr : target;
}

// Writes one line to `target` (a non-null result of Target()).
void Emit(const char* target, std::string_view message) {
    // Strips all trailing line ends, so "done\r\n" gives one line. A message of line ends alone
    // still gives a line with stamp and thread id.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.remove_suffix(1);
    }
    std::string line = Timestamp();
    line += " [";
    // The kernel's thread id, which differs from the numbers GetCurrentThreadId hands out.
    line += std::to_string(static_cast<long>(::gettid()));
    line += "] ";
    line += message;
    line += '\n';

    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    if (sink.target != target) {
        // Leaves standard error open when switching away from it, and skips the -1 of a failed
        // open.
        if (sink.fd > STDERR_FILENO) {
            ::close(sink.fd);
        }
        // Stored even if the open below fails, so a bad target is not retried for each line; its
        // lines are dropped until the variable changes.
        sink.target = target;
        sink.fd = sink.target == "-"
                      ? STDERR_FILENO
                      : ::open(target, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    }
    if (sink.fd >= 0) {
        WriteAll(sink.fd, line);
    }
}

}  // namespace

void Trace(const char* format, ...) {
    if (format == nullptr) {
        return;
    }
    const char* target = Target();
    if (target == nullptr) {
        return;  // skip the formatting work when nobody listens
    }
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // real one.
    va_copy(copy, args);
    const int len = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (len > 0) {
        // One extra byte for the terminator vsnprintf writes: "ab" needs 3, then the string is cut
        // back to 2.
        text.resize(static_cast<size_t>(len) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(len));
    }
    va_end(args);
    Emit(target, text);
}

void OutputDebugStringA(const char* text) {
    const char* target = Target();
    if (text != nullptr && target != nullptr) {
        Emit(target, text);
    }
}

void OutputDebugStringW(const WCHAR* text) {
    const char* target = Target();
    if (text != nullptr && target != nullptr) {
        Emit(target, Utf16ToUtf8(text));
    }
}

}  // namespace win
