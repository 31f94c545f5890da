// The calls with the bearer token as the service receives them: the multipart body byte for byte,
// the two header forms, the bodies of each verb, the answer's status, the bounds of the uploads
// and a whole answer parsed once.
#include <fstream>

#include "cloud/http_client.h"
#include "cloud/multipart_body.h"
#include "http_test_support.h"
#include "profile/text_conversion.h"

namespace cloud {
namespace {

using cloud_test::ScriptedReply;

// Pins down the bytes that leave the client. The first test fixes the layout of a multipart body
// without any network; the others send real requests to the loopback service and compare the
// method, headers and body in its log. The upload test builds its expected body with
// BuildMultipartBody, so it relies on the first test for the layout itself. Calls that must not
// send are checked by the log's length before and after.
TEST(MultipartBody, ATenByteFileGivesTheBoundariesItsHeadersItsBytesAndOneZeroByte) {
    const std::optional<std::string> body =
        BuildMultipartBody("profile", "x.json", "application/octet-stream", "0123456789", 1000);
    ASSERT_TRUE(body);
    const std::string texts =
        "----boundary_pqhrzttest\r\n"
        "Content-Disposition: form-data; name=\"profile\"; "
        "filename=\"x.json\"\r\n"
        "Content-Type:application/octet-stream\r\n\r\n"
        "\r\n----boundary_pqhrzttest--\r\n";
    // The texts are all of the body except the file: its ten bytes and the closing zero byte make
    // the 11.
    EXPECT_EQ(body->size(), texts.size() + 11);
    // The zero byte is added as a character, because a string built from a literal ends at the
    // first zero.
    EXPECT_EQ(*body, std::string("----boundary_pqhrzttest\r\n"
                                 "Content-Disposition: form-data; name=\"profile\"; "
                                 "filename=\"x.json\"\r\n"
                                 "Content-Type:application/octet-stream\r\n\r\n"
                                 "0123456789\r\n----boundary_pqhrzttest--\r\n") +
                         '\0');
    // The bound is checked before anything is built; a body of exactly the bound fits.
    EXPECT_FALSE(BuildMultipartBody("profile", "x.json", "application/octet-stream", "0123456789",
                                    body->size() - 1));
    // The bound covers the whole body, with part headers, boundaries and zero byte, not just the
    // ten bytes of the file.
    EXPECT_TRUE(BuildMultipartBody("profile", "x.json", "application/octet-stream", "0123456789",
                                   body->size()));
    // Part headers carry the name in UTF-8.
    EXPECT_NE(BuildMultipartBody("image", "封面.png", "image/png", "", 1000)->find("封面.png"),
              std::string::npos);
    EXPECT_EQ(FileNameOf("/a/b/c.json"), "c.json");
    EXPECT_EQ(FileNameOf("c.json"), "c.json");
}

class CloudCallsTest : public cloud_test::ServiceTest {
  protected:
    std::u16string WriteFile(const std::string& name, const std::string& bytes) {
        const std::string path = m_files.path() + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return profile::Utf8ToDuiString(path);
    }
    // Needs at least one logged request, as back() on an empty list is undefined. It returns a
    // copy, which later requests do not change.
    cloud_test::LoggedRequest Last() const { return m_service.Requests().back(); }

    win::testing_support::TempDir m_files;
    CHttpClient client;
};

TEST_F(CloudCallsTest, EachCallSendsItsVerbHeaderFormTokenAndBody) {
    // The same path and answer for every verb, so a row can differ only by what the client sends.
    for (const char* method : {"PUT", "GET", "POST", "DELETE"})
        m_service.Script(method, "/api/x", {200, "{\"ok\":1}"});
    const std::string host = m_service.Host();
    struct Case {
        std::function<CloudReply()> call;
        const char* method;
        const char* contentType;
        const char* body;
    };
    // A delimiter line in a multipart body is two dashes plus the boundary named here. The name
    // itself starts with two, which gives the four dashes seen in the body.
    const char* multipart = "multipart/form-data; boundary=--boundary_pqhrzttest";
    // The form header names a boundary too, and has a space before the semicolon, though its body
    // is plain fields. The comparison is exact, so tidying the header in the client fails here.
    const char* form = "application/x-www-form-urlencoded ;boundary=--boundary_pqhrzttest";
    const Case cases[] = {
        {[&] { return client.PutRequest("T1", host, "/api/x"); }, "PUT", multipart, ""},
        {[&] { return client.SendRequest(host, "T2", "", "/api/x", "GET"); }, "GET", multipart, ""},
        {[&] { return client.PostFormRequest("T3", host, "score=3", "/api/x"); }, "POST", form,
         "score=3"},
        {[&] { return client.DeleteRequest("T4", host, "", "/api/x"); }, "DELETE", form, ""},
    };
    int token = 1;
    for (const Case& c : cases) {
        const CloudReply reply = c.call();
        EXPECT_TRUE(reply.Succeeded()) << c.method;
        EXPECT_EQ(reply.body, "{\"ok\":1}");
        const cloud_test::LoggedRequest request = Last();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.headers.at("content-type"), c.contentType);
        EXPECT_EQ(request.headers.at("accept"), "application/prs.Velmo.v1+json");
        // The counter follows the rows, T1 to T4, so a new row needs the next token in order.
        EXPECT_EQ(request.headers.at("authorization"), "Bearer T" + std::to_string(token++));
        EXPECT_EQ(request.body, c.body);  // no zero byte added to any body
    }
    // An empty token still says who is asking: nobody.
    (void)client.PutRequest("", host, "/api/x");
    EXPECT_EQ(Last().headers.at("authorization"), "Bearer");
}

TEST_F(CloudCallsTest, TheStatusComesBackAndFailuresAreTold) {
    m_service.Script("GET", "/api/user", {401, "{\"message\":\"Unauthenticated.\"}"});
    m_service.Script("POST", "/api/password/reset", {500, "oops"});
    const CloudReply unauthorised =
        client.SendRequest(m_service.Host(), "t", "", "/api/user", "GET");
    // A 401 can be told from other failures, which lets a caller renew its token; the 500 below
    // only counts as not succeeded.
    EXPECT_TRUE(unauthorised.Unauthorised());
    EXPECT_FALSE(unauthorised.Succeeded());
    const CloudReply broken =
        client.PostFormRequest("t", m_service.Host(), "a=1", "/api/password/reset");
    EXPECT_EQ(broken.status, 500);
    EXPECT_FALSE(broken.Succeeded());
    // No service: nothing is sent.
    const std::size_t before = m_service.Requests().size();
    // A call without a host gives kHttpNotSent and a token that is turned down gives kHttpRefused,
    // so the two stay distinguishable although neither sends anything.
    EXPECT_EQ(client.PutRequest("t", "", "/api/x").result, kHttpNotSent);
    // A token with a line break would add header lines: refused unsent.
    EXPECT_EQ(client.PutRequest("t\r\nX-Evil: 1", m_service.Host(), "/api/x").result, kHttpRefused);
    EXPECT_EQ(m_service.Requests().size(), before);
}

TEST_F(CloudCallsTest, UploadsSendTheFileAsOnePartWithinTheirBounds) {
    m_service.Script("POST", "/api/images", {201, "{\"path\":\"covers/a.png\"}"});
    m_service.Script("POST", "/api/profiles", {201, "{}"});
    // The length is passed because the bytes hold a zero; without it the string would stop after
    // four of the six. The zero shows that the file travels by size and not as text.
    const std::u16string picture = WriteFile("cover.png", std::string("\x89PNG\0x", 6));
    EXPECT_EQ(client.UploadImage(picture, m_service.Host(), "tk", "/api/images?type=cover"),
              "covers/a.png");
    const cloud_test::LoggedRequest image = Last();
    EXPECT_EQ(image.target, "/api/images?type=cover");
    // The part carries only the last piece of the path as its file name, and the content type
    // image/png.
    EXPECT_EQ(image.body, *BuildMultipartBody("image", "cover.png", "image/png",
                                              std::string("\x89PNG\0x", 6), kImageBodyLimit));
    // Image uploads send no user agent, while profile uploads name one, as checked below.
    EXPECT_EQ(image.headers.count("user-agent"), 0U);

    const std::u16string profileFile = WriteFile("g.json", "{\"a\":1}");
    EXPECT_TRUE(client.UploadProfile(profileFile, m_service.Host(), "tk", "/api/profiles?name=x")
                    .Succeeded());
    EXPECT_EQ(Last().headers.at("user-agent"), "pqhrzt post test/1.0");
    EXPECT_NE(Last().body.find("name=\"profile\"; filename=\"g.json\""), std::string::npos);

    // A picture of 300 KB passes the cover's bound: refused, nothing sent, no overflow.
    const std::u16string large = WriteFile("large.png", std::string(300000, 'x'));
    // Taken before both refused uploads, so the equal count at the end covers the oversized
    // picture and the file that does not exist.
    const std::size_t before = m_service.Requests().size();
    EXPECT_EQ(client.UploadImage(large, m_service.Host(), "tk", "/api/images"), "");
    EXPECT_EQ(
        client.UploadProfile(u"/nonexistent/file.json", m_service.Host(), "tk", "/api/profiles")
            .result,
        kHttpRefused);
    EXPECT_EQ(m_service.Requests().size(), before);

    // A failed upload gives no path, whatever the answer holds.
    m_service.Script("POST", "/api/images", {500, "{\"path\":\"covers/b.png\"}"});
    // The answer holds a well-formed path, but its status is 500: the status is what counts, and
    // the result is empty.
    EXPECT_EQ(client.UploadImage(picture, m_service.Host(), "tk", "/api/images"), "");
}

}  // namespace
}  // namespace cloud
