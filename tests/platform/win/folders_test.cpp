// Well-known folders follow the XDG variables; file and folder calls report Windows error codes.
#include "platform/win/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/win/codepage.h"
#include "platform/win/constants.h"
#include "platform/win/last_error.h"
#include "platform/win/scoped_env.h"
#include "platform/win/system_error.h"
#include "platform/win/temp_dir.h"

namespace win {
namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

std::u16string W(const std::string& utf8) {
    return Utf8ToUtf16(utf8);
}

// Points HOME, the XDG variables and TMPDIR into one temporary folder, so that the tests can
// predict each answer and stay out of the user's own folders. m_dir has to be declared first:
// members are built in declaration order, and the four others take their values from it.
class Folders : public testing::Test {
  protected:
    TempDir m_dir;
    ScopedEnv m_home{"HOME", (m_dir / "home").c_str()};
    ScopedEnv m_data{"XDG_DATA_HOME", (m_dir / "data").c_str()};
    ScopedEnv m_config{"XDG_CONFIG_HOME", (m_dir / "config").c_str()};
    ScopedEnv m_tmp{"TMPDIR", m_dir.path().c_str()};

    // Asks with FALSE as the create flag. A failed call only records a test failure, and the
    // zeroed buffer still gives a terminated string to return.
    std::u16string SpecialFolder(int csidl) {
        WCHAR buf[MAX_PATH] = {};
        EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, buf, csidl, FALSE));
        return buf;
    }
};

TEST_F(Folders, SpecialFoldersFollowXdgAndExistAfterwards) {
    EXPECT_EQ(SpecialFolder(CSIDL_LOCAL_APPDATA), W(m_dir / "data"));
    EXPECT_EQ(SpecialFolder(CSIDL_APPDATA), W(m_dir / "config"));
    // Nothing in this test creates the folder, and SpecialFolder asked for no creation, so the
    // lookup itself has to make it.
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "data"));
    EXPECT_EQ(GetLocalAppDataFolder(), m_dir / "data");
    EXPECT_EQ(GetAppDataFolder(), m_dir / "config");
}

TEST_F(Folders, UnsetOrRelativeXdgFallsBackToHome) {
    // These override the fixture's values for this test only. The XDG rules accept absolute paths
    // only, so a relative value counts the same as an unset one.
    ScopedEnv relative{"XDG_DATA_HOME", "relative/data"};
    ScopedEnv unset{"XDG_CONFIG_HOME", nullptr};
    EXPECT_EQ(SpecialFolder(CSIDL_LOCAL_APPDATA), W(m_dir / "home/.local/share"));
    EXPECT_EQ(SpecialFolder(CSIDL_APPDATA), W(m_dir / "home/.config"));
}

TEST_F(Folders, SpecialFolderFailures) {
    WCHAR buf[MAX_PATH] = {};
    // Cleared first, so that the code checked below cannot be left over from an earlier call.
    SetLastError(0);
    EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, buf, 0x0005, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // Three parts of 100 characters and two slashes make 302, over MAX_PATH (260) before the
    // temporary folder's path is added. Each part alone is a valid file name, so the total length
    // is what fails.
    const std::string part(100, 'x');
    ScopedEnv longPath{"XDG_DATA_HOME", (m_dir / (part + "/" + part + "/" + part)).c_str()};
    EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, buf, CSIDL_LOCAL_APPDATA, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
}

TEST_F(Folders, TempPathHasTrailingSeparatorAndAnswersSizeQueries) {
    // With TMPDIR as "/tmp/ab" the answer is "/tmp/ab/", 8 characters. Too small a buffer returns
    // 9, the size needed with the terminator; success returns 8, without it.
    const std::u16string expected = W(m_dir.path() + "/");
    EXPECT_EQ(GetTempPathW(0, nullptr), expected.size() + 1);
    // One character short, as only the terminator lacks room. The filler has to survive, because a
    // refused call writes nothing.
    std::u16string small(expected.size(), u'#');
    EXPECT_EQ(GetTempPathW(static_cast<DWORD>(small.size()), small.data()), expected.size() + 1);
    EXPECT_EQ(small, std::u16string(expected.size(), u'#'));
    WCHAR buf[MAX_PATH] = {};
    EXPECT_EQ(GetTempPathW(MAX_PATH, buf), expected.size());
    EXPECT_EQ(std::u16string(buf), expected);
}

TEST(ModuleFileName, NamesTheRunningProgramAndTruncatesLikeWindows) {
    const std::string folder = GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');

    WCHAR buf[1024] = {};
    const DWORD len = GetModuleFileNameW(nullptr, buf, 1024);
    ASSERT_GT(len, folder.size());
    EXPECT_EQ(std::u16string(buf).substr(0, folder.size()), W(folder));
    EXPECT_EQ(std::u16string(buf).size(), len);

    // Five places hold four characters and the terminator. The return value is the buffer size,
    // not the length needed, so only the error code tells a cut name from a whole one.
    WCHAR small[5] = {u'#', u'#', u'#', u'#', u'#'};
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(small), std::u16string(buf).substr(0, 4));
}

TEST_F(Folders, CreateAndRemoveFoldersReportWindowsCodes) {
    const std::u16string dir = W(m_dir.path()) + u"\\made";
    EXPECT_FALSE(PathFileExistsW(dir.c_str()));
    ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
    EXPECT_TRUE(PathFileExistsW(dir.c_str()));

    SetLastError(0);
    EXPECT_FALSE(CreateDirectoryW(dir.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Only the last folder of a path is created; a missing parent is an error of its own.
    EXPECT_FALSE(CreateDirectoryW((dir + u"\\missing\\child").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    std::ofstream(m_dir / "made/file.txt") << "x";
    const std::u16string file = dir + u"\\file.txt";
    // The steps from here depend on their order: the folder must still hold the file to be refused
    // as not empty, and can go only after the file has.
    EXPECT_FALSE(RemoveDirectoryW(dir.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    EXPECT_FALSE(RemoveDirectoryW(file.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    EXPECT_FALSE(DeleteFileW(dir.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    EXPECT_TRUE(DeleteFileW(file.c_str()));
    EXPECT_FALSE(DeleteFileW(file.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(RemoveDirectoryW(dir.c_str()));
    EXPECT_FALSE(RemoveDirectoryW(dir.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(Folders, Utf8FormsAcceptBackslashes) {
    const std::string nested = m_dir.path() + "\\a\\b\\c";
    EXPECT_FALSE(FileExists(nested));
    EXPECT_TRUE(CreateDirectories(nested));
    // Folders that exist already count as success here, whereas CreateDirectoryW reports
    // ERROR_ALREADY_EXISTS.
    EXPECT_TRUE(CreateDirectories(nested));
    // Looked up with slashes, which shows that the backslashes separated folders and did not
    // become part of one long name.
    EXPECT_TRUE(DirectoryExists(m_dir / "a/b/c"));
    std::ofstream(m_dir / "a/f") << "x";
    EXPECT_TRUE(FileExists(m_dir.path() + "\\a\\f"));
    EXPECT_FALSE(DirectoryExists(m_dir.path() + "\\a\\f"));
    // A file in the middle of the path cannot be passed through, so nothing can be created below
    // it.
    EXPECT_FALSE(CreateDirectories(m_dir.path() + "\\a\\f\\sub"));
}

}  // namespace
}  // namespace win
