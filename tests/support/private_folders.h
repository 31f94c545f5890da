// Per-user folders of each test's own: every test starts with empty runtime, data, settings, state
// and cache folders, so no file one test leaves (a back-off stamp, a lock, a profile) meets the
// next one, whatever order --gtest_shuffle runs them in, and no test touches the user's own.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace test_support {

// Points the XDG variables at a fresh folder for each test and removes it when the test ends.
// Between tests and around SetUpTestSuite they point at the program's own folders. A copy of the
// program started by a test (a helper playing another process) inherits the test's folders and
// keeps them, as another program of the same user would see them.
class PrivateFolders : public ::testing::EmptyTestEventListener {
  public:
    PrivateFolders();
    ~PrivateFolders() override;
    PrivateFolders(const PrivateFolders&) = delete;
    PrivateFolders& operator=(const PrivateFolders&) = delete;

    // False when the program's folder could not be made: the tests must not run on the user's.
    [[nodiscard]] bool Ready() const { return m_helper || !m_root.empty(); }

    void OnTestStart(const ::testing::TestInfo& test) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override;

    // Names the folders of the running test to its helper copies.
    static constexpr const char* kVariable = "VELMO_TEST_FOLDER";

  private:
    // Makes root/runtime, root/data, ... and points the variables there.
    static bool PointInto(const std::string& root);

    bool m_helper = false;  // a copy started by a test: the folders are its parent's
    std::string m_root;
    std::string m_test;  // the running test's folder
    int m_serial = 0;
};

}  // namespace test_support
