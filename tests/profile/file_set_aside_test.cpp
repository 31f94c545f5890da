// Damaged files kept aside under time-stamped names.
#include "profile/file_set_aside.h"

#include <gtest/gtest.h>

#include "profile/data_folder_fixture.h"

namespace profile {
namespace {

// Each test writes its files, calls KeepFileAside with a fixed stamp and compares the returned
// path with the exact name, so no clock is involved. An empty result means that nothing was moved.
class FileSetAsideTest : public testing::DataFolderTest {};

TEST_F(FileSetAsideTest, NeverReplacesAnEarlierKeptCopy) {
    WriteText("list.config", "first");
    EXPECT_EQ(KeepFileAside(Path("list.config"), "2026_01_02"), Path("list.config.2026_01_02.bak"));
    WriteText("list.config", "second");
    // With the same stamp the first .bak name is taken, so _1 goes in before .bak.
    EXPECT_EQ(KeepFileAside(Path("list.config"), "2026_01_02"),
              Path("list.config.2026_01_02_1.bak"));

    EXPECT_FALSE(Exists("list.config"));
    EXPECT_EQ(ReadText("list.config.2026_01_02.bak"), "first");
    EXPECT_EQ(ReadText("list.config.2026_01_02_1.bak"), "second");
}

TEST_F(FileSetAsideTest, AMissingFileGivesNothing) {
    EXPECT_EQ(KeepFileAside(Path("absent.config"), "2026"), u"");
    EXPECT_EQ(KeepFileAside(u"", "2026"), u"");
}

}  // namespace
}  // namespace profile
