// Damaged files kept aside under time-stamped names, and the default data folder's path.
#include "app/data/file_set_aside.h"

#include <gtest/gtest.h>

#include "app/data/data_folders.h"
#include "profile/data_folder_fixture.h"

namespace app {
namespace {

// Sets files aside in the fixture's folder and compares the returned path with what is then on
// disk. The tests of the folder paths work on strings alone and need no fixture.
class FileSetAsideTest : public profile::testing::DataFolderTest {};

TEST_F(FileSetAsideTest, NeverReplacesAnEarlierKeptCopy) {
    WriteText("list.config", "first");
    EXPECT_EQ(KeepFileAside(Path("list.config"), "2026_01_02"), Path("list.config.2026_01_02.bak"));
    WriteText("list.config", "second");
    // The name with this stamp is taken, so a number goes in before .bak and the first copy
    // survives.
    EXPECT_EQ(KeepFileAside(Path("list.config"), "2026_01_02"),
              Path("list.config.2026_01_02_1.bak"));

    // The original name is free afterwards, which is what let the second file be written above.
    EXPECT_FALSE(Exists("list.config"));
    EXPECT_EQ(ReadText("list.config.2026_01_02.bak"), "first");
    EXPECT_EQ(ReadText("list.config.2026_01_02_1.bak"), "second");
}

TEST_F(FileSetAsideTest, AMissingFileGivesNothing) {
    // An empty result means that nothing was kept, for a missing file and an empty path alike.
    EXPECT_EQ(KeepFileAside(Path("absent.config"), "2026"), u"");
    EXPECT_EQ(KeepFileAside(u"", "2026"), u"");
}

TEST(DefaultDataFolder, FollowsTheProgramFolder) {
    EXPECT_EQ(DefaultDataFolderOf(u"/opt/velmo/"), u"/opt/velmo/DefaultData/");
    EXPECT_EQ(DefaultDataFolderOf(u"/opt/velmo"), u"/opt/velmo/DefaultData/");
    EXPECT_EQ(DefaultDataFolderOf(u"C:\\velmo\\"), u"C:\\velmo\\DefaultData/");
    EXPECT_EQ(DefaultDataFolderOf(u""), u"");
    EXPECT_FALSE(IsUsableFolder(u""));
    EXPECT_FALSE(IsUsableFolder(u"/data"));
    EXPECT_TRUE(IsUsableFolder(u"/data/"));
}

}  // namespace
}  // namespace app
