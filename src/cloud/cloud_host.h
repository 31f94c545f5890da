// Where the cloud and update service lives: `g_strCloudHost`, a host with an optional port. The
// "Host" value of the program's settings holds it, and VELMO_CLOUD_HOST overrides that. Unset
// means there is no service: nothing is sent. Every request goes there over https.
#pragma once

#include <string>
#include <string_view>

namespace cloud {

inline constexpr std::u16string_view kCloudHostValueName = u"Host";
inline constexpr const char* kCloudHostVariable = "VELMO_CLOUD_HOST";

// The service's host ("name" or "name:port"), read anew on every call; empty when unset or when
// the setting is not a plain host (anything that could change the URL's meaning is refused).
[[nodiscard]] std::string GetCloudHost();

// True for a host name, IPv4 address or bracketed IPv6 address, optionally followed by ":port".
[[nodiscard]] bool IsValidCloudHost(std::string_view host);

// "https://" + the host + `path`; empty when there is no service.
[[nodiscard]] std::string CloudUrl(std::string_view path);

}  // namespace cloud
