// The update check's request and the reading of its answer.
#include <json/value.h>

#include <cstdio>
#include <optional>

#include "cloud/cloud_host.h"
#include "cloud/http_client.h"
#include "cloud/http_request.h"
#include "cloud/json_answer.h"
#include "cloud/update_answer.h"
#include "cloud/version_number.h"
#include "profile/json_value_access.h"
#include "profile/text_conversion.h"

namespace cloud {

namespace {

constexpr std::string_view kUpdatePath = "/api/updates";

// The most digits a version may have: more cannot be a version the program compares.
constexpr std::size_t kMaxVersionDigits = 10;
// What a row shows of the offered version's name.
constexpr std::size_t kVersionNameChars = 32;
constexpr std::size_t kProgramNameChars = 64;
constexpr std::size_t kDownloadPathBytes = 2048;

// `text` whole as a number in `base` (10 or 16) within the int range; nothing for anything else.
std::optional<int> WholeNumber(std::string_view text, int base) {
    if (text.empty() || text.size() > kMaxVersionDigits)
        return std::nullopt;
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
            return std::nullopt;
        value = value * base + digit;
        if (value > INT32_MAX)
            return std::nullopt;
    }
    return static_cast<int>(value);
}

// The offered version: a whole number as it stands; a text in hexadecimal for a device, and for
// the application a dotted version or a decimal number. Nothing when it does not parse: such an
// answer says nothing about the model.
std::optional<int> OfferedVersion(const Json::Value& version, bool hex) {
    if (version.type() == Json::intValue || version.type() == Json::uintValue)
        return WholeNumber(profile::JsonString(version), 10);
    if (!version.isString())
        return std::nullopt;
    const std::string text = profile::JsonString(version);
    if (!hex && text.find('.') != std::string::npos) {
        const int packed = PackVersion(text);
        return packed > 0 ? std::optional<int>(packed) : std::nullopt;
    }
    return WholeNumber(text, hex ? 16 : 10);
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

std::u16string Text16(const Json::Value& answer, const char* key, std::size_t maxChars) {
    return profile::Utf8ToDuiString(TextOf(profile::JsonMember(answer, key), maxChars));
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
    if (result <= 0)
        return info;
    return ReadUpdateAnswer(answer, version, hex);
}

UpdateInfo ReadUpdateAnswer(std::string_view answer, int version, bool hex) {
    UpdateInfo info;
    const std::optional<Json::Value> root = ParseAnswer(answer);
    if (!root || !root->isObject())
        return info;
    const Json::Value& offered = profile::JsonMember(*root, "version");
    const std::optional<int> offeredVersion = OfferedVersion(offered, hex);
    if (!offeredVersion)
        return info;  // a failed check for this model, not a verdict
    info.strDownloadPath = profile::Utf8ToDuiString(
        WholeTextOf(profile::JsonMember(*root, "path"), kDownloadPathBytes));
    info.strName = Text16(*root, "name", kProgramNameChars);
    info.strVersionName = Text16(*root, "version_name", kVersionNameChars);
    info.nDeviceId = profile::JsonGetInt(*root, "device_id");
    const std::string sha256 = Lower(TextOf(profile::JsonMember(*root, "sha256"), 64 + 1));
    if (IsSha256Hex(sha256))
        info.strSha256 = sha256;
    char current[32];
    if (hex) {
        info.strNewVersion = u"V" + profile::Utf8ToDuiString(TextOrNumber(offered));
        std::snprintf(current, sizeof(current), "V%04x", version);
    } else {
        // The packed number means nothing to a reader: the dotted form is shown.
        info.strNewVersion = info.strVersionName;
        std::snprintf(current, sizeof(current), "V%s", VersionText(version).c_str());
    }
    info.strCurrentVersion = profile::Utf8ToDuiString(current);
    info.nStatus = *offeredVersion > version ? 1 : 7;
    return info;
}

}  // namespace cloud
