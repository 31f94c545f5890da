// The default data folder's path.
#include "app/data/data_folders.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// Holds the default folder to the program folder plus DefaultData/, with a slash added where the
// input has no closing separator; an empty input stays empty and is not usable.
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
