// Synthesis and parsing of Windows-shaped device paths.
#include "platform/hid/device_path.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

namespace hid {
namespace {

// Builds device paths from their parts and parses them back, then tries text and parts that must
// be refused. The parameterized test checks both directions with one table, while the separate
// tests cover upper-case input, malformed paths and parts that fit no path. A refused parse gives
// an empty optional and a refused build gives an empty string. Narrow cuts each UTF-16 unit to one
// byte, which is exact only for ASCII.
std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

struct PathCase {
    const char* name;
    DevicePathParts parts;
    const char* path;
};

class DevicePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(DevicePathTest, MakesAndParsesBack) {
    const std::u16string path = MakeDevicePath(GetParam().parts);
    EXPECT_EQ(Narrow(path), GetParam().path);
    auto parsed = ParseDevicePath(path);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, GetParam().parts);
}

// Ids become four lower-case hex digits, so 0x450C gives "450c", and interface 1 gives "mi_01". A
// part that is nullopt leaves its whole segment out.
INSTANTIATE_TEST_SUITE_P(
    Rules, DevicePathTest,
    ::testing::Values(
        PathCase{"CompositeWithCollections",
                 {0x3938, 0x1168, 1, 4, "hidraw3"},
                 "\\\\?\\hid#vid_3938&pid_1168&mi_01&col04#hidraw3#"
                 "{4d1e55b2-f16f-11cf-88cb-001111000030}"},
        PathCase{"SingleInterfaceSingleCollection",
                 {0x450C, 0x6666, std::nullopt, std::nullopt, "sim_7"},
                 "\\\\?\\hid#vid_450c&pid_6666#sim_7#{4d1e55b2-f16f-11cf-88cb-001111000030}"},
        PathCase{
            "CollectionWithoutInterface",
            {0x0C76, 0x1630, std::nullopt, 2, "hidraw12"},
            "\\\\?\\hid#vid_0c76&pid_1630&col02#hidraw12#{4d1e55b2-f16f-11cf-88cb-001111000030}"}),
    test_support::ParamName());

TEST(DevicePathParseTest, AcceptsAnyCaseAndKeepsInstanceLowerCase) {
    auto parts = ParseDevicePath(
        u"\\\\?\\HID#VID_3938&PID_1168&MI_01&COL0A#HIDRAW3#{4D1E55B2-F16F-11CF-88CB-001111000030}");
    ASSERT_TRUE(parts.has_value());
    // The collection number is hexadecimal: "0A" is 10.
    EXPECT_EQ(parts->collection, 10);
    EXPECT_EQ(parts->instance, "hidraw3");
}

TEST(DevicePathParseTest, RefusesOtherText) {
    // In order: empty text, a Unix path, a two-digit vendor id, collection 0, an instance with
    // slashes, another interface GUID, and a non-ASCII instance.
    for (const char16_t* text :
         {u"", u"/dev/hidraw0",
          u"\\\\?\\hid#vid_39&pid_1168#x#{4d1e55b2-f16f-11cf-88cb-001111000030}",
          u"\\\\?\\hid#vid_3938&pid_1168&col00#x#{4d1e55b2-f16f-11cf-88cb-001111000030}",
          u"\\\\?\\hid#vid_3938&pid_1168#../../etc#{4d1e55b2-f16f-11cf-88cb-001111000030}",
          u"\\\\?\\hid#vid_3938&pid_1168#x#{00000000-0000-0000-0000-000000000000}",
          u"\\\\?\\hid#vid_3938&pid_1168#x\u00e9#{4d1e55b2-f16f-11cf-88cb-001111000030}"}) {
        EXPECT_FALSE(ParseDevicePath(text).has_value()) << Narrow(text);
    }
}

TEST(DevicePathMakeTest, RefusesPartsThatCannotFormAPath) {
    // A slash would alter the path, 256 does not fit two hex digits, collections count from 1, and
    // an instance may not be empty.
    EXPECT_TRUE(MakeDevicePath({1, 2, std::nullopt, std::nullopt, "a/b"}).empty());
    EXPECT_TRUE(MakeDevicePath({1, 2, 256, std::nullopt, "a"}).empty());
    EXPECT_TRUE(MakeDevicePath({1, 2, std::nullopt, 0, "a"}).empty());
    EXPECT_TRUE(MakeDevicePath({1, 2, std::nullopt, std::nullopt, ""}).empty());
}

}  // namespace
}  // namespace hid
