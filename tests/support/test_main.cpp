// The entry of every test program: GoogleTest's, with per-user folders of each test's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/private_folders.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    auto* folders = new test_support::PrivateFolders();
    if (!folders->Ready()) {
        delete folders;
        return 1;
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(folders);  // owned by GoogleTest
    return RUN_ALL_TESTS();
}
