// System error texts and the errno mapping.
#include "platform/win/system_error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/win/constants.h"

namespace win {
namespace {

// Pins two mappings by example: Win32 error codes to UTF-16 texts, and errno values to Win32 error
// codes. Both tests end with an input that falls through to a general answer.
TEST(GetSystemErrorText, ModuleLoadingTextsAndUnknownCode) {
    EXPECT_EQ(GetSystemErrorText(ERROR_MOD_NOT_FOUND), u"The specified module could not be found.");
    EXPECT_EQ(GetSystemErrorText(ERROR_PROC_NOT_FOUND),
              u"The specified procedure could not be found.");
    EXPECT_EQ(GetSystemErrorText(ERROR_ACCESS_DENIED), u"Access is denied.");
    // An unlisted code still yields a printable text, not an empty string.
    EXPECT_EQ(GetSystemErrorText(0xDEAD), u"Unknown error.");
}

TEST(ErrorFromErrno, MapsTheFileErrors) {
    EXPECT_EQ(ErrorFromErrno(ENOENT), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ErrorFromErrno(ENOTDIR), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(ErrorFromErrno(EACCES), ERROR_ACCESS_DENIED);
    // EEXIST becomes ERROR_ALREADY_EXISTS rather than ERROR_FILE_EXISTS, so callers must compare
    // with the former.
    EXPECT_EQ(ErrorFromErrno(EEXIST), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(ErrorFromErrno(ENOTEMPTY), ERROR_DIR_NOT_EMPTY);
    EXPECT_EQ(ErrorFromErrno(ENOSPC), ERROR_DISK_FULL);
    EXPECT_EQ(ErrorFromErrno(EXDEV), ERROR_GEN_FAILURE);
}

}  // namespace
}  // namespace win
