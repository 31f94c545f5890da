// Test helpers: the shipped skin as resource path and language, and a fixture that drives windows.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/dui/paint_manager.h"
#include "platform/dui/resource_manager.h"
#include "platform/dui/testing/ui_driver.h"

namespace ui {
using dui::CDuiString;
using dui::LPCTSTR;
}  // namespace ui

namespace ui::testing {

// The source tree's resources/skin/ with a trailing separator.
inline dui::CDuiString SkinFolder() {
    const char* root = std::getenv("VELMO_TEST_SOURCE_DIR");
    std::string path = root != nullptr ? root : ".";
    path += "/resources/skin/";
    return dui::CDuiString::FromUtf8(path);
}

// Points XDG_DATA_HOME at a fresh temporary folder for the life of the object.
class ScopedDataHome {
  public:
    ScopedDataHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmo-ui-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_root = pattern;
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            m_saved = old;
        ::setenv("XDG_DATA_HOME", m_root.c_str(), 1);
    }
    ~ScopedDataHome() {
        if (m_saved)
            ::setenv("XDG_DATA_HOME", m_saved->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

    // The program's per-user data folder inside it.
    [[nodiscard]] std::filesystem::path UserFolder() const { return m_root / "DoRirudu_R57"; }

  private:
    std::filesystem::path m_root;
    std::optional<std::string> m_saved;
};

// Points the library at the shipped skin at 96 DPI (windows take the process-wide DPI that an
// earlier test may have changed) with the texts of `language` ("lan_en.xml", "lan_cn.xml").
[[nodiscard]] inline bool LoadShippedSkin(const char16_t* language) {
    dui::CPaintManagerUI::SetAllDPI(96);
    dui::CPaintManagerUI::SetResourcePath(SkinFolder());
    auto* rm = dui::CResourceManager::GetInstance();
    rm->Release();
    return rm->LoadResource(u"res.xml") && rm->LoadLanguage(language);
}

// Points the library at the shipped skin with the English texts; every window of a test lives
// under the driver's headless display and manual clock.
class SkinTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(LoadShippedSkin(u"lan_en.xml")); }
    void TearDown() override { dui::CResourceManager::GetInstance()->Release(); }

    dui::testing::UiDriver driver;
};

}  // namespace ui::testing
