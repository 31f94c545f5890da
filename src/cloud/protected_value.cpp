// AES-256-GCM over OpenSSL with a random key per user, kept in a 0600 file.
#include "cloud/protected_value.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/win/file_contents.h"

namespace cloud {

namespace {

// Seals a text into a printable form and opens it again, with the key living only in the file.
// Protect gets the key through ReadOrMakeKey, encrypts under a fresh nonce and encodes nonce,
// cipher text and tag as one Base64 block behind the prefix. Unprotect takes the same layout apart
// but uses ReadKey alone, so opening a text never creates a key. Both depend on the three sizes
// below: changing one makes stored texts unreadable.
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The extra byte is for the zero that EVP_EncodeBlock writes after the text; its result does not
// count it, so the resize drops it. 28 bytes need 4 * 10 + 1 = 41 and leave 40 characters.
std::string Base64(std::string_view bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int size = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(size));
    return text;
}

std::optional<std::string> FromBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0)
        return std::nullopt;
    std::string bytes(text.size() / 4 * 3, '\0');
    const int size = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
    if (size < 0)
        return std::nullopt;
    // The decoder counts the padding as zero bytes.
    std::size_t padding = 0;
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i)
        ++padding;
    // "QUI=" decodes to 3 bytes with one padding sign, leaving the 2 bytes "AB".
    bytes.resize(static_cast<std::size_t>(size) - padding);
    return bytes;
}

const unsigned char* Bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// The mask covers every group and other bit: 0600 passes, while 0640 leaves 040 and fails.
bool IsPrivateFile(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

bool CProtectedValue::IsKeyExposed() const {
    struct stat info {};
    // lstat looks at a link itself, so a symbolic link counts as exposed whatever it points to. A
    // missing file does not.
    return ::lstat(m_keyFile.c_str(), &info) == 0 && !IsPrivateFile(info);
}

void CProtectedValue::ForgetKey() const {
    ::unlink(m_keyFile.c_str());
}

// Nothing is returned alike for a missing, an exposed and a wrongly sized key; ReadOrMakeKey
// answers all of these by making a new one.
std::optional<std::string> CProtectedValue::ReadKey() const {
    struct stat info {};
    if (::lstat(m_keyFile.c_str(), &info) != 0 || !IsPrivateFile(info))
        return std::nullopt;
    const win::FileRead read = win::ReadFileContents(m_keyFile, kKeyBytes);
    if (!read.ok() || read.data.size() != kKeyBytes)
        return std::nullopt;
    return read.data;
}

std::optional<std::string> CProtectedValue::ReadOrMakeKey() const {
    if (std::optional<std::string> key = ReadKey())
        return key;
    std::string key(kKeyBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(kKeyBytes)) != 1)
        return std::nullopt;
    // A damaged key protects nothing any more: it is replaced, and what it protected is lost.
    ::unlink(m_keyFile.c_str());
    // O_EXCL makes the open fail when the name exists again after the unlink, so an existing file
    // is never overwritten. The umask can only take bits from 0600, so the new file passes the
    // group and other check.
    const int fd =
        ::open(m_keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return ReadKey();  // another thread made it first
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::close(fd);
    // A short write counts as a failure, and the partial key is removed rather than left behind.
    if (!written) {
        ::unlink(m_keyFile.c_str());
        return std::nullopt;
    }
    return key;
}

std::string CProtectedValue::Protect(std::string_view plain) const {
    const std::optional<std::string> key = ReadOrMakeKey();
    if (!key)
        return {};
    // Nonce, cipher text and tag lie in this order; GCM keeps the text's length. 100 plain bytes
    // make 128 sealed bytes, 172 Base64 characters and 177 with the prefix.
    std::string sealed(kNonceBytes + plain.size() + kTagBytes, '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    // GCM must not repeat a nonce under one key, so each call draws a new one; sealing the same
    // text twice gives different results.
    if (RAND_bytes(out, static_cast<int>(kNonceBytes)) != 1)
        return {};
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    // The tag exists only after the final step, so it has to be fetched last.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, Bytes(*key), out) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out + kNonceBytes, &length,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out + kNonceBytes + length, &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                            out + kNonceBytes + plain.size()) != 1)
        return {};
    return std::string(kProtectedPrefix) + Base64(sealed);
}

std::optional<std::string> CProtectedValue::Unprotect(std::string_view stored) const {
    if (!IsProtected(stored))
        return std::nullopt;
    const std::optional<std::string> sealed = FromBase64(stored.substr(kProtectedPrefix.size()));
    const std::optional<std::string> key = ReadKey();
    if (!sealed || !key || sealed->size() < kNonceBytes + kTagBytes)
        return std::nullopt;
    // The size check above keeps this subtraction from wrapping. Exactly 28 sealed bytes are an
    // empty plain text, which differs from no result.
    const std::size_t size = sealed->size() - kNonceBytes - kTagBytes;
    std::string plain(size, '\0');
    std::string tag = sealed->substr(kNonceBytes + size);
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    // The tag must be set before the final step, which compares it. Until that succeeds the
    // decrypted bytes are unverified, so they are not returned on failure.
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, Bytes(*key), Bytes(*sealed)) !=
            1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                          Bytes(*sealed) + kNonceBytes, static_cast<int>(size)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes),
                            tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + length,
                            &length) != 1)
        return std::nullopt;
    return plain;
}

}  // namespace cloud
