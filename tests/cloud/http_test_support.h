// The loopback service for one test, with the environment pointed at it: VELMO_CLOUD_HOST names
// it and VELMO_CA_FILE trusts its authority. The certificates are made once per test program.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/win/scoped_env.h"
#include "platform/win/temp_dir.h"
#include "service/loopback_service.h"
#include "service/test_ca.h"

namespace cloud_test {

// The authority and server certificate shared by the tests of this program.
inline const TestCa& SharedTestCa() {
    static win::testing_support::TempDir folder;
    static TestCa ca;
    static const bool made = MakeTestCa(folder.path(), ca);
    EXPECT_TRUE(made) << "openssl could not make the test certificates";
    return ca;
}

class ServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const TestCa& ca = SharedTestCa();
        ASSERT_TRUE(m_service.Start(ca.certFile, ca.keyFile));
        m_host = std::make_unique<win::testing_support::ScopedEnv>("VELMO_CLOUD_HOST",
                                                                   m_service.Host().c_str());
        m_caFile =
            std::make_unique<win::testing_support::ScopedEnv>("VELMO_CA_FILE", ca.caFile.c_str());
    }
    void TearDown() override { m_service.Stop(); }

    LoopbackService m_service;
    // Proxies of the environment would take the loopback requests elsewhere.
    win::testing_support::ScopedEnv m_noProxy{"no_proxy", "*"};
    std::unique_ptr<win::testing_support::ScopedEnv> m_host;
    std::unique_ptr<win::testing_support::ScopedEnv> m_caFile;
};

}  // namespace cloud_test
