// Text conversions through the platform's code-page layer, which never touches the process locale.
#include "profile/text_conversion.h"

#include <climits>
#include <cstring>
#include <new>

#include "platform/win/codepage.h"
#include "platform/win/constants.h"

namespace profile {

namespace {

// Each conversion first settles the length of its input, then hands it to the platform layer,
// either as a whole string or through ToCodePage, which measures, allocates and converts. Failures
// come back as an empty string or a null buffer rather than an exception from the UTF-8 and UTF-16
// converters. The number helpers build on one another: SplitNameIndex calls LeadingInt, which
// narrows the result of LeadingDecimalValue.
std::size_t WideLength(const win::WCHAR* text) {
    std::size_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

// `text` in a byte code page, in a new zero-filled buffer with `extra` bytes after the text.
std::unique_ptr<char[]> ToCodePage(win::UINT codePage, std::u16string_view text,
                                   std::size_t extra) {
    // Stays 0 for empty text, which skips both conversion calls and yields a buffer of `extra`
    // zero bytes.
    int converted = 0;
    if (!text.empty()) {
        converted = win::WideCharToMultiByte(
            codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    }
    // The parentheses zero the buffer, and the converted text never reaches the `extra` bytes, so
    // they act as its terminator. A failed allocation gives null instead of throwing.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[converted + extra]());
    if (buffer && converted > 0) {
        win::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                 buffer.get(), converted, nullptr, nullptr);
    }
    return buffer;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::u16string Utf8ToDuiString(std::string_view utf8) {
    try {
        return win::Utf8ToUtf16(utf8);
    } catch (...) {
        // The caller cannot tell a failed conversion from an empty input.
        return {};
    }
}

std::u16string Utf8ToCString(const char* utf8) {
    // The null test must come first, since building the view from the pointer reads up to its
    // terminating zero.
    return utf8 == nullptr ? std::u16string() : Utf8ToDuiString(utf8);
}

std::string WideToUtf8(const win::WCHAR* text) {
    return text == nullptr ? std::string()
                           : WideToUtf8(std::u16string_view(text, WideLength(text)));
}

std::string WideToUtf8(std::u16string_view text) {
    try {
        return win::Utf16ToUtf8(text);
    } catch (...) {
        return {};
    }
}

std::unique_ptr<char[]> WideToAnsi(const win::WCHAR* text) {
    if (text == nullptr) {
        return nullptr;
    }
    return ToCodePage(win::CP_ACP, std::u16string_view(text, WideLength(text)), 2);
}

std::unique_ptr<char[]> CStringToOem(std::u16string_view text) {
    return ToCodePage(win::CP_OEMCP, text, 1);
}

std::string UIntToHexText(win::DWORD value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(8, '0');
    // Digits are filled from the right, four bits at a time, so 0x1A2B becomes "00001A2B" with the
    // untouched places already '0'.
    for (int i = 7; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kDigits[value & 0x0F];
        value >>= 4;
    }
    return text;
}

void RemoveChar(char* text, char c) {
    if (text == nullptr) {
        return;
    }
    // `out` never gets ahead of `in`, so no character is overwritten before it is read: removing
    // '-' from "a-b-c" leaves "abc".
    char* out = text;
    for (const char* in = text; *in != 0; ++in) {
        if (*in != c) {
            *out++ = *in;
        }
    }
    *out = 0;
}

long long LeadingDecimalValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Tested before multiplying, because signed overflow is undefined. At 922337203685477580 a
        // next digit 7 still fits and gives LLONG_MAX, while 8 saturates.
        if (value > (LLONG_MAX - digit) / 10) {
            return negative ? LLONG_MIN : LLONG_MAX;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

bool SplitNameIndex(std::u16string_view name, std::u16string& prefix, int& index) {
    const std::size_t underscore = name.rfind(u'_');
    if (underscore == std::u16string_view::npos) {
        return false;
    }
    // "light_name_check_12" gives the prefix "light_name_check_" and the index 12.
    prefix.assign(name.substr(0, underscore + 1));
    index = LeadingInt(name.substr(underscore + 1));
    return true;
}

int LeadingInt(std::u16string_view text) {
    std::string ascii;
    ascii.reserve(text.size());
    for (const char16_t c : text) {
        // The '?' stands in for the character so that it stops the number; leaving it out would
        // join the digits on either side.
        ascii += c < 0x80 ? static_cast<char>(c) : '?';
    }
    const long long value = LeadingDecimalValue(ascii);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

}  // namespace profile
