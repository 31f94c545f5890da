// Several files replaced as one update: all or nothing, and an update a crash interrupted is
// finished, or undone, by the next start.
#include "profile/file_set_update.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data_folder_fixture.h"
#include "platform/win/file_notices.h"

namespace profile {
namespace {

using ::testing::ElementsAre;

class FileSetUpdateTest : public testing::DataFolderTest {
  protected:
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(NativePath("")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    CJsonFile m_file;
};

TEST_F(FileSetUpdateTest, EveryFileIsReplacedAndNothingIsLeftBehind) {
    WriteText("a.json", "{\"v\": 1}");
    std::filesystem::permissions(NativePath("a.json"), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_write |
                                                           std::filesystem::perms::group_read);
    ASSERT_TRUE(ReplaceFileSet(
        Folder(), {{Path("a.json"), Json::Value(2)}, {Path("b.config"), Json::Value(3)}}));
    EXPECT_EQ(m_file.ReadJson(Path("a.json")).asInt(), 2);
    EXPECT_EQ(m_file.ReadJson(Path("b.config")).asInt(), 3);
    EXPECT_EQ(std::filesystem::status(NativePath("a.json")).permissions() &
                  std::filesystem::perms::group_read,
              std::filesystem::perms::group_read);
    EXPECT_THAT(Names(), ElementsAre("a.json", "b.config"));
    EXPECT_TRUE(ReplaceFileSet(Folder(), {}));
}

// Nothing changes when one file cannot take its new text: one its owner made read-only, one
// whose waiting file cannot be written, one outside the folder.
TEST_F(FileSetUpdateTest, OneFileThatCannotBeReplacedStopsTheWholeUpdate) {
    WriteText("a.json", "{\"v\": 1}");
    WriteText("b.json", "{\"v\": 1}");
    WriteText("c.json", "{\"v\": 1}");
    const auto update = [&](const std::string& third) {
        return ReplaceFileSet(Folder(), {{Path("a.json"), Json::Value(2)},
                                         {Path("b.json"), Json::Value(2)},
                                         {Path(third), Json::Value(2)}});
    };
    std::filesystem::permissions(NativePath("c.json"), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    (void)win::TakeFileNotices();
    EXPECT_FALSE(update("c.json"));
    EXPECT_EQ(win::TakeFileNotices().size(), 1u);
    std::filesystem::permissions(NativePath("c.json"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);

    std::filesystem::create_directory(NativePath("c.json.pending"));  // its waiting file fails
    EXPECT_FALSE(update("c.json"));
    std::filesystem::remove(NativePath("c.json.pending"));
    EXPECT_FALSE(update("sub/c.json"));

    for (const char* name : {"a.json", "b.json", "c.json"})
        EXPECT_EQ(ReadText(name), "{\"v\": 1}") << name;
    EXPECT_THAT(Names(), ElementsAre("a.json", "b.json", "c.json"));
    win::NoteSaveSucceeded(NativePath("c.json").string());
}

// A crash after the intent record was written: some files moved into place, the others still
// waiting. The next start finishes the update, and finishing again changes nothing.
TEST_F(FileSetUpdateTest, AnUpdateInterruptedAfterItsRecordIsFinished) {
    WriteText("a.json", "new a");  // already moved into place
    WriteText("b.json", "old b");
    WriteText("b.json.pending", "new b");
    WriteText("c.json", "old c");
    WriteText("c.json.pending", "new c");
    WriteText(win::Utf16ToUtf8(kFileSetIntentFile), R"({"Files": ["a.json", "b.json", "c.json"]})");

    EXPECT_EQ(FinishFileSetUpdate(Folder()), 2);
    EXPECT_EQ(ReadText("b.json"), "new b");
    EXPECT_EQ(ReadText("c.json"), "new c");
    EXPECT_THAT(Names(), ElementsAre("a.json", "b.json", "c.json"));
    EXPECT_EQ(FinishFileSetUpdate(Folder()), 0);
    EXPECT_EQ(ReadText("a.json"), "new a");
}

// A crash before the record: the waiting files are dropped and every file stays as it was.
TEST_F(FileSetUpdateTest, AnUpdateInterruptedBeforeItsRecordIsUndone) {
    WriteText("a.json", "old a");
    WriteText("a.json.pending", "new a");
    WriteText("b.json.pending", "new b");

    EXPECT_EQ(FinishFileSetUpdate(Folder()), 0);
    EXPECT_EQ(ReadText("a.json"), "old a");
    EXPECT_THAT(Names(), ElementsAre("a.json"));
}

}  // namespace
}  // namespace profile
