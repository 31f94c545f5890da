// The update check's request and the reading of its answer.
#include <json/value.h>

#include <cstdio>

#include "cloud/cloud_host.h"
#include "cloud/http_client.h"
#include "cloud/http_request.h"
#include "cloud/version_number.h"
#include "profile/json_file.h"
#include "profile/json_value_access.h"
#include "profile/text_conversion.h"

namespace cloud {

namespace {

constexpr std::string_view kUpdatePath = "/api/updates";

// The leading digits of `text` in `base` (10 or 16), saturated to the int range.
int LeadingNumber(std::string_view text, int base) {
    long long value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        value = value * base + digit;
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int>(value);
}

// The offered version: a number as it stands; a text in hexadecimal for a device, and for the
// application a dotted version or a decimal number.
int OfferedVersion(const Json::Value& version, bool hex) {
    if (version.isIntegral())
        return profile::JsonInt(version);
    const std::string text = profile::JsonString(version);
    if (!hex && text.find('.') != std::string::npos)
        return PackVersion(text);
    return LeadingNumber(text, hex ? 16 : 10);
}

bool IsSha256Hex(const std::string& text) {
    if (text.size() != 64)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::u16string Text16(const Json::Value& answer, const char* key) {
    return profile::Utf8ToDuiString(profile::JsonGetString(answer, key));
}

}  // namespace

std::u16string CHttpClient::MakeUpdateKey(const device::DeviceCodeRecord& record) const {
    if (record.nVersion == 0)
        return u"NULL";
    std::u16string key(record.strVendor);
    for (const std::u16string& part :
         {profile::Utf8ToDuiString(std::to_string(record.nDeviceCode)),
          std::u16string(record.strChipCode), std::u16string(record.strModelCode),
          profile::Utf8ToDuiString(std::to_string(record.nLinkFlag))}) {
        key += u'_';
        key += part;
    }
    return key;
}

UpdateInfo CHttpClient::CheckUpdate(std::u16string_view key, int version, bool hex,
                                    win::HANDLE stop) const {
    UpdateInfo info;
    const std::string url = CloudUrl(kUpdatePath);
    if (url.empty()) {
        info.strName = kNoLinkServer;
        return info;
    }
    char number[16];
    std::snprintf(number, sizeof(number), hex ? "%x" : "%d", version);
    const std::string body =
        "app_key=" + FormEncode(profile::WideToUtf8(key)) + "&version=" + number;

    HttpResetSettings();
    std::string answer;
    const int result = HttpRequest(u"POST", profile::Utf8ToDuiString(url), body, answer, stop);
    if (result == kHttpNotSent) {
        info.strName = kNoLinkServer;
        return info;
    }
    Json::Value root;
    if (result <= 0 || !profile::ParseJsonText(answer, root) || !root.isObject())
        return info;

    info.strDownloadPath = Text16(root, "path");
    info.strName = Text16(root, "name");
    info.strVersionName = Text16(root, "version_name");
    info.nDeviceId = profile::JsonGetInt(root, "device_id");
    const std::string sha256 = Lower(profile::JsonGetString(root, "sha256"));
    if (IsSha256Hex(sha256))
        info.strSha256 = sha256;
    const Json::Value& offered = profile::JsonMember(root, "version");
    char current[32];
    if (hex) {
        info.strNewVersion = u"V" + profile::Utf8ToDuiString(profile::JsonString(offered));
        std::snprintf(current, sizeof(current), "V%04x", version);
    } else {
        // The packed number means nothing to a reader: the dotted form is shown.
        info.strNewVersion = info.strVersionName;
        std::snprintf(current, sizeof(current), "V%s", VersionText(version).c_str());
    }
    info.strCurrentVersion = profile::Utf8ToDuiString(current);
    info.nStatus = OfferedVersion(offered, hex) > version ? 1 : 7;
    return info;
}

}  // namespace cloud
