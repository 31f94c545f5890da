// TRUE and FALSE exist in every namespace that names them whatever came first, glib's macros of
// the same names included.
#define FALSE (0)
#define TRUE (!FALSE)

#include <gtest/gtest.h>

#include "device/hid_channel.h"
#include "platform/dui/ui_defs.h"

#undef TRUE
#undef FALSE

namespace device {
namespace {

TEST(BoolNames, DeclaredAfterTheMacrosOfTheSameNames) {
    static_assert(win::TRUE == 1 && win::FALSE == 0);
    static_assert(hid::TRUE == 1 && hid::FALSE == 0);
    static_assert(dui::TRUE == 1 && dui::FALSE == 0);
    static_assert(device::TRUE == 1 && device::FALSE == 0);
    SUCCEED();
}

}  // namespace
}  // namespace device
