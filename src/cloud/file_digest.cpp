// SHA-256 through OpenSSL's digest interface, read in blocks.
#include "cloud/file_digest.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>

namespace cloud {

std::string FileSha256Hex(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    // The unique_ptr frees the context on every return below, including the early ones.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return {};
    char buffer[65536];
    // The last read usually comes up short and sets the stream's fail state, yet gcount still
    // tells how much arrived: 70000 bytes are hashed as 65536 and then 4464. An empty file yields
    // the digest of no bytes, not an empty string.
    while (file) {
        file.read(buffer, sizeof(buffer));
        const std::streamsize count = file.gcount();
        if (count > 0 &&
            EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(count)) != 1) {
            return {};
        }
    }
    // The loop also ends on a read error; without this test the digest of a partly read file would
    // be returned.
    if (file.bad())
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &size) != 1)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        // High half first: 0x3F becomes "3f", and the 32 bytes of a SHA-256 give 64 characters.
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0x0F]);
    }
    return text;
}

}  // namespace cloud
