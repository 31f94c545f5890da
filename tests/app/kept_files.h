// Files a test replaces in the data folder that the test program's tests share: each is put
// back as it was, or removed when it did not exist, once the test is done with it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app::testing {

class KeptFiles {
  public:
    KeptFiles() = default;
    KeptFiles(const KeptFiles&) = delete;
    KeptFiles& operator=(const KeptFiles&) = delete;
    ~KeptFiles() { Restore(); }

    // Remembers the file as it is now.
    void Keep(const std::string& path) {
        std::ifstream before(path, std::ios::binary);
        m_files.emplace_back(path, before.good() ? std::optional<std::string>(std::string(
                                                       std::istreambuf_iterator<char>(before), {}))
                                                 : std::nullopt);
    }
    // A file the test made: it goes.
    void Remove(const std::string& path) { m_files.emplace_back(path, std::nullopt); }

    void Restore() {
        for (const auto& [path, bytes] : m_files) {
            std::error_code ignored;
            if (bytes.has_value())
                std::ofstream(path, std::ios::binary | std::ios::trunc) << *bytes;
            else
                std::filesystem::remove(path, ignored);
        }
        m_files.clear();
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_files;
};

}  // namespace app::testing
