// The single-instance mutex: a named mutex another holder has reports "already exists" and still
// gives a handle; closing the holder's handle frees the name. (Crossing processes and crashes are
// covered by the named lock's own tests.)
#include <gtest/gtest.h>

#include "platform/win/constants.h"
#include "platform/win/handle.h"
#include "platform/win/last_error.h"
#include "platform/win/scoped_env.h"
#include "platform/win/sync.h"
#include "platform/win/temp_dir.h"

namespace win {
namespace {

constexpr const WCHAR* kInstanceName = u"DrennockTessaloom_VELMO";

TEST(SingleInstanceTest, SecondCopySeesTheFirstUntilItCloses) {
    testing_support::TempDir runtime;
    testing_support::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().c_str());

    HANDLE first = CreateMutexW(nullptr, TRUE, kInstanceName);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    HANDLE second = CreateMutexW(nullptr, TRUE, kInstanceName);
    EXPECT_NE(second, nullptr) << "the second copy still gets a handle to close";
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(second);

    CloseHandle(first);
    HANDLE third = CreateMutexW(nullptr, TRUE, kInstanceName);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "a new copy can start at once";
    CloseHandle(third);
}

TEST(SingleInstanceTest, UnnamedMutexesNeverCollide) {
    HANDLE a = CreateMutexW(nullptr, FALSE, nullptr);
    HANDLE b = CreateMutexW(nullptr, FALSE, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(a);
    CloseHandle(b);
}

}  // namespace
}  // namespace win
