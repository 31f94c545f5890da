// Keeps a secret unreadable at rest: AES-256-GCM under a per-user key held in a file only the
// user can read (0600), beside the store that holds the protected text. A key file others can
// read is not used. The protected text is
// "enc1:" and the Base64 of nonce, cipher text and tag.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cloud {

inline constexpr std::string_view kProtectedPrefix = "enc1:";

class CProtectedValue {
  public:
    // `keyFile`: native path of the key, made on the first Protect.
    explicit CProtectedValue(std::string keyFile) : m_keyFile(std::move(keyFile)) {}

    // The protected text of `plain`; empty when no key could be made or used.
    [[nodiscard]] std::string Protect(std::string_view plain) const;
    // The plain text of a protected text; nothing when it is not one, the key is missing or the
    // text was changed.
    [[nodiscard]] std::optional<std::string> Unprotect(std::string_view stored) const;
    [[nodiscard]] static bool IsProtected(std::string_view stored) {
        return stored.starts_with(kProtectedPrefix);
    }
    // True when a key file exists that others than the user may read or change (its mode allows
    // the group or others anything, or it is not the user's own file): what it protected is no
    // secret any more, and it is never used.
    [[nodiscard]] bool IsKeyExposed() const;
    // Removes the key file; what it protected can no longer be read.
    void ForgetKey() const;

  private:
    [[nodiscard]] std::optional<std::string> ReadKey() const;
    [[nodiscard]] std::optional<std::string> ReadOrMakeKey() const;

    std::string m_keyFile;
};

}  // namespace cloud
