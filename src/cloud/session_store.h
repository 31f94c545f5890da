// The stored cloud session in LoginCloud.ini of the per-user data folder: the user name of the
// last kept sign-in and its bearer token, protected at rest (protected_value.h). No password is
// ever kept. The same file holds the cache of listed shared profiles, one section per id. The
// file is the user's alone (0600) after every write, and a session whose file or key others can
// read is dropped.
#pragma once

#include <string>
#include <string_view>

#include "cloud/protected_value.h"

namespace cloud {

inline constexpr std::string_view kLoginIniName = "LoginCloud.ini";
inline constexpr std::string_view kLoginKeyName = "LoginCloud.key";
// What the file holds where nothing is stored.
inline constexpr std::string_view kNothingStored = "0";

class CSessionStore {
  public:
    // `folder`: the per-user data folder (native, with a trailing '/').
    explicit CSessionStore(std::string folder);

    [[nodiscard]] const std::string& IniPath() const { return m_iniPath; }
    // The kept user name; "0" when none.
    [[nodiscard]] std::string ReadUserName() const;
    // The kept token; empty when none or when it no longer unprotects. A token the file held in
    // the clear (an older file) is returned and rewritten protected at once. When the file or the
    // key is open to others, the session is dropped (token and key removed) and nothing returned.
    [[nodiscard]] std::string ReadToken() const;
    // Keeps the user name and the token (protected); false when it could not.
    bool Keep(std::string_view userName, std::string_view token) const;
    // Replaces the kept token, the user name staying; an empty one removes it.
    bool ReplaceToken(std::string_view token) const;
    // Forgets the kept sign-in (a sign-out, or a sign-in without keeping it).
    void Clear() const;

  private:
    bool WriteValue(std::u16string_view section, std::u16string_view value) const;

    std::string m_iniPath;
    CProtectedValue m_protector;
};

}  // namespace cloud
