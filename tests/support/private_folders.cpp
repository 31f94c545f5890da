// Fresh per-user folders for every test.
#include "support/private_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace test_support {

namespace {

// Gives tests their own per-user folders by creating them on disk and pointing the process
// environment at them. The constructor makes a root with a "program" folder that serves between
// tests; the start handler moves the variables to a numbered folder, the end handler moves them
// back and deletes it, and the program-end handler removes the root. An empty m_root turns these
// handlers off.
constexpr std::pair<const char*, const char*> kFolders[] = {
    {"XDG_RUNTIME_DIR", "runtime"}, {"XDG_DATA_HOME", "data"},   {"XDG_CONFIG_HOME", "config"},
    {"XDG_STATE_HOME", "state"},    {"XDG_CACHE_HOME", "cache"},
};

// The error_code form reports failures instead of throwing them, so a leftover folder does not
// stop the run.
void RemoveTree(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace

PrivateFolders::PrivateFolders() {
    // A non-empty variable marks a helper copy. It leaves m_root empty, so the handlers never move
    // or delete its parent's folders.
    if (const char* inherited = std::getenv(kVariable); inherited != nullptr && *inherited != 0) {
        m_helper = true;
        return;
    }
    const char* tmp = std::getenv("TMPDIR");
    // Short: the runtime folder holds sockets, whose paths have a small limit.
    std::string pattern =
        std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/velmo-test-XXXXXX";
    // mkdtemp writes the chosen name into the buffer, so pattern is the real path from here on.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("test folders");
        return;
    }
    if (!PointInto(pattern + "/program")) {
        RemoveTree(pattern);
        return;
    }
    // Set last, because Ready() takes a non-empty root as proof that the folders exist.
    m_root = std::move(pattern);
}

PrivateFolders::~PrivateFolders() = default;

bool PrivateFolders::PointInto(const std::string& root) {
    for (const auto& [variable, name] : kFolders) {
        const std::string folder = root + "/" + name;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        // The runtime folder must be private; the others are by the XDG rules too.
        if (error || ::chmod(folder.c_str(), S_IRWXU) != 0) {
            std::fprintf(stderr, "test folders: cannot make %s\n", folder.c_str());
            return false;
        }
        ::setenv(variable, folder.c_str(), 1);
    }
    ::setenv(kVariable, root.c_str(), 1);
    return true;
}

void PrivateFolders::OnTestStart(const ::testing::TestInfo& /*test*/) {
    if (m_root.empty())
        return;
    // The serial keeps rising, so a repeated test gets a new folder name.
    m_test = m_root + "/t" + std::to_string(++m_serial);
    if (!PointInto(m_test))
        ADD_FAILURE() << "no private folders for this test";
}

void PrivateFolders::OnTestEnd(const ::testing::TestInfo& /*test*/) {
    if (m_root.empty())
        return;
    // The variables leave the test's folder before it is deleted.
    PointInto(m_root + "/program");
    RemoveTree(m_test);
    m_test.clear();
}

void PrivateFolders::OnTestProgramEnd(const ::testing::UnitTest& /*unit*/) {
    if (!m_root.empty())
        RemoveTree(m_root);
}

}  // namespace test_support
