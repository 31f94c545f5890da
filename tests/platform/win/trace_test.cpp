// The trace sink: silent by default, whole time-stamped lines in a file or on standard error.
#include "platform/win/trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/scoped_env.h"
#include "platform/win/temp_dir.h"

namespace win {
namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

// Sets VELMO_TRACE to unset, empty, a file path or a dash, writes through Trace and the
// OutputDebugString functions, and inspects what arrives. File output is read back line by line,
// and the helpers split the time stamp and thread number from the text. The variable is set before
// the first write of each test and restored at its end.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// "2024-05-01 12:34:56.789 [1234] text"
bool IsTraceLine(const std::string& line, const std::string& text) {
    static const std::regex stamp(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} \[\d+\] )");
    std::smatch match;
    // The rest after the stamp must equal the text exactly, so a leftover carriage return or a
    // second message on the line fails.
    return std::regex_search(line, match, stamp) && match.suffix().str() == text;
}

TEST(Trace, SilentWhenTheVariableIsUnsetOrEmpty) {
    // A null value stands for an unset variable, the empty string for one that is set but empty.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv env("VELMO_TRACE", value);
        testing::internal::CaptureStderr();
        Trace("hidden %d", 1);
        OutputDebugStringA("hidden");
        OutputDebugStringW(u"hidden");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST(Trace, WritesStampedLinesToTheNamedFile) {
    TempDir dir;
    const std::string file = dir / "trace.log";
    // Declared after `dir` and so destroyed before it: the variable stops naming the file before
    // the folder is removed.
    ScopedEnv env("VELMO_TRACE", file.c_str());
    Trace("value %d %s", 5, "ok");
    // The closing line break is dropped rather than doubled, which keeps the count at three lines,
    // and U+4E2D is written as the UTF-8 bytes E4 B8 AD.
    OutputDebugStringW(u"debug \u4E2D\r\n");
    OutputDebugStringA("plain\n");
    const std::vector<std::string> lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(IsTraceLine(lines[0], "value 5 ok")) << lines[0];
    EXPECT_TRUE(IsTraceLine(lines[1], "debug \xE4\xB8\xAD")) << lines[1];
    EXPECT_TRUE(IsTraceLine(lines[2], "plain")) << lines[2];
}

TEST(Trace, DashMeansStandardError) {
    ScopedEnv env("VELMO_TRACE", "-");
    testing::internal::CaptureStderr();
    Trace("to stderr");
    const std::string captured = testing::internal::GetCapturedStderr();
    // Cuts the final newline, which the text comparison would reject.
    EXPECT_TRUE(IsTraceLine(captured.substr(0, captured.size() - 1), "to stderr")) << captured;
}

TEST(Trace, LinesFromManyThreadsStayWhole) {
    TempDir dir;
    const std::string file = dir / "trace.log";
    ScopedEnv env("VELMO_TRACE", file.c_str());
    constexpr int kThreads = 4;
    constexpr int kLines = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                // The padding makes each line over 100 characters long, so output written in
                // pieces would be likely to mix between threads.
                Trace("thread %d line %02d %s", t, i, std::string(100, 'x').c_str());
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    const std::vector<std::string> lines = ReadLines(file);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
    // The pattern takes one digit for the thread and two for the line, so kThreads may not exceed
    // 10 nor kLines 100.
    static const std::regex whole(
        R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} \[\d+\] thread \d line \d\d x{100}$)");
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
    }
}

}  // namespace
}  // namespace win
