// Test fixture: a private temporary data folder, with the XDG variables pointed into it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/codepage.h"
#include "platform/win/scoped_env.h"
#include "platform/win/temp_dir.h"

namespace profile::testing {

// Gives each test its own temporary tree: one folder per XDG variable, plus "data" for the files
// under test. SetUp builds the tree and redirects the variables, and TearDown undoes both in
// reverse. The code under test gets UTF-16 paths from Folder and Path, while the helpers read and
// write the same files through NativePath.
class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir.emplace();
        // A fatal failure here also skips the test body. With an empty root the paths below would
        // be relative and land in the current folder.
        ASSERT_FALSE(m_dir->path().empty());
        m_root = m_dir->path();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
            const std::filesystem::path folder = m_root / name;
            std::filesystem::create_directories(folder);
            // Held by pointer, so growth of the vector does not move an active ScopedEnv.
            m_environment.push_back(
                std::make_unique<win::testing_support::ScopedEnv>(name, folder.c_str()));
        }
        std::filesystem::create_directories(m_root / "data");
    }

    // The variables are restored before the folder they pointed into goes.
    void TearDown() override {
        m_environment.clear();
        m_dir.reset();
    }

    // The data folder as the program names folders: a UI string ending in a separator.
    std::u16string Folder() const { return win::Utf8ToUtf16((m_root / "data").string() + "/"); }
    std::u16string Path(const std::string& name) const { return Folder() + win::Utf8ToUtf16(name); }
    std::filesystem::path NativePath(const std::string& name) const {
        return m_root / "data" / name;
    }

    void WriteText(const std::string& name, const std::string& text) const {
        // Binary mode on both sides keeps line endings as given, so tests can compare exact bytes.
        // An existing file is replaced.
        std::ofstream out(NativePath(name), std::ios::binary);
        out << text;
    }
    std::string ReadText(const std::string& name) const {
        // A file that cannot be opened reads as an empty string; use Exists to tell the two apart.
        std::ifstream in(NativePath(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(NativePath(name)); }
    // The texts of the copies of `name` kept aside ("<name>.<stamp>[_n].bak"), oldest name first.
    std::vector<std::string> KeptAsideTexts(const std::string& name) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(NativePath(""))) {
            const std::string found = entry.path().filename().string();
            // The 5 covers the dot after the name and ".bak", so at least one stamp character is
            // required: for "a.ini", "a.ini.1.bak" counts and "a.ini.bak" does not.
            if (found.size() > name.size() + 5 &&
                found.compare(0, name.size() + 1, name + ".") == 0 &&
                found.compare(found.size() - 4, 4, ".bak") == 0) {
                names.push_back(found);
            }
        }
        // The directory iterator gives no fixed order.
        std::sort(names.begin(), names.end());
        std::vector<std::string> texts;
        for (const std::string& found : names) {
            texts.push_back(ReadText(found));
        }
        return texts;
    }

  private:
    // Optional because TempDir makes its folder on construction, which has to wait for SetUp.
    std::optional<win::testing_support::TempDir> m_dir;
    std::filesystem::path m_root;
    // Declared after m_dir, so the variables are restored first even when members are destroyed
    // without TearDown.
    std::vector<std::unique_ptr<win::testing_support::ScopedEnv>> m_environment;
};

}  // namespace profile::testing
