// Tests for the named lock: exclusion across processes, release on death, folder safety, names.
#include "platform/win/named_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/win/helper_process.h"
#include "platform/win/scoped_env.h"
#include "platform/win/temp_dir.h"

namespace win {
namespace {

namespace fs = std::filesystem;

using testing_support::ReadByte;

// A child process that is killed and reaped whatever way the test ends.
class Child {
  public:
    // Takes over the process, so `pid` must come from a spawn that succeeded: with -1, kill would
    // signal every process this user may signal.
    explicit Child(pid_t pid) : m_pid(pid) {}
    ~Child() {
        // SIGKILL cannot be caught or ignored, so the wait that follows does not depend on the
        // child's cooperation.
        kill(m_pid, SIGKILL);
        // A signal may interrupt waitpid before the child is reaped; stopping there would leave a
        // zombie.
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }

  private:
    pid_t m_pid;
};

class NamedLockTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running without a private folder.
    void SetUp() override { ASSERT_FALSE(m_dir.empty()); }

    // The order of these members matters: the path is taken from the folder and the variable from
    // the path, and they end in reverse, the folder last.
    testing_support::TempDir m_temp;
    const std::string m_dir = m_temp.path();
    testing_support::ScopedEnv m_runtime{"XDG_RUNTIME_DIR", m_dir.c_str()};
};

TEST_F(NamedLockTest, FirstOwnsSecondSeesItHeldUntilReleased) {
    // Starts with the opposite of what is expected, so the check below passes only if Acquire
    // writes the value.
    bool held = true;
    auto first = NamedLock::Acquire("DrennockTessaloom_VELMO", &held);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Owns());
    EXPECT_FALSE(held);
    EXPECT_EQ(first->Path(), m_dir + "/velmo/DrennockTessaloom_VELMO.lock");
    struct stat st {};
    ASSERT_EQ(stat((m_dir + "/velmo").c_str(), &st), 0);
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so the mode must
    // be exactly 0700.
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // Locks are per open: a second take in the same process is refused like any other.
    auto second = NamedLock::Acquire("DrennockTessaloom_VELMO", &held);
    // A lock held elsewhere still gives an object, one that does not own; null is kept for a
    // folder that cannot be used.
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(held);
    EXPECT_FALSE(second->Owns());

    auto other = NamedLock::Acquire("another_name", &held);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(held);
    EXPECT_TRUE(other->Owns());

    // Only the owner goes away. `second` is still alive here and must not stand in the way of the
    // third take.
    first.reset();
    auto third = NamedLock::Acquire("DrennockTessaloom_VELMO", &held);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(held);
    EXPECT_TRUE(third->Owns());
}

// Runs only in the copy that the next test starts: takes the lock, reports, and holds the lock
// until its input closes or it is killed.
TEST(NamedLockChild, DISABLED_HoldUntilInputCloses) {
    // A plain TEST on purpose: the NamedLockTest fixture would point XDG_RUNTIME_DIR at a new
    // folder, and the two processes would then lock different files.
    bool held = true;
    auto lock = NamedLock::Acquire("DrennockTessaloom_VELMO", &held);
    ASSERT_TRUE(testing_support::Report(lock && lock->Owns() && !held ? 'y' : 'n'));
    char byte = 0;
    // read returns 0 once the other end of the input is closed, which ends the loop; bytes that
    // arrive before that are ignored.
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
}

TEST_F(NamedLockTest, HeldByAnotherProcessUntilItIsKilled) {
    testing_support::HelperProcess child("NamedLockChild.DISABLED_HoldUntilInputCloses");
    ASSERT_TRUE(child.Started());
    // The report has to come first, otherwise this process could take the lock before the child
    // does.
    ASSERT_EQ(child.ReadReport(), 'y');

    bool held = false;
    auto blocked = NamedLock::Acquire("DrennockTessaloom_VELMO", &held);
    ASSERT_NE(blocked, nullptr);
    EXPECT_TRUE(held);
    EXPECT_FALSE(blocked->Owns());

    // A crash gives no chance to clean up; the kernel still drops the lock.
    child.Kill();
    // One attempt without a retry, so the lock has to be free by the time Kill has returned.
    auto after = NamedLock::Acquire("DrennockTessaloom_VELMO", &held);
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(held);
    EXPECT_TRUE(after->Owns());
}

TEST_F(NamedLockTest, ProgramsWeStartDoNotInheritTheLock) {
    auto lock = NamedLock::Acquire("inherit", nullptr);
    ASSERT_TRUE(lock && lock->Owns());

    // cat lives until its stdin closes; had it inherited the descriptor it would keep the lock.
    int input[2];
    int output[2];
    // Close-on-exec keeps the test's own pipe ends out of cat. If cat inherited input[1], its
    // input would never close. The copies made by dup2 below do not carry the flag, so cat keeps
    // its stdin and stdout.
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    pid_t pid = -1;
    char arg0[] = "cat";
    char* argv[] = {arg0, nullptr};
    const int spawned = posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // cat has its own copies of these two ends. With output[1] still open here, a cat that died
    // would leave the read below waiting instead of giving end of file.
    close(input[0]);
    close(output[1]);
    // Checked before Child takes the pid, which is still -1 if nothing was started.
    ASSERT_EQ(spawned, 0);
    Child child(pid);
    // The spawner may return before the new program has closed its close-on-exec descriptors;
    // an echo proves cat runs.
    ASSERT_EQ(write(input[1], "x", 1), 1);
    ASSERT_EQ(ReadByte(output[0]), 'x');

    // Released while cat is known to be running, so a descriptor that had leaked into it would
    // still hold the lock at the next take.
    lock.reset();
    bool held = true;
    auto again = NamedLock::Acquire("inherit", &held);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(held);
    EXPECT_TRUE(again->Owns());
    close(input[1]);
    close(output[0]);
}

TEST_F(NamedLockTest, FallsBackToTmpWithoutUsableRuntimeFolder) {
    // A runtime folder whose velmo entry is a symlink must not be followed.
    fs::create_directory(m_dir + "/elsewhere");
    // `velmo` is the folder Acquire uses below the runtime folder, so the link sits exactly where
    // the lock file would go.
    fs::create_directory_symlink(m_dir + "/elsewhere", m_dir + "/velmo");
    // /tmp is shared with other runs, so the process id keeps their lock files apart.
    const std::string name = "fallback_test_" + std::to_string(getpid());
    const std::string expectedFolder = "/tmp/velmo-" + std::to_string(geteuid());

    // Three reasons to fall back: a linked velmo folder, no variable at all and a relative path.
    // The cast gives the list one element type, since nullptr alone has a type of its own.
    for (const char* runtime : {m_dir.c_str(), static_cast<const char*>(nullptr), "relative/dir"}) {
        SCOPED_TRACE(runtime != nullptr ? runtime : "(unset)");
        testing_support::ScopedEnv env("XDG_RUNTIME_DIR", runtime);
        bool held = true;
        auto lock = NamedLock::Acquire(name, &held);
        ASSERT_NE(lock, nullptr);
        EXPECT_TRUE(lock->Owns());
        EXPECT_EQ(lock->Path(), expectedFolder + "/" + name + ".lock");
        // This file lies outside the test's temporary folder, so nothing else here would remove
        // it.
        unlink(lock->Path().c_str());
    }
    // Shows that the link was not followed even for a moment: no lock file was left in its target.
    EXPECT_TRUE(fs::is_empty(m_dir + "/elsewhere"));
}

TEST_F(NamedLockTest, RefusesFoldersOthersControl) {
    const std::string real = m_dir + "/real";
    fs::create_directory(real);
    fs::create_directory_symlink(real, m_dir + "/link");
    {
        std::FILE* f = std::fopen((m_dir + "/file").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    struct Case {
        const char* label;
        std::string folder;
    };
    // The trailing slash is a case of its own because path lookup then follows the link, even in
    // calls that would otherwise look at the link itself.
    const Case refused[] = {
        {"symlink", m_dir + "/link"},
        {"symlink, trailing slash", m_dir + "/link/"},
        {"plain file", m_dir + "/file"},
        {"missing parent", m_dir + "/missing/velmo"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.label);
        // Must come back false although no lock is returned, so that a caller does not mistake an
        // unusable folder for a lock held by someone else.
        bool held = true;
        EXPECT_EQ(NamedLock::AcquireIn(c.folder, "x", &held), nullptr);
        EXPECT_FALSE(held);
    }
    EXPECT_TRUE(fs::is_empty(real));

    // Only root can give a folder away to another user, so other users skip this case.
    if (geteuid() == 0) {
        const std::string foreign = m_dir + "/foreign";
        fs::create_directory(foreign);
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
        EXPECT_EQ(NamedLock::AcquireIn(foreign, "x", nullptr), nullptr);
    }
}

TEST_F(NamedLockTest, OwnFolderOpenToOthersIsClosedAgain) {
    const std::string folder = m_dir + "/open";
    fs::create_directory(folder);
    // Set explicitly, because the umask may have narrowed the mode that create_directory asked
    // for.
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    auto lock = NamedLock::AcquireIn(folder, "x", nullptr);
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->Owns());
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // A folder of our own that is too open is narrowed and then used, unlike the folders refused
    // in the test above.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

// `label` becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct NameCase {
    const char* label;
    std::string name;
    std::string fileName;
};

class NamedLockFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(NamedLockFileName, IsOneSafeComponent) {
    const std::string got = NamedLock::FileNameFor(GetParam().name);
    EXPECT_EQ(got, GetParam().fileName);
    EXPECT_EQ(got.find('/'), std::string::npos);
    // A leading dot would hide the file, and names such as "." and ".." begin with one.
    EXPECT_NE(got.front(), '.');
}

// Each byte outside the allowed set becomes one underscore, and so does a leading dot:
// "../../etc/passwd" gives "_._.._etc_passwd". The two UTF-8 bytes of one letter therefore give
// two underscores. The last name is built with its length, or it would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Names, NamedLockFileName,
    ::testing::Values(NameCase{"plain", "DrennockTessaloom_VELMO", "DrennockTessaloom_VELMO.lock"},
                      NameCase{"allowed_punctuation", "a-b.c_d", "a-b.c_d.lock"},
                      NameCase{"slash", "a/b", "a_b.lock"},
                      NameCase{"traversal", "../../etc/passwd", "_._.._etc_passwd.lock"},
                      NameCase{"dot", ".", "_.lock"}, NameCase{"dotdot", "..", "_..lock"},
                      NameCase{"empty", "", "_.lock"},
                      NameCase{"backslash_prefix", "Global\\Name", "Global_Name.lock"},
                      NameCase{"space_and_utf8", "na\xC3\xAFve x", "na__ve_x.lock"},
                      NameCase{"embedded_nul", std::string("a\0b", 3), "a_b.lock"}),
    [](const ::testing::TestParamInfo<NameCase>& tested) { return tested.param.label; });

TEST(NamedLockLongName, IsCutButStaysDistinct) {
    // Longer than the 255 bytes a file name may have. The two names differ only in their last
    // character, so cutting alone would make them equal.
    const std::string a(400, 'a');
    std::string b = a;
    b.back() = 'b';
    const std::string fa = NamedLock::FileNameFor(a);
    const std::string fb = NamedLock::FileNameFor(b);
    EXPECT_LE(fa.size(), 255u);
    EXPECT_NE(fa, fb);
    EXPECT_EQ(fa.substr(fa.size() - 5), ".lock");
    EXPECT_EQ(NamedLock::FileNameFor(a), fa);  // stable across calls and processes
    // 200 characters and the 5 of ".lock" make 205, which fits, so the name has to stay as it is.
    EXPECT_EQ(NamedLock::FileNameFor(std::string(200, 'x')), std::string(200, 'x') + ".lock");
}

}  // namespace
}  // namespace win
