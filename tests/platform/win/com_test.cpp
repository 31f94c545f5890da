// COM start-up calls succeed unless a test makes them fail.
#include "platform/win/com.h"

#include <gtest/gtest.h>

namespace win {
namespace {

TEST(Com, SucceedsByDefaultAndFailsOnRequest) {
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    OleUninitialize();
    CoUninitialize();

    SetComInitializeResult(E_FAIL);
    EXPECT_TRUE(FAILED(CoInitialize(nullptr)));
    EXPECT_TRUE(FAILED(OleInitialize(nullptr)));
    SetComInitializeResult(S_OK);
    EXPECT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
}

}  // namespace
}  // namespace win
