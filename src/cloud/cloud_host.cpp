// The service's host from the environment or the program's settings.
#include "cloud/cloud_host.h"

#include <array>
#include <cstdlib>

#include "platform/win/constants.h"
#include "platform/win/registry.h"
#include "profile/text_conversion.h"

namespace cloud {

namespace {

// The program's own settings key (the one that also remembers the language).
constexpr std::u16string_view kSettingsKey = u"SOFTWARE\\DrennockTessaloom";

// A missing key, a missing value, a value too long for the buffer and a type other than REG_SZ all
// give the empty string, which GetCloudHost turns into no service.
std::string ReadHostSetting() {
    win::HKEY key = nullptr;
    const std::u16string keyName(kSettingsKey);
    if (win::RegOpenKeyExW(win::HKEY_CURRENT_USER, keyName.c_str(), 0, win::KEY_READ, &key) !=
        static_cast<win::LONG>(win::ERROR_SUCCESS)) {
        return {};
    }
    std::array<win::WCHAR, 512> text{};
    // The size handed over is one WCHAR short of the zero-filled array, so text.data() ends in a
    // zero even when the stored value was written without its terminator.
    win::DWORD bytes = sizeof(text) - sizeof(win::WCHAR);
    win::DWORD type = 0;
    const std::u16string valueName(kCloudHostValueName);
    const win::LONG status = win::RegQueryValueExW(
        key, valueName.c_str(), nullptr, &type, reinterpret_cast<win::BYTE*>(text.data()), &bytes);
    (void)win::RegCloseKey(key);
    if (status != static_cast<win::LONG>(win::ERROR_SUCCESS) || type != win::REG_SZ)
        return {};
    return profile::WideToUtf8(text.data());
}

bool IsHostNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

// The limit of five digits keeps the value at 99999 or below, so the sum cannot overflow. "65535"
// passes, "65536" and "0" fail, and leading zeros are accepted.
bool IsPort(std::string_view text) {
    if (text.empty() || text.size() > 5)
        return false;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value > 0 && value <= 65535;
}

}  // namespace

// The bracketed form is handled first because its address contains colons, which the name branch
// would take for the start of a port.
bool IsValidCloudHost(std::string_view host) {
    std::string_view name = host;
    std::string_view port;
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        // At least two characters must stand between the brackets: "[::]" has its closing bracket
        // at index 3 and passes, "[:]" has it at 2 and fails.
        if (close == std::string_view::npos || close < 3)
            return false;
        for (char c : host.substr(1, close - 1)) {
            const bool hex =
                (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            if (!hex && c != ':' && c != '.')
                return false;
        }
        const std::string_view rest = host.substr(close + 1);
        if (rest.empty())
            return true;
        return rest.front() == ':' && IsPort(rest.substr(1));
    }
    // The split is at the first colon, so "a:1:2" leaves "1:2" as the port and IsPort refuses it;
    // an IPv6 address without brackets fails here too.
    if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        name = host.substr(0, colon);
        port = host.substr(colon + 1);
        if (!IsPort(port))
            return false;
    }
    if (name.empty() || name.size() > 253 || name.front() == '.' || name.front() == '-')
        return false;
    // Characters such as '/', '@', '?' and '#' are refused, so the text cannot bring a path, a
    // user part or a query into the URL built from it.
    for (char c : name) {
        if (!IsHostNameChar(c))
            return false;
    }
    return true;
}

std::string GetCloudHost() {
    std::string host;
    // A variable that is set wins even when it is empty or invalid: the result is then no service,
    // not the registry's value.
    if (const char* variable = std::getenv(kCloudHostVariable); variable != nullptr)
        host = variable;
    else
        host = ReadHostSetting();
    return IsValidCloudHost(host) ? host : std::string();
}

std::string CloudUrl(std::string_view path) {
    const std::string host = GetCloudHost();
    if (host.empty())
        return {};
    return "https://" + host + std::string(path);
}

}  // namespace cloud
