// The shell seam: what the real shell would start, real starts without a command interpreter, and
// the Windows-shaped calls over the fake.
#include "platform/win/shell.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/win/codepage.h"
#include "platform/win/constants.h"
#include "platform/win/last_error.h"
#include "platform/win/system_error.h"
#include "platform/win/temp_dir.h"

namespace win {
namespace {

using testing_support::TempDir;

// Checks shell launching in stages: splitting a command line, planning a launch without starting
// it, starting real scripts, and the Windows-shaped calls. Planning tests fill a ShellRequest and
// inspect the ShellLaunch that comes back, using files in a temporary folder. The real starts go
// through ProcessShell, while the ShellExecute tests install a fake that records requests and
// returns a chosen result. SplitCase pairs one command line with the arguments expected from it.
struct SplitCase {
    std::u16string line;
    std::vector<std::string> args;
};

TEST(SplitCommandLine, FollowsWindowsQuotingRules) {
    // An empty line gives no arguments, but a bare pair of quotes gives one empty argument. Quotes
    // inside a word only group: a"b c"d stays one argument, ab cd.
    const SplitCase cases[] = {
        {u"", {}},
        {u"  a   b\tc ", {"a", "b", "c"}},
        {u"\"b c\" d", {"b c", "d"}},
        {u"a\"b c\"d", {"ab cd"}},
        {u"\"\"", {""}},
        {u"a\\\"b", {"a\"b"}},          // odd backslashes: a literal quote
        {u"a\\\\\"b c\"", {"a\\b c"}},  // even backslashes: half of them, and the quote groups
        {u"C:\\dir\\file", {"C:\\dir\\file"}},   // backslashes elsewhere stay
        {u"$HOME;rm 'x'", {"$HOME;rm", "'x'"}},  // no shell meaning
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(SplitCommandLine(c.line), c.args) << Utf16ToUtf8(c.line);
    }
}

class ShellPlan : public testing::Test {
  protected:
    // The execute bit is what sets the cases apart: tool.sh gets it and is planned as a program,
    // while the text files stay documents for the opener.
    void SetUp() override {
        std::ofstream(m_dir / "doc.txt") << "text";
        std::ofstream(m_dir / "-dash.txt") << "text";
        std::ofstream(m_dir / "tool.sh") << "#!/bin/sh\n";
        ::chmod((m_dir / "tool.sh").c_str(), 0755);
    }

    // Returns the planner's error code and leaves the plan in m_launch; nothing is started. The
    // defaults describe an open with an opener present, so each test names just what it varies.
    DWORD Plan(std::u16string file, std::u16string parameters = u"", std::u16string dir = u"",
               std::u16string verb = u"open", const std::string& opener = "/usr/bin/xdg-open") {
        ShellRequest request;
        request.verb = std::move(verb);
        request.file = std::move(file);
        request.parameters = std::move(parameters);
        request.directory = std::move(dir);
        // Clears the last plan, so a test that plans several times cannot match leftovers.
        m_launch = ShellLaunch{};
        return PlanShellLaunch(request, opener, &m_launch);
    }

    TempDir m_dir;
    // Built from m_dir, so it must be declared after it. Tests append names with a backslash,
    // which gives paths with mixed separators.
    std::u16string m_wdir = Utf8ToUtf16(m_dir.path());
    ShellLaunch m_launch;
};

TEST_F(ShellPlan, UrlsGoToTheOpenerOnlyForWebAndMail) {
    ASSERT_EQ(Plan(u"https://example.com/mail?a=1&b=2"), ERROR_SUCCESS);
    EXPECT_EQ(m_launch.program, "/usr/bin/xdg-open");
    // The whole address is one argument, with the ampersand in its query untouched.
    EXPECT_EQ(m_launch.arguments, std::vector<std::string>{"https://example.com/mail?a=1&b=2"});
    // An empty verb is accepted just like open.
    EXPECT_EQ(Plan(u"mailto:someone@example.com", u"", u"", u""), ERROR_SUCCESS);
    EXPECT_EQ(Plan(u"file:///etc/passwd"), ERROR_NO_ASSOCIATION);
    EXPECT_EQ(Plan(u"javascript:alert(1)"), ERROR_NO_ASSOCIATION);
    // An empty opener path means there is none, so even a web address has nothing to handle it.
    EXPECT_EQ(Plan(u"http://example.com", u"", u"", u"open", ""), ERROR_NO_ASSOCIATION);
    EXPECT_EQ(Plan(u"http://example.com", u"", u"", u"print"), ERROR_NO_ASSOCIATION);
}

TEST_F(ShellPlan, DocumentsGoToTheOpenerByAbsolutePath) {
    // Parameters are dropped for a document: the opener gets the path alone.
    ASSERT_EQ(Plan(m_wdir + u"\\doc.txt", u"ignored"), ERROR_SUCCESS);
    EXPECT_EQ(m_launch.program, "/usr/bin/xdg-open");
    EXPECT_EQ(m_launch.arguments, std::vector<std::string>{m_dir / "doc.txt"});

    // A relative name that looks like an option reaches the opener as an absolute path.
    ASSERT_EQ(Plan(u"-dash.txt", u"", m_wdir), ERROR_SUCCESS);
    EXPECT_EQ(m_launch.arguments, std::vector<std::string>{m_dir / "-dash.txt"});
    EXPECT_EQ(m_launch.directory, m_dir.path());

    ASSERT_EQ(Plan(m_wdir), ERROR_SUCCESS);  // a folder opens in the file manager
    EXPECT_EQ(m_launch.arguments, std::vector<std::string>{m_dir.path()});
}

TEST_F(ShellPlan, ProgramsRunDirectlyWithSplitParameters) {
    // The relative name is resolved against the request's directory, and the quoted part arrives
    // as one argument without its quotes.
    ASSERT_EQ(Plan(u"tool.sh", u"--quiet \"C:\\some dir\"", m_wdir), ERROR_SUCCESS);
    EXPECT_EQ(m_launch.program, m_dir / "tool.sh");
    EXPECT_EQ(m_launch.arguments, (std::vector<std::string>{"--quiet", "C:\\some dir"}));
    EXPECT_EQ(m_launch.directory, m_dir.path());
}

TEST_F(ShellPlan, MissingFilesAndFolders) {
    EXPECT_EQ(Plan(m_wdir + u"\\missing.exe"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Plan(u""), ERROR_FILE_NOT_FOUND);
    // doc.txt could not be found there either, so this also shows that a bad directory is reported
    // ahead of a missing file.
    EXPECT_EQ(Plan(u"doc.txt", u"", m_wdir + u"\\nowhere"), ERROR_DIRECTORY);
    EXPECT_EQ(Plan(m_wdir + u"\\doc.txt", u"", u"", u"open", ""), ERROR_NO_ASSOCIATION);
}

TEST_F(ShellPlan, RealStartPassesArgumentsUntouched) {
    const std::string fifo = m_dir / "args.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Prints each argument on its own line, so the output shows where one ends and the next
    // begins. It writes to the script's own path plus .fifo.
    std::ofstream(m_dir / "echo.sh") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.fifo\"\n";
    ::chmod((m_dir / "echo.sh").c_str(), 0755);
    // Gives the pipe the name the script derives from its own path.
    std::filesystem::rename(fifo, m_dir / "echo.sh.fifo");

    ProcessShell shell("");
    ShellRequest request;
    request.file = m_wdir + u"\\echo.sh";
    request.parameters = u"\"a b\" $(touch pwned) ;x";
    ASSERT_EQ(shell.Execute(request), ERROR_SUCCESS);

    // O_NONBLOCK lets this open return before the child has opened its end; a blocking open would
    // hang if the child never started.
    const int fd = ::open((m_dir / "echo.sh.fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    std::string received;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // Waiting first matters: a read from a pipe that no writer has opened yet returns 0, which
        // would look like the end of the output.
        if (::poll(&p, 1, 10'000) <= 0) {
            break;  // bounded: the child wrote nothing within the limit
        }
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // Zero means the child has closed its end, so everything it wrote has been received.
        if (n <= 0) {
            break;
        }
        received.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    // Four arguments, split at unquoted spaces only: the command substitution is cut in two and
    // the semicolon is plain text.
    EXPECT_EQ(received, "a b\n$(touch\npwned)\n;x\n");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "pwned"));
}

TEST_F(ShellPlan, RealStartReportsAFailedExec) {
    // The script exists and is executable, but its interpreter does not, so the failure appears
    // only at the exec and must still reach the caller of Execute.
    std::ofstream(m_dir / "broken.sh") << "#!/nonexistent/interpreter\n";
    ::chmod((m_dir / "broken.sh").c_str(), 0755);
    ProcessShell shell("");
    ShellRequest request;
    request.file = m_wdir + u"\\broken.sh";
    EXPECT_EQ(shell.Execute(request), ERROR_FILE_NOT_FOUND);
}

class ShellSeam : public testing::Test {
  protected:
    std::shared_ptr<FakeShell> m_fake = std::make_shared<FakeShell>();
    // Needs m_fake initialised first, so the order of these members matters.
    std::shared_ptr<ShellService> m_previous = InstallShell(m_fake);
    ~ShellSeam() override { InstallShell(m_previous); }
};

TEST_F(ShellSeam, ShellExecuteRecordsAndReportsLikeWindows) {
    const HINSTANCE ok =
        ShellExecuteW(nullptr, u"open", u"http://mail.example.com", nullptr, nullptr, SW_SHOW);
    // ShellExecute reports success as a value above 32; lower values are error codes.
    EXPECT_GT(reinterpret_cast<std::intptr_t>(ok), 32);

    m_fake->SetResult(ERROR_FILE_NOT_FOUND);
    SHELLEXECUTEINFOW info;
    info.fMask = SEE_MASK_NOASYNC;
    info.lpVerb = u"open";
    info.lpFile = u"C:\\setup.exe";
    info.nShow = SW_HIDE;
    // Cleared so that the error read below must come from this call.
    SetLastError(0);
    EXPECT_FALSE(ShellExecuteExW(&info));
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(info.hInstApp), SE_ERR_FNF);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // The failed launch is recorded too, hence two requests. Parameters that were not given arrive
    // as an empty string.
    const auto requests = m_fake->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].file, u"http://mail.example.com");
    EXPECT_EQ(requests[0].show, SW_SHOW);
    EXPECT_EQ(requests[1].file, u"C:\\setup.exe");
    EXPECT_EQ(requests[1].parameters, u"");
    EXPECT_EQ(requests[1].show, SW_HIDE);

    // A wrong structure size is refused before the shell is asked, so the count stays at two.
    info.cbSize = 3;
    EXPECT_FALSE(ShellExecuteExW(&info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(m_fake->Requests().size(), 2u);
}

}  // namespace
}  // namespace win
