// The service's endpoints and the members of its answers that the program reads.
#pragma once

#include <string_view>

namespace cloud {

// Holds the request paths, each starting at the host's root, and the one answer member that
// TokenOf reads.
inline constexpr std::string_view kSignInPath = "/api/authorizations";
inline constexpr std::string_view kRenewPath = "/api/authorizations/current";
inline constexpr std::string_view kCountriesPath = "/api/users";
inline constexpr std::string_view kLanguagesPath = "/api/country_language";
// The same text as kCountriesPath, so the path alone does not tell the two calls apart.
inline constexpr std::string_view kRegisterPath = "/api/users";
inline constexpr std::string_view kPasswordMailPath = "/api/password/email";
inline constexpr std::string_view kPasswordResetPath = "/api/password/reset";
inline constexpr std::string_view kUserPath = "/api/user?include=country,language";
// Ends in an open parameter: the category number has to be appended directly.
inline constexpr std::string_view kPublicListPath =
    "/api/profiles?include=user.country,user.language&category_id=";
inline constexpr std::string_view kPersonalListPath = "/api/user/profiles?category_id=";
inline constexpr std::string_view kProfilesPath = "/api/profiles";
inline constexpr std::string_view kCoverPath = "/api/images?type=cover";

// A C string, unlike the paths, as TokenOf passes it on as a member name.
inline constexpr const char* kTokenMember = "access_token";

}  // namespace cloud
