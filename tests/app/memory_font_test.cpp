// Private fonts: each file loads on its own, a missing one leaves the others, over-long paths
// are refused, and a release is harmless whether or not the font was added.
#include "app/memory_font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/dui/dui_string.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";

class MemoryFontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(kSystemFont))
            GTEST_SKIP() << "no Noto font installed";
        folder = fs::temp_directory_path() / ("velmo-fonts-" + std::to_string(::getpid()));
        fs::create_directories(folder / "Font");
        // Three of the four files; the Thai font is missing.
        for (const char* name :
             {"Simplified_Chinese.ttf", "Drennock-Regular.otf", "NotoSansCJKtc-Regular.otf"})
            fs::copy_file(kSystemFont, folder / "Font" / name,
                          fs::copy_options::overwrite_existing);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    [[nodiscard]] std::u16string Folder() const {
        return dui::CDuiString::FromUtf8(folder.string() + "/").str();
    }
    fs::path folder;
};

TEST_F(MemoryFontTest, AMissingFileLeavesTheOtherFontsLoaded) {
    CMemoryFont fonts[4] = {CMemoryFont(Folder()), CMemoryFont(Folder()), CMemoryFont(Folder()),
                            CMemoryFont(Folder())};
    const bool expected[4] = {true, true, false, true};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fonts[i].Load(kPrivateFontFiles[i]), expected[i]) << i;
    for (int i = 3; i >= 0; --i) {
        fonts[i].Release();
        EXPECT_FALSE(fonts[i].IsLoaded());
        fonts[i].Release();  // a second release does nothing
    }
}

TEST_F(MemoryFontTest, AnEmptyFileOrAnOverLongPathIsRefused) {
    fs::path empty = folder / "Font" / "NotoSansThai-Regular.ttf";
    {
        std::FILE* f = std::fopen(empty.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    CMemoryFont font(Folder());
    EXPECT_FALSE(font.Load(kPrivateFontFiles[2]));

    CMemoryFont deep(std::u16string(CMemoryFont::kMaxPath - 10, u'a'));
    EXPECT_FALSE(deep.Load(kPrivateFontFiles[0]));
}

}  // namespace
}  // namespace app
