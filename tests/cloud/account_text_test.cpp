// The account text checks and the webmail table.
#include "cloud/account_text.h"

#include <gtest/gtest.h>

namespace cloud {
namespace {

// Runs tables of texts through the account and email checks, then looks up webmail hosts by
// domain. The account rows sit on both sides of each limit: 5 and 6 characters, 16 and 17.
TEST(AccountText, AccountTextsAreSixToSixteenLettersAndDigits) {
    struct Case {
        const char* text;
        bool valid;
    };
    for (const Case& c :
         {Case{"abc12", false}, Case{"abc123", true}, Case{"abcdefghij123456", true},
          Case{"abcdefghij1234567", false}, Case{"abc_123", false}, Case{"abc 123", false},
          Case{"", false}, Case{"密码密码密码", false}}) {
        EXPECT_EQ(IsValidAccountText(c.text), c.valid) << c.text;
    }
}

TEST(AccountText, EmailAddressesMatchAsAWhole) {
    struct Case {
        const char* text;
        bool valid;
    };
    // A space before or after, or a second line behind a good address, must fail: finding an
    // address somewhere inside the text is not enough.
    for (const Case& c :
         {Case{"a@b.com", true}, Case{"a.b+c-d@x-y.z.com", true}, Case{"a+b@x.com", true},
          Case{"a@bcom", false}, Case{"a@b.com ", false}, Case{" a@b.com", false},
          Case{"a..b@x.com", false}, Case{"@x.com", false}, Case{"a@b.com\nX", false}}) {
        EXPECT_EQ(IsValidEmail(c.text), c.valid) << c.text;
    }
}

TEST(AccountText, TheDomainAfterTheLastAtFindsItsWebmailPageWithoutCase) {
    EXPECT_EQ(EmailDomainOf(u"a@b@c.com"), u"c.com");
    // Text without an at sign comes back whole, so the webmail lookup takes a full address or a
    // bare domain. An unknown domain gives an empty host.
    EXPECT_EQ(EmailDomainOf(u"qq.com"), u"qq.com");
    EXPECT_EQ(WebmailHostForDomain(u"someone@QQ.COM"), u"mail.qq.com");
    EXPECT_EQ(WebmailHostForDomain(u"foxmail.com"), u"mail.qq.com");
    EXPECT_EQ(WebmailHostForDomain(u"someone@example.org"), u"");
}

}  // namespace
}  // namespace cloud
