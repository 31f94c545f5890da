// The file dialog built with this library: a typed path is taken only when usable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/dui/testing/ui_driver.h"
#include "platform/dui/x11/library_file_dialog.h"

namespace dui {
namespace {

// Drives the modal file dialog through a UiDriver against a real folder that holds one file,
// a.png. The answer for the dialog is registered first, because ShowLibraryFileDialog does not
// return until the dialog has closed; the result and the output path are checked after that. The
// fixture makes the folder and the request anew for each test and deletes the folder afterwards.
class LibraryFileDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder,
        // which TearDown deletes with its contents.
        m_folder = std::filesystem::temp_directory_path() /
                   ("velmo-file-dialog-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        std::ofstream(m_folder / "a.png") << "x";
        m_request.sFilter = u"Pictures|*.png;*.jpg|All|*.*";
        m_request.sInitialFolder = CDuiString::FromUtf8(m_folder.string());
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path m_folder;
    FileDialogRequest m_request;
};

TEST_F(LibraryFileDialog, OpenTakesAnExistingFile) {
    testing::UiDriver driver;
    driver.AnswerModal(x11::kFileDialogClass, [](testing::UiDriver& d, CWindowWnd& w) {
        // The filter string alternates names and patterns; only the two names are shown.
        EXPECT_EQ(d.FindControl(w.GetHWND(), u"filter")->GetText(), CDuiString(u"Pictures / All"));
        d.TypeText(w.GetHWND(), u"path", u"a.png");
        d.Click(w.GetHWND(), u"ok");
    });
    CDuiString path;
    ASSERT_TRUE(x11::ShowLibraryFileDialog(m_request, &path));
    EXPECT_EQ(path, CDuiString::FromUtf8((m_folder / "a.png").string()));
}

TEST_F(LibraryFileDialog, UnusablePathsKeepItOpenUntilCancel) {
    testing::UiDriver driver;
    bool stayedOpen = false;
    driver.AnswerModal(x11::kFileDialogClass, [&](testing::UiDriver& d, CWindowWnd& w) {
        d.TypeText(w.GetHWND(), u"path", u"missing.png");
        d.Click(w.GetHWND(), u"ok");
        // Read between the two clicks, since cancel closes the window.
        stayedOpen = win::IsWindow(w.GetHWND()) != FALSE;
        d.Click(w.GetHWND(), u"cancel");
    });
    // A start value that shows a cancelled dialog leaves the output alone.
    CDuiString path = u"unchanged";
    EXPECT_FALSE(x11::ShowLibraryFileDialog(m_request, &path));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(path, CDuiString(u"unchanged"));
}

TEST_F(LibraryFileDialog, SaveTakesANewFileInAnExistingFolder) {
    testing::UiDriver driver;
    // Nothing creates new.png: with bSave set, a missing file is accepted.
    m_request.bSave = true;
    driver.AnswerModal(x11::kFileDialogClass, [](testing::UiDriver& d, CWindowWnd& w) {
        d.TypeText(w.GetHWND(), u"path", u"new.png");
        d.Click(w.GetHWND(), u"ok");
    });
    CDuiString path;
    ASSERT_TRUE(x11::ShowLibraryFileDialog(m_request, &path));
    EXPECT_EQ(path, CDuiString::FromUtf8((m_folder / "new.png").string()));
}

}  // namespace
}  // namespace dui
