// UTF-8 and UTF-16 codecs written out; code page 936 through iconv, one converter pair per thread.
#include "platform/win/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

#include "platform/win/constants.h"
#include "platform/win/last_error.h"

namespace win {

namespace {

// Converts text between UTF-8, UTF-16 and code page 936. The two Windows-style entry points check
// their arguments, convert the whole input into a temporary string, and pass it to Deliver, which
// either reports the size or copies the result. UTF-8 goes through the hand-written codecs, which
// replace malformed input and cannot fail on it; code page 936 goes through the calling thread's
// iconv descriptors, and a missing converter or unexpected iconv error comes back as nullopt.
// Failures leave through FailConversion, which sets the last error and yields 0.
constexpr char16_t kReplacement = 0xFFFD;

// Code points from 0x10000 up need a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose top ten
// bits give 0xD83D and low ten bits 0xDE00. The caller must pass a value no greater than 0x10FFFF.
void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// Picks the shortest form by range, six payload bits per trailing byte: U+20AC becomes E2 82 AC.
// Surrogates are not rejected here; Utf16ToUtf8 replaces them before calling.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Thread-local iconv descriptors: a descriptor keeps shift state and must not be shared.
class GbkConverters {
  public:
    GbkConverters() = default;
    GbkConverters(const GbkConverters&) = delete;
    GbkConverters& operator=(const GbkConverters&) = delete;
    ~GbkConverters() {
        if (m_decode != kNone) {
            iconv_close(m_decode);
        }
        if (m_encode != kNone) {
            iconv_close(m_encode);
        }
    }

    // Both give kNone when the C library has no converter for the code page.
    iconv_t Decoder() { return Get(m_decode, "UTF-16LE", "CP936"); }
    iconv_t Encoder() { return Get(m_encode, "CP936", "UTF-16LE"); }

    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

  private:
    // Opens the descriptor on first use and resets it on later ones, so state from an earlier
    // conversion cannot leak into the next. A failed iconv_open returns the same value as kNone,
    // so the slot stays empty and the next call tries again.
    static iconv_t Get(iconv_t& slot, const char* to, const char* from) {
        if (slot == kNone) {
            slot = iconv_open(to, from);
        } else {
            iconv(slot, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        }
        return slot;
    }

    iconv_t m_decode = kNone;
    iconv_t m_encode = kNone;
};

// Each thread gets its own pair on first use, and the destructor closes it when the thread ends.
GbkConverters& Converters() {
    thread_local GbkConverters converters;
    return converters;
}

std::optional<std::u16string> GbkToUtf16(std::string_view in) {
    iconv_t cd = Converters().Decoder();
    if (cd == GbkConverters::kNone) {
        return std::nullopt;
    }
    std::u16string out;
    out.reserve(in.size());
    char* inPtr = const_cast<char*>(in.data());  // iconv's signature; it does not write input
    size_t inLeft = in.size();
    while (inLeft > 0) {
        char buf[512];
        char* outPtr = buf;
        size_t outLeft = sizeof buf;
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // Saved at once, because the push_back calls below may allocate and change errno.
        const int err = errno;
        // Output is UTF-16LE, low byte first, and is assembled by hand so the result does not
        // depend on the host's byte order.
        for (char* p = buf; p + 1 < outPtr; p += 2) {
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                                (static_cast<unsigned char>(p[1]) << 8)));
        }
        // E2BIG only means the 512-byte buffer is full. iconv has already moved inPtr and inLeft,
        // so the next round carries on with an empty buffer.
        if (rc != static_cast<size_t>(-1) || err == E2BIG) {
            continue;
        }
        if (err == EILSEQ) {
            // Skip only the offending byte so that an ASCII byte after a bad lead byte survives.
            out.push_back(kReplacement);
            ++inPtr;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else if (err == EINVAL) {
            out.push_back(kReplacement);  // a lead byte cut off at the end
            break;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

struct Encoded {
    std::string bytes;
    bool usedDefault = false;
};

std::optional<Encoded> Utf16ToGbk(std::u16string_view in, std::string_view defaultChar) {
    iconv_t cd = Converters().Encoder();
    if (cd == GbkConverters::kNone) {
        return std::nullopt;
    }
    // Spells out the little-endian bytes the encoder was opened for, whatever the host's byte
    // order, and gives iconv a writable buffer.
    std::string le;
    le.reserve(in.size() * 2);
    for (char16_t u : in) {
        le.push_back(static_cast<char>(u & 0xFF));
        le.push_back(static_cast<char>(u >> 8));
    }
    Encoded result;
    result.bytes.reserve(in.size() * 2);
    char* inPtr = le.data();
    size_t inLeft = le.size();
    while (inLeft > 0) {
        char buf[512];
        char* outPtr = buf;
        size_t outLeft = sizeof buf;
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        const int err = errno;
        result.bytes.append(buf, static_cast<size_t>(outPtr - buf));
        if (rc != static_cast<size_t>(-1) || err == E2BIG) {
            continue;
        }
        // EILSEQ and EINVAL concern the text and are replaced below; other errors abandon the
        // conversion.
        if (err != EILSEQ && err != EINVAL) {
            return std::nullopt;
        }
        // Unmappable character or stray surrogate: one default character for the whole unit.
        size_t skip = 2;
        if (inLeft >= 4) {
            const unsigned hi =
                static_cast<unsigned char>(inPtr[0]) | (static_cast<unsigned char>(inPtr[1]) << 8);
            const unsigned lo =
                static_cast<unsigned char>(inPtr[2]) | (static_cast<unsigned char>(inPtr[3]) << 8);
            // A valid pair that cannot be mapped is skipped whole: the bytes 3D D8 00 DE read as
            // 0xD83D and 0xDE00, so U+1F600 yields one default character instead of two.
            if (hi >= 0xD800 && hi <= 0xDBFF && lo >= 0xDC00 && lo <= 0xDFFF) {
                skip = 4;
            }
        }
        skip = std::min(skip, inLeft);
        inPtr += skip;
        inLeft -= skip;
        result.bytes.append(defaultChar);
        result.usedDefault = true;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return result;
}

bool IsUtf8CodePage(UINT codePage) {
    return codePage == CP_UTF8 || codePage == CP_ACP || codePage == CP_OEMCP;
}

bool IsKnownCodePage(UINT codePage) {
    return IsUtf8CodePage(codePage) || codePage == CP_GBK;
}

int FailConversion(DWORD code) {
    SetLastError(code);
    return 0;
}

// Windows' buffer protocol shared by both directions.
template <typename Unit>
int Deliver(const std::basic_string<Unit>& converted, Unit* dst, int dstLen) {
    // Checked before the narrowing cast, since the result is returned as an int.
    if (converted.size() > static_cast<size_t>(INT_MAX)) {
        return FailConversion(ERROR_INVALID_PARAMETER);
    }
    const int needed = static_cast<int>(converted.size());
    // A size query comes after the full conversion, so asking for the size and then converting
    // does the work twice.
    if (dstLen == 0) {
        return needed;
    }
    if (dstLen < needed) {
        return FailConversion(ERROR_INSUFFICIENT_BUFFER);
    }
    std::copy(converted.begin(), converted.end(), dst);
    return needed;
}

}  // namespace

// Decodes one sequence per round. F0 9F 98 80 starts with payload 0 and grows through 0x1F and
// 0x7D8 to 0x1F600, which AppendUtf16 splits into a pair.
std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: a sequence never produces more UTF-16 units than it has bytes.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b0 = s[i];
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int trail = 0;
        char32_t cp = 0;
        // Bounds of the first continuation byte exclude overlong forms, surrogates and
        // values above U+10FFFF, so that a bad sequence is caught at its first wrong byte.
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            trail = 1;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            trail = 2;
            cp = b0 & 0x0F;
            if (b0 == 0xE0) {
                lo = 0xA0;
            } else if (b0 == 0xED) {
                hi = 0x9F;
            }
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            trail = 3;
            cp = b0 & 0x07;
            if (b0 == 0xF0) {
                lo = 0x90;
            } else if (b0 == 0xF4) {
                hi = 0x8F;
            }
        } else {
            // Reached by stray continuation bytes, by C0 and C1, which could only start overlong
            // forms, and by F5 to FF, which would exceed U+10FFFF.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < trail; ++k, ++j) {
            if (j >= n || s[j] < lo || s[j] > hi) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[j] & 0x3F);
            // The narrowed bounds apply to the first continuation byte only; later ones may be
            // anything from 0x80 to 0xBF.
            lo = 0x80;
            hi = 0xBF;
        }
        if (ok) {
            AppendUtf16(out, cp);
        } else {
            out.push_back(kReplacement);
        }
        // On failure j is at the byte that did not fit, which is then read as a new start. F0 9F
        // 98 41 gives one U+FFFD followed by 'A'.
        i = j;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // Three bytes per unit is the worst case; a surrogate pair takes four bytes for its two units.
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            AppendUtf8(out, cp);
            // Consumes the low surrogate together with the high one. Without this it would be seen
            // again as unpaired and add a U+FFFD.
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

int MultiByteToWideChar(UINT codePage, DWORD /*flags*/, const char* src, int srcLen, WCHAR* dst,
                        int dstLen) {
    if (src == nullptr || srcLen == 0 || srcLen < -1 || dstLen < 0 ||
        (dstLen > 0 && dst == nullptr) || !IsKnownCodePage(codePage)) {
        return FailConversion(ERROR_INVALID_PARAMETER);
    }
    // With -1 the terminator is counted and converted, so "abc" gives 4. With an explicit length,
    // embedded nulls are ordinary input and no terminator is added.
    const size_t len = srcLen == -1 ? std::strlen(src) + 1 : static_cast<size_t>(srcLen);
    const std::string_view in(src, len);
    std::optional<std::u16string> converted;
    if (IsUtf8CodePage(codePage)) {
        converted = Utf8ToUtf16(in);
    } else {
        converted = GbkToUtf16(in);
    }
    if (!converted) {
        return FailConversion(ERROR_INVALID_PARAMETER);
    }
    return Deliver(*converted, dst, dstLen);
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, const WCHAR* src, int srcLen, char* dst,
                        int dstLen, const char* defChar, BOOL* usedDef) {
    // dst may be null only when dstLen is 0. The default-character arguments are refused for
    // CP_UTF8 itself, not for the two aliases that also mean UTF-8.
    if (src == nullptr || srcLen == 0 || srcLen < -1 || dstLen < 0 ||
        (dstLen > 0 && dst == nullptr) || !IsKnownCodePage(codePage) ||
        (codePage == CP_UTF8 && (defChar != nullptr || usedDef != nullptr))) {
        return FailConversion(ERROR_INVALID_PARAMETER);
    }
    const size_t len =
        srcLen == -1 ? std::char_traits<WCHAR>::length(src) + 1 : static_cast<size_t>(srcLen);
    const std::u16string_view in(src, len);
    if (IsUtf8CodePage(codePage)) {
        if (usedDef != nullptr) {
            *usedDef = FALSE;
        }
        return Deliver(Utf16ToUtf8(in), dst, dstLen);
    }
    std::string_view fallback = "?";
    // An empty defChar falls back to "?" as a null one does. The second byte is looked at only
    // once the first is known not to be the terminator.
    if (defChar != nullptr && defChar[0] != '\0') {
        fallback = std::string_view(defChar, defChar[1] != '\0' ? 2 : 1);
    }
    const std::optional<Encoded> converted = Utf16ToGbk(in, fallback);
    if (!converted) {
        return FailConversion(ERROR_INVALID_PARAMETER);
    }
    const int result = Deliver(converted->bytes, dst, dstLen);
    // *usedDef is left untouched when delivery fails, but a successful size query does set it.
    if (result != 0 && usedDef != nullptr) {
        *usedDef = converted->usedDefault ? TRUE : FALSE;
    }
    return result;
}

}  // namespace win
