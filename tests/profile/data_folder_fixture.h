// Test fixture: a private temporary data folder, with the XDG variables pointed into it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "platform/win/codepage.h"

namespace profile::testing {

class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmo-profile-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
            const char* old = std::getenv(name);
            m_savedEnvironment[name] = old ? std::optional<std::string>(old) : std::nullopt;
            const std::filesystem::path folder = m_root / name;
            std::filesystem::create_directories(folder);
            ::setenv(name, folder.c_str(), 1);
        }
        std::filesystem::create_directories(m_root / "data");
    }

    void TearDown() override {
        for (const auto& [name, value] : m_savedEnvironment) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // The data folder as the program names folders: a UI string ending in a separator.
    std::u16string Folder() const { return win::Utf8ToUtf16((m_root / "data").string() + "/"); }
    std::u16string Path(const std::string& name) const { return Folder() + win::Utf8ToUtf16(name); }
    std::filesystem::path NativePath(const std::string& name) const {
        return m_root / "data" / name;
    }

    void WriteText(const std::string& name, const std::string& text) const {
        std::ofstream out(NativePath(name), std::ios::binary);
        out << text;
    }
    std::string ReadText(const std::string& name) const {
        std::ifstream in(NativePath(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(NativePath(name)); }

  private:
    std::filesystem::path m_root;
    std::map<std::string, std::optional<std::string>> m_savedEnvironment;
};

}  // namespace profile::testing
