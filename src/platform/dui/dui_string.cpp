// CDuiString operations and the UTF-16 printf formatter behind Format.
#include "platform/dui/dui_string.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/win/codepage.h"
#include "platform/win/no_case.h"

namespace dui {

namespace {

std::size_t Length(const WCHAR* text) {
    if (text == nullptr)
        return 0;
    std::size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

bool IsSpace(WCHAR c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The cast to unsigned char stops sign extension: where char is signed, the byte 0xE9 would
// otherwise become the unit 0xFFE9.
void AppendAscii(std::u16string& out, const char* text) {
    for (; *text != 0; ++text)
        out.push_back(static_cast<unsigned char>(*text));
}

// Pads `body` to `width` (left-justified when `left`).
void AppendPadded(std::u16string& out, std::u16string_view body, int width, bool left) {
    // Width is a minimum, as in printf: "ab" at width 5 gets three spaces, and a body longer than
    // the width is kept whole.
    const int pad =
        width > static_cast<int>(body.size()) ? width - static_cast<int>(body.size()) : 0;
    if (!left)
        out.append(static_cast<std::size_t>(pad), u' ');
    out.append(body);
    if (left)
        out.append(static_cast<std::size_t>(pad), u' ');
}

}  // namespace

CDuiString::CDuiString(const WCHAR* text) : m_text(text != nullptr ? text : u"") {}

CDuiString::CDuiString(const WCHAR* text, int length) {
    Assign(text, length);
}

std::string CDuiString::ToUtf8() const {
    return win::Utf16ToUtf8(m_text);
}

CDuiString CDuiString::FromUtf8(std::string_view text) {
    return CDuiString(win::Utf8ToUtf16(text));
}

// An index outside the text answers 0 rather than failing, so a scan may look one past the end.
// SetAt ignores such an index.
WCHAR CDuiString::GetAt(int index) const {
    if (index < 0 || index >= GetLength())
        return 0;
    return m_text[static_cast<std::size_t>(index)];
}

void CDuiString::SetAt(int index, WCHAR ch) {
    if (index < 0 || index >= GetLength())
        return;
    m_text[static_cast<std::size_t>(index)] = ch;
}

// Copies at most `length` units and stops at the terminator: 10 on "abc" copies three. A negative
// length takes the whole text. The terminator is searched for first, so the text needs one even
// when a length is given.
void CDuiString::Assign(const WCHAR* text, int length) {
    if (text == nullptr) {
        m_text.clear();
        return;
    }
    std::size_t n = Length(text);
    if (length >= 0)
        n = std::min(n, static_cast<std::size_t>(length));
    m_text.assign(text, n);
}

void CDuiString::Append(const WCHAR* text) {
    if (text != nullptr)
        m_text.append(text);
}

CDuiString& CDuiString::operator=(const WCHAR* text) {
    Assign(text);
    return *this;
}

CDuiString& CDuiString::operator=(WCHAR ch) {
    m_text.assign(1, ch);
    return *this;
}

CDuiString& CDuiString::operator+=(const CDuiString& other) {
    m_text += other.m_text;
    return *this;
}

CDuiString& CDuiString::operator+=(const WCHAR* text) {
    Append(text);
    return *this;
}

CDuiString& CDuiString::operator+=(WCHAR ch) {
    m_text.push_back(ch);
    return *this;
}

int CDuiString::Compare(const WCHAR* text) const {
    return m_text.compare(text != nullptr ? text : u"");
}

// Compares the folded common part by code unit, then the lengths, so "abc" against "ABCD" gives
// -1. Null counts as empty text. The result is -1, 0 or 1, and the order is not that of any
// language.
int CDuiString::CompareNoCase(const WCHAR* text) const {
    std::u16string_view other = text != nullptr ? text : u"";
    const std::size_t n = std::min(m_text.size(), other.size());
    for (std::size_t i = 0; i < n; ++i) {
        const WCHAR a = win::FoldAscii(m_text[i]);
        const WCHAR b = win::FoldAscii(other[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (m_text.size() == other.size())
        return 0;
    return m_text.size() < other.size() ? -1 : 1;
}

// Only a to z change; accented and other letters stay as they are, and the length never changes.
void CDuiString::MakeUpper() {
    for (auto& c : m_text) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<WCHAR>(c - u'a' + u'A');
    }
}

void CDuiString::MakeLower() {
    for (auto& c : m_text)
        c = win::FoldAscii(c);
}

CDuiString CDuiString::Left(int length) const {
    if (length <= 0)
        return {};
    return CDuiString(m_text.substr(0, static_cast<std::size_t>(length)));
}

// A negative start moves to 0 without shortening the length: Mid(-2, 3) of "abcdef" is "abc". A
// negative length means the rest of the text, and substr cuts a length that runs past the end.
CDuiString CDuiString::Mid(int pos, int length) const {
    if (pos < 0)
        pos = 0;
    if (pos >= GetLength())
        return {};
    if (length < 0)
        return CDuiString(m_text.substr(static_cast<std::size_t>(pos)));
    return CDuiString(
        m_text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(length)));
}

CDuiString CDuiString::Right(int length) const {
    if (length <= 0)
        return {};
    // Besides returning the whole text, this keeps the unsigned subtraction below from wrapping
    // around.
    if (length >= GetLength())
        return *this;
    return CDuiString(m_text.substr(m_text.size() - static_cast<std::size_t>(length)));
}

int CDuiString::Find(WCHAR ch, int pos) const {
    if (pos < 0 || pos > GetLength())
        return -1;
    auto at = m_text.find(ch, static_cast<std::size_t>(pos));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

// A start equal to the length is allowed. An empty search text matches at the start position
// itself, while null finds nothing.
int CDuiString::Find(const WCHAR* text, int pos) const {
    if (text == nullptr || pos < 0 || pos > GetLength())
        return -1;
    auto at = m_text.find(text, static_cast<std::size_t>(pos));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CDuiString::ReverseFind(WCHAR ch) const {
    auto at = m_text.rfind(ch);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CDuiString::Replace(const WCHAR* from, const WCHAR* to) {
    std::u16string_view f = from != nullptr ? from : u"";
    std::u16string_view t = to != nullptr ? to : u"";
    // An empty pattern would match at each position without moving forward, so the loop below
    // could not end.
    if (f.empty())
        return 0;
    int count = 0;
    std::size_t pos = 0;
    while ((pos = m_text.find(f, pos)) != std::u16string::npos) {
        m_text.replace(pos, f.size(), t);
        // The search goes on behind the inserted text, so replacements are not searched again: "a"
        // to "aa" turns "aba" into "aabaa" and answers 2. Both arguments are views, so they must
        // not point into this string, whose buffer changes here.
        pos += t.size();
        ++count;
    }
    return count;
}

void CDuiString::TrimLeft() {
    std::size_t n = 0;
    while (n < m_text.size() && IsSpace(m_text[n]))
        ++n;
    m_text.erase(0, n);
}

void CDuiString::TrimRight() {
    while (!m_text.empty() && IsSpace(m_text.back()))
        m_text.pop_back();
}

int CDuiString::Format(const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = FormatV(format, args);
    va_end(args);
    return n;
}

// Formats into a separate string and then appends it. The answer is the length of the whole text,
// not of the added part.
int CDuiString::AppendFormat(const WCHAR* format, ...) {
    CDuiString tail;
    va_list args;
    va_start(args, format);
    tail.FormatV(format, args);
    va_end(args);
    m_text += tail.m_text;
    return GetLength();
}

// Walks the format itself: numbers go through snprintf with a narrow copy of their directive,
// strings are handled here because %s means a UTF-16 string in the code this library serves.
int CDuiString::FormatV(const WCHAR* format, va_list args) {
    // The result is collected here and replaces m_text only at the end, so an argument may point
    // at this string's own text.
    std::u16string out;
    std::u16string_view f = format != nullptr ? format : u"";
    std::size_t i = 0;
    while (i < f.size()) {
        const WCHAR c = f[i];
        if (c != u'%') {
            out.push_back(c);
            ++i;
            continue;
        }
        // Remembers the position of the '%', so that a directive that is cut short or unknown can
        // be copied out as written.
        const std::size_t start = i++;
        if (i < f.size() && f[i] == u'%') {
            out.push_back(u'%');
            ++i;
            continue;
        }
        std::string directive = "%";
        bool left = false;
        // All flags go into the directive for snprintf, but strings and characters use only '-'.
        // "%05s" therefore pads with spaces, because the 0 is taken as a flag and 5 as the width.
        while (i < f.size() &&
               std::u16string_view(u"-+ #0").find(f[i]) != std::u16string_view::npos) {
            if (f[i] == u'-')
                left = true;
            directive.push_back(static_cast<char>(f[i++]));
        }
        int width = 0;
        if (i < f.size() && f[i] == u'*') {
            width = va_arg(args, int);
            // A negative width argument means left-justified, as in C: -8 adds '-' and 8, and both
            // the narrow directive and AppendPadded see a positive width.
            if (width < 0) {
                left = true;
                width = -width;
                directive.push_back('-');
            }
            directive += std::to_string(width);
            ++i;
        } else {
            while (i < f.size() && f[i] >= u'0' && f[i] <= u'9') {
                width = width * 10 + (f[i] - u'0');
                directive.push_back(static_cast<char>(f[i++]));
            }
        }
        // -1 stands for no precision. A lone '.' means 0, so "%.s" writes an empty string.
        int precision = -1;
        if (i < f.size() && f[i] == u'.') {
            directive.push_back('.');
            ++i;
            precision = 0;
            if (i < f.size() && f[i] == u'*') {
                precision = va_arg(args, int);
                directive += std::to_string(precision);
                ++i;
            } else {
                while (i < f.size() && f[i] >= u'0' && f[i] <= u'9') {
                    precision = precision * 10 + (f[i] - u'0');
                    directive.push_back(static_cast<char>(f[i++]));
                }
            }
        }
        // Length modifiers: h, hh, l, ll, z, j, t, L and the I64 form of the original platform.
        std::string length;
        while (i < f.size()) {
            if (f[i] == u'h' || f[i] == u'l' || f[i] == u'z' || f[i] == u'j' || f[i] == u't' ||
                f[i] == u'L') {
                length.push_back(static_cast<char>(f[i++]));
            } else if (f[i] == u'I' && f.substr(i, 3) == u"I64") {
                // snprintf gets the standard spelling, so "%08I64X" reaches it as "%08llX".
                length = "ll";
                i += 3;
            } else {
                break;
            }
        }
        // The format ended inside a directive: its text is kept and no value argument is read for
        // it.
        if (i >= f.size()) {
            out.append(f.substr(start));
            break;
        }
        const WCHAR conv = f[i++];
        char buffer[512];
        switch (conv) {
            case u'd':
            case u'i':
            case u'u':
            case u'x':
            case u'X':
            case u'o': {
                std::string full = directive + length + static_cast<char>(conv);
                // The type given to va_arg must match what the caller passed, or this and later
                // arguments are misread. Values for h and hh arrive promoted to int, so they share
                // the last branch. Unsigned conversions are read through the signed type of the
                // same size.
                if (length == "ll" || length == "j") {
                    std::snprintf(buffer, sizeof buffer, full.c_str(), va_arg(args, long long));
                } else if (length == "l" || length == "z" || length == "t") {
                    std::snprintf(buffer, sizeof buffer, full.c_str(), va_arg(args, long));
                } else {
                    std::snprintf(buffer, sizeof buffer, full.c_str(), va_arg(args, int));
                }
                AppendAscii(out, buffer);
                break;
            }
            case u'f':
            case u'F':
            case u'e':
            case u'E':
            case u'g':
            case u'G': {
                std::string full = directive + static_cast<char>(conv);
                // Only 'L' changes the type read. A float arrives promoted to double, and an 'l'
                // is left out of the directive because it means nothing for these conversions.
                if (length == "L") {
                    std::snprintf(buffer, sizeof buffer,
                                  (directive + "L" + static_cast<char>(conv)).c_str(),
                                  va_arg(args, long double));
                } else {
                    std::snprintf(buffer, sizeof buffer, full.c_str(), va_arg(args, double));
                }
                AppendAscii(out, buffer);
                break;
            }
            case u'p': {
                std::snprintf(buffer, sizeof buffer, "%p", va_arg(args, void*));
                AppendAscii(out, buffer);
                break;
            }
            case u'c':
            case u'C': {
                // A character is promoted to int when passed through the variable arguments, so it
                // is read as int and narrowed to one UTF-16 unit.
                const WCHAR ch = static_cast<WCHAR>(va_arg(args, int));
                AppendPadded(out, std::u16string_view(&ch, 1), width, left);
                break;
            }
            case u's':
            case u'S': {
                std::u16string body;
                // "%hs" and "%S" take narrow text; "%s", "%ls" and "%ws" take UTF-16.
                const bool narrow = (conv == u'S') != (length == "h");
                if (narrow) {
                    const char* s = va_arg(args, const char*);
                    body = win::Utf8ToUtf16(s != nullptr ? s : "(null)");
                } else {
                    const WCHAR* s = va_arg(args, const WCHAR*);
                    body = s != nullptr ? s : u"(null)";
                }
                // The cut is made after conversion and counts UTF-16 units, also for narrow text:
                // "%.3s" turns "abcdef" into "abc". Padding follows, so "%5.3s" puts two spaces
                // before it.
                if (precision >= 0 && static_cast<std::size_t>(precision) < body.size()) {
                    body.resize(static_cast<std::size_t>(precision));
                }
                AppendPadded(out, body, width, left);
                break;
            }
            default:
                // Unknown conversion: keep the text as written.
                out.append(f.substr(start, i - start));
                break;
        }
    }
    // Replaces the former text in one step, after the last argument has been read.
    m_text = std::move(out);
    return GetLength();
}

CDuiString FormatString(const WCHAR* format, ...) {
    CDuiString s;
    va_list args;
    va_start(args, format);
    s.FormatV(format, args);
    va_end(args);
    return s;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    return win::EqualsNoCase(a, b);
}

// Folding works unit by unit, so the copy has the length of the name; the name itself is left
// unchanged.
std::u16string FoldName(std::u16string_view name) {
    std::u16string out(name);
    for (auto& c : out)
        c = win::FoldAscii(c);
    return out;
}

}  // namespace dui
