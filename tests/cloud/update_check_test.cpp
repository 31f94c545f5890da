// The update check: the key, the request body byte for byte, the reading of the answer into a
// status, and the answers of no service, an unreachable one and a broken one.
#include "cloud/http_client.h"

#include "cloud/version_number.h"
#include "http_test_support.h"

namespace cloud {
namespace {

using cloud_test::ScriptedReply;

// Follows an update check from the device record to the status shown. The first two tests need no
// service and pin down the key and the packing of versions into one integer. The others script an
// answer for /api/updates, run CheckUpdate and look at the recorded request or the filled record.
// The hex flag sets how versions are written and read: as hexadecimal numbers or as dotted
// versions. Status 1 means a newer version is offered, 7 that none is, and 0 that the check gave
// no verdict.
TEST(MakeUpdateKeyTest, JoinsTheRecordsFieldsWithTheSignedFlagAndIsNullWithoutAVersion) {
    CHttpClient client;
    device::DeviceCodeRecord record{2, -1, 0x105, u"VX", u"C1", u"M2", u"P", u""};
    EXPECT_EQ(client.MakeUpdateKey(record), u"VX_2_C1_M2_-1");
    record.nLinkFlag = 1;
    record.nDeviceCode = 0;
    EXPECT_EQ(client.MakeUpdateKey(record), u"VX_0_C1_M2_1");
    record.nVersion = 0;
    EXPECT_EQ(client.MakeUpdateKey(record), u"NULL");
}

TEST(VersionNumberTest, PackedVersionsOrderLikeTheirComponents) {
    struct Case {
        const char* text;
        int packed;
    };
    // Three components pack as major * 1000000 + minor * 1000 + patch, so 1.2.10 gives 1000000 +
    // 2000 + 10 = 1002010. Missing ones count as 0. A component of 1000 would spill into the next
    // one, and 3000.0.0 would pass the largest 32-bit int, so both give 0, the value for no
    // version.
    for (const Case& c :
         {Case{"1.2.10", 1002010}, Case{"1.3.0", 1003000}, Case{"0.1.0", 1000}, Case{"7", 7000000},
          Case{"2.0", 2000000}, Case{"2.0.0.12", 0}, Case{"abc", 0}, Case{"1..2", 0},
          Case{"1.1000.0", 0}, Case{"", 0}, Case{"3000.0.0", 0}}) {
        EXPECT_EQ(PackVersion(c.text), c.packed) << c.text;
    }
    EXPECT_LT(PackVersion("1.2.10"), PackVersion("1.3.0"));
    EXPECT_EQ(VersionText(1002010), "1.2.10");
    EXPECT_GT(CHttpClient().GetInstalledVersion(), 0);
}

class CheckUpdateTest : public cloud_test::ServiceTest {
  protected:
    // The answer has to be scripted before the call, since CheckUpdate sends its request at once.
    UpdateInfo Check(const std::string& answer, int version, bool hex) {
        m_service.Script("POST", "/api/updates", {200, answer});
        return CHttpClient().CheckUpdate(u"VX_2_C1_M2_1", version, hex);
    }
};

TEST_F(CheckUpdateTest, TheBodyCarriesTheEncodedKeyAndTheVersionInTheModesBase) {
    m_service.Script("POST", "/api/updates", {200, "{}"});
    CHttpClient client;
    (void)client.CheckUpdate(u"VX_2_C1_M2_-1", 0x105, true);
    (void)client.CheckUpdate(u"VX_0_ALL_R57-QTN_1", 1002010, false);
    (void)client.CheckUpdate(u"A&B=C D+é", 0xabc, true);
    const auto requests = m_service.Requests();
    ASSERT_EQ(requests.size(), 3U);
    EXPECT_EQ(requests[0].target, "/api/updates");
    EXPECT_EQ(requests[0].body, "app_key=VX_2_C1_M2_-1&version=105");
    EXPECT_EQ(requests[1].body, "app_key=VX_0_ALL_R57-QTN_1&version=1002010");
    // A space becomes %20 and not a plus sign, and é is encoded as its two UTF-8 bytes. The
    // version 0xabc is written in lower-case hex without a prefix.
    EXPECT_EQ(requests[2].body, "app_key=A%26B%3DC%20D%2B%C3%A9&version=abc");
    EXPECT_EQ(requests[0].headers.at("content-type"), "application/x-www-form-urlencoded");
}

TEST_F(CheckUpdateTest, TheStatusComparesTheOfferedVersionInTheModesReading) {
    struct Case {
        const char* answer;
        int installed;
        bool hex;
        int status;
        const char16_t* current;
        const char16_t* offered;
    };
    // Hex mode compares 0x0106 with 0x0105 and shows the version itself, not the name "n". In the
    // other mode 1.2.9 packs to 1002009, below the installed 1002010, so an older offer gives 7
    // just like an equal one. A bare number such as 1002011 is taken as already packed.
    const Case cases[] = {
        {R"({"version":"0106","version_name":"n"})", 0x0105, true, 1, u"V0105", u"V0106"},
        {R"({"version":"0105","version_name":"n"})", 0x0105, true, 7, u"V0105", u"V0105"},
        {R"({"version":"1.0.5","version_name":"V1.0.5"})", 1000005, false, 7, u"V1.0.5", u"V1.0.5"},
        {R"({"version":"1.3.0","version_name":"V1.3.0"})", 1002010, false, 1, u"V1.2.10",
         u"V1.3.0"},
        {R"({"version":"1.2.9","version_name":"V1.2.9"})", 1002010, false, 7, u"V1.2.10",
         u"V1.2.9"},
        {R"({"version":1002011,"version_name":"V1.2.11"})", 1002010, false, 1, u"V1.2.10",
         u"V1.2.11"},
    };
    for (const Case& c : cases) {
        const UpdateInfo info = Check(c.answer, c.installed, c.hex);
        EXPECT_EQ(info.nStatus, c.status) << c.answer;
        EXPECT_EQ(info.strCurrentVersion, c.current) << c.answer;
        EXPECT_EQ(info.strNewVersion, c.offered) << c.answer;
    }
}

TEST_F(CheckUpdateTest, TheAnswersMembersFillTheRecordAndOnlyAWellFormedDigestIsKept) {
    const std::string digest(64, 'A');
    UpdateInfo info = Check(R"({"path":"https://h/AP.exe","name":"AP","version_name":"V2",)"
                            R"("version":"2","device_id":1,"sha256":")" +
                                digest + "\"}",
                            1, false);
    EXPECT_EQ(info.strDownloadPath, u"https://h/AP.exe");
    EXPECT_EQ(info.strName, u"AP");
    EXPECT_EQ(info.nDeviceId, 1);
    // The digest was sent in capitals and is kept in lower case, so later comparisons need only
    // one form.
    EXPECT_EQ(info.strSha256, std::string(64, 'a'));
    EXPECT_TRUE(info.strLocalFile.empty());
    info = Check(R"({"name":"AP","version":"2","sha256":"abc"})", 1, false);
    EXPECT_TRUE(info.strSha256.empty());
    // A name of the wrong type reads as empty but does not spoil the check, because the version
    // still parses.
    info = Check(R"({"name":["not","text"],"version":"3","device_id":"7"})", 1, false);
    EXPECT_EQ(info.nStatus, 1);
    EXPECT_TRUE(info.strName.empty());
}

TEST_F(CheckUpdateTest, AVersionThatDoesNotParseIsAFailedCheckNotAVerdict) {
    struct Case {
        const char* version;
        bool hex;
    };
    // The versions are raw JSON, so the quoted ones are strings and the others numbers or objects.
    // "01x6" starts with good digits but must be read whole, and "fffffffff" has nine hex digits,
    // 36 bits, too many for a 32-bit value.
    for (const Case& c :
         {Case{R"("zz")", true}, Case{R"("01x6")", true}, Case{R"("")", true},
          Case{R"("1.x.0")", false}, Case{R"("2147483648999")", false},
          Case{"2147483648999", false}, Case{"-1", false}, Case{"1.5", false},
          Case{R"({"x":1})", false}, Case{"null", true}, Case{R"("fffffffff")", true}}) {
        const UpdateInfo info =
            Check(std::string(R"({"name":"AP","version_name":"V9","version":)") + c.version + "}",
                  1, c.hex);
        EXPECT_EQ(info.nStatus, 0) << c.version;
        EXPECT_TRUE(info.strName.empty()) << c.version;  // as if nothing was answered
    }
}

TEST_F(CheckUpdateTest, NoReadableAnswerLeavesStatusZeroAndNoServiceSaysSo) {
    UpdateInfo info = Check("<html>busy</html>", 0x105, true);
    EXPECT_EQ(info.nStatus, 0);
    EXPECT_TRUE(info.strName.empty());
    info = Check("", 0x105, true);
    EXPECT_EQ(info.nStatus, 0);
    EXPECT_TRUE(info.strName.empty());

    // With an empty host the client must give up before sending anything, so this count may not
    // grow.
    const std::size_t sent = m_service.Requests().size();
    {
        win::testing_support::ScopedEnv none("VELMO_CLOUD_HOST", "");
        info = CHttpClient().CheckUpdate(u"K", 1, true);
        EXPECT_EQ(info.strName, kNoLinkServer);
        EXPECT_EQ(info.nStatus, 0);
    }
    EXPECT_EQ(m_service.Requests().size(), sent);
    // A stopped service reports the same name as no service, so a caller sees one message for
    // both.
    m_service.Stop();
    info = CHttpClient().CheckUpdate(u"K", 1, true);
    EXPECT_EQ(info.strName, kNoLinkServer);
}

}  // namespace
}  // namespace cloud
