// The service's host: what counts as a host, and where it comes from.
#include "cloud/cloud_host.h"

#include <gtest/gtest.h>
#include "platform/win/constants.h"
#include "platform/win/registry.h"
#include "platform/win/scoped_env.h"
#include "platform/win/temp_dir.h"

namespace cloud {
namespace {

// The ports mark the accepted range from both sides: 1 passes while 0 and 65536 fail, and a colon
// with no digits after it fails too. A colon inside an address needs brackets that are closed
// around a real IPv6 address, so "[::1]:443" passes but "[::1" and "[zz]" do not.
TEST(CloudHostTest, OnlyPlainHostsWithAnOptionalPortAreTaken) {
    for (const char* host : {"cloud.example", "127.0.0.1:8443", "[::1]:443", "a-b.c", "h:1"})
        EXPECT_TRUE(IsValidCloudHost(host)) << host;
    for (const char* host : {"", "h:0", "h:65536", "h:", "h/p", "user@h", "h?x", "-h", "h h",
                             "[::1", "[zz]", "h:80:80", "https://h"})
        EXPECT_FALSE(IsValidCloudHost(host)) << host;
}

TEST(CloudHostTest, TheVariableOverridesTheSettingAndEmptyMeansNoService) {
    win::testing_support::TempDir config;
    // This has to stand before the first registry call, so that whatever is kept under the user's
    // configuration root lands in the temporary directory.
    win::testing_support::ScopedEnv xdg("XDG_CONFIG_HOME", config.path().c_str());
    win::HKEY key = nullptr;
    ASSERT_EQ(win::RegCreateKeyExW(win::HKEY_CURRENT_USER, u"SOFTWARE\\DrennockTessaloom", 0,
                                   nullptr, 0, win::KEY_ALL_ACCESS, nullptr, &key, nullptr),
              static_cast<win::LONG>(win::ERROR_SUCCESS));
    const std::u16string host = u"settings.example:8443";
    // The registry takes the size in bytes with the terminating null included: 21 characters give
    // (21 + 1) * 2 = 44.
    ASSERT_EQ(win::RegSetValueExW(key, u"Host", 0, win::REG_SZ,
                                  reinterpret_cast<const win::BYTE*>(host.c_str()),
                                  static_cast<win::DWORD>((host.size() + 1) * 2)),
              static_cast<win::LONG>(win::ERROR_SUCCESS));
    win::RegCloseKey(key);
    {
        // A null value unsets the variable, which is not the same as setting it empty: only here
        // does the stored setting count.
        win::testing_support::ScopedEnv unset("VELMO_CLOUD_HOST", nullptr);
        EXPECT_EQ(GetCloudHost(), "settings.example:8443");
        EXPECT_EQ(CloudUrl("/api/updates"), "https://settings.example:8443/api/updates");
    }
    {
        win::testing_support::ScopedEnv set("VELMO_CLOUD_HOST", "127.0.0.1:9");
        EXPECT_EQ(GetCloudHost(), "127.0.0.1:9");
    }
    {
        win::testing_support::ScopedEnv empty("VELMO_CLOUD_HOST", "");
        EXPECT_EQ(CloudUrl("/api/updates"), "");
    }
    {
        // The setting is still stored at this point, so an empty result shows that a malformed
        // override is not replaced by it.
        win::testing_support::ScopedEnv bad("VELMO_CLOUD_HOST", "evil.example/x?");
        EXPECT_EQ(GetCloudHost(), "");
    }
}

}  // namespace
}  // namespace cloud
