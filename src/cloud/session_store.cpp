// LoginCloud.ini's sign-in sections over the private-profile calls.
#include "cloud/session_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/win/ini.h"
#include "profile/text_conversion.h"

namespace cloud {

namespace {

constexpr std::u16string_view kIdSection = u"ID";
constexpr std::u16string_view kTokenSection = u"TOKEN";
// Older files kept the password here; nothing reads it, a clear removes it.
constexpr std::u16string_view kPasswordSection = u"PASSWORD";
constexpr std::u16string_view kKey = u"0";
// Tokens have no fixed size: the buffer is far larger than any the service hands out.
constexpr win::DWORD kValueChars = 16384;

std::string ReadValue(const std::u16string& file, std::u16string_view section) {
    std::vector<win::WCHAR> text(kValueChars);
    const std::u16string name(section);
    const std::u16string key(kKey);
    const std::u16string fallback = profile::Utf8ToDuiString(kNothingStored);
    win::GetPrivateProfileStringW(name.c_str(), key.c_str(), fallback.c_str(), text.data(),
                                  kValueChars, file.c_str());
    return profile::WideToUtf8(text.data());
}

// True when the file exists and others than the user may read or change it.
bool IsOpenToOthers(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 &&
           (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0);
}

}  // namespace

CSessionStore::CSessionStore(std::string folder)
    : m_iniPath(folder + std::string(kLoginIniName)),
      m_protector(folder + std::string(kLoginKeyName)) {}

std::string CSessionStore::ReadUserName() const {
    return ReadValue(profile::Utf8ToDuiString(m_iniPath), kIdSection);
}

std::string CSessionStore::ReadToken() const {
    // A session others could read (the token or the key that protects it) is no secret any more:
    // it is dropped, the user signs in again, and what is written from now on is the user's alone.
    if (IsOpenToOthers(m_iniPath) || m_protector.IsKeyExposed()) {
        m_protector.ForgetKey();
        WriteValue(kTokenSection, profile::Utf8ToDuiString(kNothingStored));
        return {};
    }
    const std::string stored = ReadValue(profile::Utf8ToDuiString(m_iniPath), kTokenSection);
    if (stored.empty() || stored == kNothingStored)
        return {};
    if (CProtectedValue::IsProtected(stored))
        return m_protector.Unprotect(stored).value_or(std::string());
    // A token an older file kept in the clear is used once more and kept protected from now on.
    if (!ReplaceToken(stored))
        return {};
    return stored;
}

bool CSessionStore::WriteValue(std::u16string_view section, std::u16string_view value) const {
    const std::u16string file = profile::Utf8ToDuiString(m_iniPath);
    return win::WritePrivateProfileChanges(
               file.c_str(),
               {{std::u16string(section), std::u16string(kKey), std::u16string(value)}},
               win::FileAccess::kOwnerOnly) != win::FALSE;
}

bool CSessionStore::Keep(std::string_view userName, std::string_view token) const {
    return WriteValue(kIdSection, profile::Utf8ToDuiString(userName)) && ReplaceToken(token);
}

bool CSessionStore::ReplaceToken(std::string_view token) const {
    if (token.empty())
        return WriteValue(kTokenSection, profile::Utf8ToDuiString(kNothingStored));
    const std::string sealed = m_protector.Protect(token);
    if (sealed.empty()) {
        // Never fall back to the clear text: without protection nothing is kept.
        WriteValue(kTokenSection, profile::Utf8ToDuiString(kNothingStored));
        return false;
    }
    return WriteValue(kTokenSection, profile::Utf8ToDuiString(sealed));
}

void CSessionStore::Clear() const {
    const std::u16string file = profile::Utf8ToDuiString(m_iniPath);
    win::WritePrivateProfileChanges(file.c_str(),
                                    {{std::u16string(kIdSection), std::nullopt, std::nullopt},
                                     {std::u16string(kPasswordSection), std::nullopt, std::nullopt},
                                     {std::u16string(kTokenSection), std::u16string(kKey),
                                      profile::Utf8ToDuiString(kNothingStored)}},
                                    win::FileAccess::kOwnerOnly);
}

}  // namespace cloud
