// Notices about the data files: damaged files kept aside, failed saves told once per cause, and
// the listener that wakes the interface.
#include "platform/win/file_notices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/file_set_aside.h"
#include "platform/win/temp_dir.h"

namespace win {
namespace {

class FileNotices : public testing::Test {
  protected:
    FileNotices() { (void)TakeFileNotices(); }
    ~FileNotices() override {
        SetFileNoticeListener({});
        (void)TakeFileNotices();
    }
};

TEST_F(FileNotices, FailedSavesAreToldOncePerFileAndCauseUntilOneSucceeds) {
    for (int click = 0; click < 3; ++click)
        NoteSaveFailed("/d/p.json", EACCES);
    NoteSaveFailed("/d/p.json", EIO);     // another cause of the same file
    NoteSaveFailed("/d/q.json", EACCES);  // the same cause of another file
    NoteSaveSucceeded("/d/other.json");
    NoteSaveFailed("/d/p.json", EACCES);
    std::vector<FileNotice> notices = TakeFileNotices();
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].path, "/d/p.json");
    EXPECT_EQ(notices[0].errnoValue, EACCES);
    EXPECT_EQ(notices[1].errnoValue, EIO);
    EXPECT_EQ(notices[2].path, "/d/q.json");

    NoteSaveSucceeded("/d/p.json");
    NoteSaveFailed("/d/p.json", EACCES);
    NoteSaveFailed("/d/q.json", EACCES);
    notices = TakeFileNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].path, "/d/p.json");
    for (const char* path : {"/d/p.json", "/d/q.json"})
        NoteSaveSucceeded(path);
}

// A full disk fails every file of the folder: told once for the folder, again only after a save
// there went through.
TEST_F(FileNotices, AFullDiskIsToldOncePerFolder) {
    NoteSaveFailed("/d/p.json", ENOSPC);
    NoteSaveFailed("/d/q.json", ENOSPC);
    NoteSaveFailed("/e/r.json", ENOSPC);
    std::vector<FileNotice> notices = TakeFileNotices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].path, "/d/p.json");
    EXPECT_EQ(notices[1].path, "/e/r.json");
    NoteSaveSucceeded("/d/q.json");
    NoteSaveFailed("/d/p.json", ENOSPC);
    NoteSaveFailed("/e/r.json", ENOSPC);
    notices = TakeFileNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].path, "/d/p.json");
    for (const char* path : {"/d/p.json", "/e/r.json"})
        NoteSaveSucceeded(path);
}

TEST_F(FileNotices, EveryFileKeptAsideIsToldInOrderUpToTheLimit) {
    for (std::size_t i = 0; i < kMaxWaitingFileNotices + 5; ++i)
        NoteFileKeptAside("/d/" + std::to_string(i), "/d/" + std::to_string(i) + ".bak");
    const std::vector<FileNotice> notices = TakeFileNotices();
    ASSERT_EQ(notices.size(), kMaxWaitingFileNotices);
    EXPECT_EQ(notices.front().path, "/d/0");
    EXPECT_EQ(notices.back().keptAs, "/d/" + std::to_string(kMaxWaitingFileNotices - 1) + ".bak");
    EXPECT_TRUE(TakeFileNotices().empty());
}

// The interface hears of notices recorded before it listened, and of each one after, from any
// thread.
TEST_F(FileNotices, TheListenerHearsWaitingAndNewNotices) {
    NoteFileKeptAside("/d/early", "/d/early.bak");
    std::atomic<int> calls{0};
    SetFileNoticeListener([&] { ++calls; });
    EXPECT_EQ(calls.load(), 1);
    std::thread worker([] { NoteFileKeptAside("/d/late", "/d/late.bak"); });
    worker.join();
    EXPECT_EQ(calls.load(), 2);
    EXPECT_EQ(TakeFileNotices().size(), 2u);
    SetFileNoticeListener({});
    NoteFileKeptAside("/d/unheard", "/d/unheard.bak");
    EXPECT_EQ(calls.load(), 2);
}

// Whatever stands where a file should be is kept aside whole: a folder, or a link (the link
// itself, never the file it points at).
TEST_F(FileNotices, KeepingAsideMovesFoldersAndLinksThemselvesAndTellsTheUser) {
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir / "p.json");
    std::ofstream(dir / "p.json/inside") << "kept";
    std::ofstream(dir / "target") << "target";
    std::filesystem::create_symlink(dir / "target", dir / "q.json");

    const std::string folder = KeepFileAside(dir / "p.json", "2026");
    const std::string link = KeepFileAside(dir / "q.json", "2026");
    EXPECT_EQ(folder, dir / "p.json.2026.bak");
    EXPECT_EQ(link, dir / "q.json.2026.bak");
    EXPECT_TRUE(std::filesystem::exists(dir / "p.json.2026.bak/inside"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "target"));
    EXPECT_EQ(KeepFileAside(dir / "absent", "2026"), "");

    const std::vector<FileNotice> notices = TakeFileNotices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].kind, FileNotice::Kind::kKeptAside);
    EXPECT_EQ(notices[0].path, dir / "p.json");
    EXPECT_EQ(notices[0].keptAs, folder);
    EXPECT_EQ(notices[1].keptAs, link);
}

}  // namespace
}  // namespace win
