// Account text checks and the webmail table.
#include "cloud/account_text.h"

#include <regex>

#include "platform/win/no_case.h"

namespace cloud {

namespace {

// Tests the form of typed account texts and finds the webmail page for a mail address. The checks
// look at the text alone and ask no service. For the page, EmailDomainOf cuts out the domain,
// which is compared with the table from the top; the whole domain must match, so a subdomain needs
// a row of its own.
struct WebmailEntry {
    std::u16string_view domain;
    std::u16string_view host;
};

// Public mail domains and their providers' webmail pages.
constexpr WebmailEntry kWebmail[] = {
    {u"qq.com", u"mail.qq.com"},
    {u"vip.qq.com", u"mail.qq.com"},
    {u"foxmail.com", u"mail.qq.com"},
    {u"sina.com", u"mail.sina.com.cn"},
    {u"sina.cn", u"mail.sina.com.cn"},
    {u"gmail.com", u"mail.google.com"},
    {u"googlemail.com", u"mail.google.com"},
    {u"163.com", u"mail.163.com"},
    {u"126.com", u"mail.126.com"},
    {u"yeah.net", u"mail.yeah.net"},
    {u"sohu.com", u"mail.sohu.com"},
    {u"139.com", u"mail.10086.cn"},
    {u"189.cn", u"webmail30.189.cn/w2/"},
    {u"aliyun.com", u"mail.aliyun.com"},
    {u"outlook.com", u"outlook.live.com"},
    {u"hotmail.com", u"www.hotmail.com"},
    {u"live.com", u"login.live.com"},
    {u"yahoo.com", u"mail.yahoo.com"},
    {u"tom.com", u"mail.tom.com"},
    {u"21cn.com", u"mail.21cn.com"},
    {u"263.net", u"mail.263.net"},
    {u"icloud.com", u"www.icloud.com"},
    {u"aol.com", u"mail.aol.com"},
};

}  // namespace

bool IsValidAccountText(std::string_view text) {
    if (text.size() < 6 || text.size() > 16)
        return false;
    // Plain ASCII ranges keep the result independent of the locale; a byte of a multi-byte UTF-8
    // character fails.
    for (char c : text) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum)
            return false;
    }
    return true;
}

bool IsValidEmail(std::string_view text) {
    static const std::regex kPattern(R"(\w+([-+.]\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*)");
    return std::regex_match(text.begin(), text.end(), kPattern);
}

std::u16string EmailDomainOf(std::u16string_view address) {
    const std::size_t at = address.rfind(u'@');
    return std::u16string(at == std::u16string_view::npos ? address : address.substr(at + 1));
}

std::u16string WebmailHostForDomain(std::u16string_view address) {
    const std::u16string domain = EmailDomainOf(address);
    for (const WebmailEntry& entry : kWebmail) {
        if (win::EqualsNoCase(std::u16string_view(domain), entry.domain))
            return std::u16string(entry.host);
    }
    return {};
}

}  // namespace cloud
