// What a killed process leaves in the user folder goes at the next start, and nothing else does.
#include "app/data/stale_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "app/data/data_test_support.h"

namespace app {
namespace {

using ::testing::UnorderedElementsAre;

class StaleFilesTest : public testing::UserDataTest {};

TEST_F(StaleFilesTest, TemporaryFilesAndPartialDownloadsOfDataFilesGo) {
    for (const char* name : {
             "Default_Game1.json.Ab12Cd.tmp",       // a save killed before its rename
             "velmo_gm.config.zz99zz.tmp",          //
             "LoginCloud.ini.Q1w2E3.tmp",           //
             "2024_01_01.json.pending.a1B2c3.tmp",  // a waiting file of an update, killed
             "2024_01_01_00_00_00_000.mac.x1Y2z3",  // a download killed before its rename
             "held.json.Hh11Hh.tmp",                // a save in progress: kept
             "notes.txt.Ab12Cd.tmp",                // not a data file's: kept
             "Default_Game1.json.Ab12C.tmp",        // five characters: kept
             "Default_Game1.json.Ab-2Cd",           // not letters and digits: kept
             "Default_Game1.json",                  // the data file itself: kept
         })
        WriteText(User(name), "x");
    std::filesystem::create_directory(NativePath(User("folder.json.Ab12Cd.tmp")));
    std::filesystem::create_symlink(NativePath(User("Default_Game1.json")),
                                    NativePath(User("link.json.Ab12Cd.tmp")));
    const int held = ::open(NativePath(User("held.json.Hh11Hh.tmp")).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    EXPECT_EQ(RemoveStaleFiles(UserFolder()), 5);
    ::close(held);
    EXPECT_THAT(UserFiles(),
                UnorderedElementsAre("held.json.Hh11Hh.tmp", "notes.txt.Ab12Cd.tmp",
                                     "Default_Game1.json.Ab12C.tmp", "Default_Game1.json.Ab-2Cd",
                                     "Default_Game1.json", "folder.json.Ab12Cd.tmp",
                                     "link.json.Ab12Cd.tmp"));
}

TEST_F(StaleFilesTest, TheStartRemovesThem) {
    WriteText(User("Default_Game2.json.Ab12Cd.tmp"), "killed");
    (void)Run();
    EXPECT_FALSE(Exists(User("Default_Game2.json.Ab12Cd.tmp")));
    EXPECT_TRUE(Exists(User("Default_Game2.json")));
}

}  // namespace
}  // namespace app
