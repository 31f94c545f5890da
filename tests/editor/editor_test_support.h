// Test helpers of the editor's windows: the shipped resources as the program's folder (where the
// windows find DefaultData), and the fixture of the snapshot tests in both languages.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/dui/headless_cairo/cairo_headless_display.h"
#include "platform/dui/paint_manager.h"
#include "platform/dui/resource_manager.h"
#include "ui/control_factories.h"
#include "ui/skin_test_support.h"

namespace editor::testing {

// Rows of the shipped light names file for the keyboard.
inline constexpr int kKeyboardDefaultLights = 16;

// Points the program's folder at the source tree's resources/ for the life of the object.
class ScopedResourcesInstancePath {
  public:
    ScopedResourcesInstancePath() : m_old(dui::CPaintManagerUI::GetInstancePath()) {
        const char* root = std::getenv("VELMO_TEST_SOURCE_DIR");
        dui::CPaintManagerUI::SetInstancePath(
            dui::CDuiString::FromUtf8(std::string(root != nullptr ? root : ".") + "/resources/")
                .GetData());
    }
    ~ScopedResourcesInstancePath() { dui::CPaintManagerUI::SetInstancePath(m_old.GetData()); }
    ScopedResourcesInstancePath(const ScopedResourcesInstancePath&) = delete;
    ScopedResourcesInstancePath& operator=(const ScopedResourcesInstancePath&) = delete;

  private:
    dui::CDuiString m_old;
};

// A window drawn with pixels in the language file of the test's parameter; the pictures go to the
// build folder's editor_snapshots/.
class EditorSnapshotTest : public ::testing::TestWithParam<const char16_t*> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(ui::testing::LoadShippedSkin(GetParam()));
        ui::RegisterUiControls();
        std::filesystem::create_directories(Folder());
    }
    void TearDown() override { dui::CResourceManager::GetInstance()->Release(); }

    // "en" or "cn", for the pictures' names.
    [[nodiscard]] std::string Language() const {
        return GetParam() == std::u16string_view(u"lan_cn.xml") ? "cn" : "en";
    }
    [[nodiscard]] static std::filesystem::path Folder() { return VELMO_EDITOR_SNAPSHOT_DIR; }

    std::shared_ptr<dui::CairoHeadlessDisplay> display =
        std::make_shared<dui::CairoHeadlessDisplay>();
    dui::testing::UiDriver driver{display};
    ui::testing::ScopedDataHome home;
};

}  // namespace editor::testing
