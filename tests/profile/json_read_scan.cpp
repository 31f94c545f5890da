// The lexical scan for throwing JSON reads: a pass that empties comments and literals, then one
// walk over the code that tracks braces, JSON declarations and subscripts.
#include "json_read_scan.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace test_support {
namespace {

// Lists by line the jsoncpp calls in C++ text that would throw on a value of the wrong type,
// without parsing the language. FindThrowingJsonReads strips the text with CodeOnly and gives it
// to a Scanner, whose Run picks a handler by the character it stands on. Word and Declaration keep
// a stack of JSON names with their brace depth and freshness; Subscript and MemberCall look names
// up there and record faults. A declaration therefore has to be walked before its uses.
// JsonMemberNames works apart from this: a caller runs it on headers first and passes the names
// in.
constexpr std::array<std::string_view, 11> kConversions = {
    "asInt",  "asUInt",   "asInt64",   "asUInt64", "asLargestInt", "asLargestUInt",
    "asBool", "asString", "asCString", "asDouble", "asFloat"};
// Queries that throw on anything but an object (get only in its form with a key).
constexpr std::array<std::string_view, 3> kObjectQueries = {"isMember", "getMemberNames",
                                                            "removeMember"};
// Changes that throw on a value of another type.
constexpr std::array<std::string_view, 3> kReshapes = {"append", "clear", "resize"};
// The builders count as JSON values so that settings written to a local one, as in `builder["x"] =
// 1`, pass as writes to a fresh value instead of being reported as keyed subscripts.
constexpr std::array<std::string_view, 3> kJsonTypes = {"Value", "CharReaderBuilder",
                                                        "StreamWriterBuilder"};
// Initialisers that make a value of a known type.
constexpr std::array<std::string_view, 4> kEmptyInitialisers = {
    "", "Json::objectValue", "Json::arrayValue", "Json::nullValue"};
// Compared as exact text after trimming the ends, so a spelling with inner spaces, such as
// `Json::Value( )`, does not count as fresh.
constexpr std::array<std::string_view, 4> kEmptyAssigned = {
    "Json::Value()", "Json::Value(Json::objectValue)", "Json::Value(Json::arrayValue)", "{}"};
// Words before `[` that open a lambda or an array expression, not a subscript.
constexpr std::array<std::string_view, 5> kKeywords = {"return", "operator", "delete", "new",
                                                       "co_return"};

template <std::size_t N>
bool OneOf(std::string_view word, const std::array<std::string_view, N>& words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0)
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0)
        text.remove_suffix(1);
    return text;
}

// The first non-space position at or after `at` (the end when there is none).
std::size_t SkipSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0)
        ++at;
    return at;
}

// The last non-space position before `at`, npos when there is none.
std::size_t SpaceBefore(std::string_view text, std::size_t at) {
    while (at > 0) {
        --at;
        if (std::isspace(static_cast<unsigned char>(text[at])) == 0)
            return at;
    }
    return std::string_view::npos;
}

// Gives an empty view when no word character stands at `at`, which callers use as the test for "no
// name here". `at` may equal the size but not exceed it, or substr throws.
std::string_view WordAt(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && IsWordChar(text[end]))
        ++end;
    return text.substr(at, end - at);
}

// Just past the bracket that closes the one at `open`, npos when it is never closed.
std::size_t PastClosing(std::string_view text, std::size_t open) {
    const char opening = text[open];
    const char closing = opening == '(' ? ')' : opening == '[' ? ']' : '}';
    // Counts one kind of bracket only. From the first `[` in `[a[0]]` the depth goes 1, 2, 1, 0,
    // and the result is just past the last `]`. Brackets inside literals would upset the count, so
    // the text must have been through CodeOnly.
    int depth = 0;
    for (std::size_t at = open; at < text.size(); ++at) {
        if (text[at] == opening) {
            ++depth;
        } else if (text[at] == closing && --depth == 0) {
            return at + 1;
        }
    }
    return std::string_view::npos;
}

// Whether the quote at `at` ends a number's digit separator (1'000) rather than opening a
// character literal.
bool IsDigitSeparator(std::string_view text, std::size_t at) {
    // Goes back to the start of the whole token, passing earlier separators, and looks at its
    // first character: the second quote in 1'000'000 leads back to `1`, while the quote in u'a'
    // leads back to `u` and opens a literal.
    std::size_t start = at;
    while (start > 0 &&
           (IsWordChar(text[start - 1]) || text[start - 1] == '\'' || text[start - 1] == '.'))
        --start;
    return start < at && std::isdigit(static_cast<unsigned char>(text[start])) != 0;
}

// Whether the quote at `at` opens a raw string: R, u8R, uR, UR or LR before it.
bool IsRawStringPrefix(std::string_view text, std::size_t at) {
    if (at == 0 || text[at - 1] != 'R')
        return false;
    // The whole word before the quote is compared, because an identifier that merely ends in R
    // does not start a raw string.
    std::size_t start = at - 1;
    while (start > 0 && IsWordChar(text[start - 1]))
        --start;
    const std::string_view prefix = text.substr(start, at - start);
    return prefix == "R" || prefix == "u8R" || prefix == "uR" || prefix == "UR" || prefix == "LR";
}

// One name on the scanner's stack. `depth` is the brace depth of the block it lives in; the entry
// goes when the walk drops below that depth.
struct Declared {
    std::string name;
    int depth = 0;
    bool fresh = false;  // made here, empty or as an empty object or array, and not replaced
};

// Holds a view of the text and a reference to the member set, so both must outlive it. Run is
// meant for one call per object, as it moves the faults out and leaves depth and names where the
// walk ended.
class Scanner {
  public:
    Scanner(std::string_view code, const std::set<std::string>& members)
        : m_code(code),
          m_members(members),
          m_usesJson(code.find("Json") != std::string_view::npos) {
        // Offsets at which lines begin, in ascending order as the binary search in Fault needs:
        // "ab\ncd" gives 0 and 3.
        m_lineStarts.push_back(0);
        for (std::size_t at = 0; at < code.size(); ++at) {
            if (code[at] == '\n')
                m_lineStarts.push_back(at + 1);
        }
    }

    std::vector<JsonReadFault> Run() {
        for (std::size_t at = 0; at < m_code.size();) {
            const char c = m_code[at];
            if (c == '{') {
                ++m_depth;
            } else if (c == '}') {
                --m_depth;
                // The depth is lowered first, so names of the block just closed now lie above it.
                // A parameter recorded at depth 1 goes when its function's brace brings the depth
                // back to 0.
                std::erase_if(m_declared, [&](const Declared& d) { return d.depth > m_depth; });
            } else if (c == '[') {
                Subscript(at);
            } else if (c == '.' || (c == '>' && at > 0 && m_code[at - 1] == '-')) {
                MemberCall(at);
            } else if (IsWordChar(c) && (at == 0 || !IsWordChar(m_code[at - 1]))) {
                // Word returns a position past what it consumed, so the step at the end of the
                // loop is skipped. Stepping once more could jump over the `[` or `.` right after a
                // name.
                at = Word(at);
                continue;
            }
            ++at;
        }
        return std::move(m_faults);
    }

  private:
    // Searches from the newest entry back, so an inner declaration hides an outer one of the same
    // name. The pointer is good only until m_declared changes.
    const Declared* Find(std::string_view name) const {
        for (auto it = m_declared.rbegin(); it != m_declared.rend(); ++it) {
            if (it->name == name)
                return &*it;
        }
        return nullptr;
    }

    bool IsJsonName(std::string_view name) const {
        return Find(name) != nullptr || m_members.count(std::string(name)) != 0;
    }

    // Names from m_members have no entry on the stack and so are never fresh: a write through a
    // subscript of a class member is reported.
    bool IsFresh(std::string_view name) const {
        const Declared* declared = Find(name);
        return declared != nullptr && declared->fresh;
    }

    void Fault(std::size_t at, std::string what) {
        // upper_bound finds the first line start after `at`, and its index is the line number
        // counted from 1. With starts 0 and 3, offsets 3 and 4 both give 2.
        const auto line = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), at);
        m_faults.push_back({static_cast<int>(line - m_lineStarts.begin()), std::move(what)});
    }

    // The word starting at `at`: a JSON declaration, an assignment that replaces a fresh value,
    // or nothing of interest. Returns where the walk goes on.
    std::size_t Word(std::size_t at) {
        const std::string_view word = WordAt(m_code, at);
        if (word == "Json" && m_code.substr(at + word.size(), 2) == "::")
            return Declaration(at + word.size() + 2);
        const std::size_t next = SkipSpace(m_code, at + word.size());
        const std::size_t before = SpaceBefore(m_code, at);
        const bool member =
            before != std::string_view::npos &&
            (m_code[before] == '.' || m_code[before] == '>' || m_code[before] == ':');
        // The second test keeps `==` from counting as an assignment. The newest entry of that name
        // loses its freshness whatever is assigned, even an empty value, and nothing gives it
        // back.
        if (!member && next + 1 < m_code.size() && m_code[next] == '=' && m_code[next + 1] != '=') {
            for (auto it = m_declared.rbegin(); it != m_declared.rend(); ++it) {
                if (it->name == word) {
                    it->fresh = false;
                    break;
                }
            }
        }
        return at + word.size();
    }

    // `at` is just past "Json::". Records a declared JSON value and how it was made.
    std::size_t Declaration(std::size_t at) {
        const std::string_view type = WordAt(m_code, at);
        std::size_t pos = at + type.size();
        // Other names, such as `Json::objectValue`, and nested ones, such as `Json::Value::Int`,
        // declare nothing here, so the walk resumes right after the word.
        if (!OneOf(type, kJsonTypes) || m_code.substr(pos, 2) == "::")
            return pos;
        pos = SkipSpace(m_code, pos);
        // Allows for `Json::Value const& v`; 5 is the length of "const".
        if (WordAt(m_code, pos) == "const")
            pos = SkipSpace(m_code, pos + 5);
        // A reference or pointer names a value made elsewhere, whose type is unknown, so it can
        // never be fresh.
        bool indirect = false;
        while (pos < m_code.size() && (m_code[pos] == '&' || m_code[pos] == '*')) {
            indirect = true;
            pos = SkipSpace(m_code, pos + 1);
        }
        const std::string_view name = WordAt(m_code, pos);
        // Without a name this is a temporary, as in `Json::Value()`, or a template argument, as in
        // `std::vector<Json::Value>`.
        if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front())) != 0)
            return pos;
        const std::size_t next = SkipSpace(m_code, pos + name.size());
        const char follower = next < m_code.size() ? m_code[next] : ';';
        Declared declared{std::string(name), m_depth, false};
        if (follower == ',' || follower == ')' || follower == ':') {
            // A parameter or a range-for element: it lives in the block that follows.
            declared.depth = m_depth + 1;
        } else if (follower == ';') {
            // A default-made value is null, which jsoncpp turns into an object or an array on the
            // first write through a subscript.
            declared.fresh = !indirect;
        } else if (follower == '(' || follower == '{') {
            // A function such as `Json::Value Load()` is recorded here too, but in `Load()["a"]`
            // the subscript follows a `)`, so its name is not looked up.
            const std::size_t past = PastClosing(m_code, next);
            if (past != std::string_view::npos) {
                // Leaves out both brackets: for `(ab)` with `next` at 0, `past` is 4 and the inner
                // text is the 2 characters from 1.
                const std::string_view inner = Trim(m_code.substr(next + 1, past - next - 2));
                declared.fresh = !indirect && OneOf(inner, kEmptyInitialisers);
            }
        } else if (follower == '=') {
            // Literals are already empty, so a `;` inside a string cannot end the initialiser
            // early. Run still walks the initialiser afterwards and reports reads in it.
            const std::size_t end = m_code.find(';', next);
            if (end != std::string_view::npos) {
                const std::string_view value = Trim(m_code.substr(next + 1, end - next - 1));
                declared.fresh = !indirect && OneOf(value, kEmptyAssigned);
            }
        }
        // The name is recorded whether fresh or not, since an unfresh one still marks its
        // subscripts as JSON reads.
        m_declared.push_back(std::move(declared));
        return pos + name.size();
    }

    // Works out what stands before the bracket, then what is inside, then what follows. `base`
    // stays empty after a `]` or `)`, so in `doc["a"][0]["b"]` the two keyed subscripts are
    // reported and `[0]` is not.
    void Subscript(std::size_t open) {
        const std::size_t last = SpaceBefore(m_code, open);
        if (last == std::string_view::npos)
            return;
        std::string_view base;
        if (IsWordChar(m_code[last])) {
            std::size_t start = last;
            while (start > 0 && IsWordChar(m_code[start - 1]))
                --start;
            base = m_code.substr(start, last + 1 - start);
            if (OneOf(base, kKeywords) || std::isdigit(static_cast<unsigned char>(base[0])) != 0)
                return;
            // A member of another object is not the local of that name.
            const std::size_t before = SpaceBefore(m_code, start);
            if (before != std::string_view::npos &&
                (m_code[before] == '.' || m_code[before] == '>' || m_code[before] == ':'))
                base = {};
        } else if (m_code[last] != ']' && m_code[last] != ')') {
            return;  // a lambda's captures or an attribute
        }
        const std::size_t past = PastClosing(m_code, open);
        if (past == std::string_view::npos)
            return;
        const std::string_view index = Trim(m_code.substr(open + 1, past - open - 2));
        // CodeOnly empties a literal but keeps its quotes and prefix, so a key still shows as `""`
        // or `u8""`.
        const bool quoted =
            index.find('"') == 0 || index.find("u\"") == 0 || index.find("u8\"") == 0;
        // A quoted key needs only a file that names JSON; any other index needs a base known to
        // hold JSON, or every vector access would be reported.
        if (quoted ? !m_usesJson : base.empty() || !IsJsonName(base))
            return;
        const std::size_t next = SkipSpace(m_code, past);
        // Only a plain `=` right after the bracket is a write. In `e["a"]["b"] = 1` the first
        // subscript is followed by `[`, so it is reported even when `e` is fresh.
        const bool assigned =
            next + 1 < m_code.size() && m_code[next] == '=' && m_code[next + 1] != '=';
        if (assigned && !base.empty() && IsFresh(base))
            return;
        Fault(open, quoted ? "subscript with a key" : "subscript of " + std::string(base));
    }

    // `at` is the `.` or the `>` of `->` before a member function's name.
    void MemberCall(std::size_t at) {
        const std::size_t start = SkipSpace(m_code, at + 1);
        const std::string_view name = WordAt(m_code, start);
        const std::size_t paren = SkipSpace(m_code, start + name.size());
        if (name.empty() || paren >= m_code.size() || m_code[paren] != '(')
            return;
        // These names are reported whatever the object is, so a read through a pointer or a call
        // result is caught without knowing its declaration.
        if (OneOf(name, kConversions) || OneOf(name, kObjectQueries)) {
            Fault(at, std::string(name));
            return;
        }
        // The quote tells a keyed get from the argument-free `get()` of a smart pointer.
        if (name == "get" && SkipSpace(m_code, paren + 1) < m_code.size() &&
            m_code[SkipSpace(m_code, paren + 1)] == '"') {
            Fault(at, "get with a key");
            return;
        }
        // Standard containers share these names, so the object must be a plain name known to hold
        // JSON; calls through `->` or on a call result are passed over.
        if (!OneOf(name, kReshapes) || m_code[at] != '.')
            return;
        const std::size_t last = SpaceBefore(m_code, at);
        if (last == std::string_view::npos || !IsWordChar(m_code[last]))
            return;
        std::size_t first = last;
        while (first > 0 && IsWordChar(m_code[first - 1]))
            --first;
        const std::string_view base = m_code.substr(first, last + 1 - first);
        if (IsJsonName(base) && !IsFresh(base))
            Fault(at, std::string(name) + " on " + std::string(base));
    }

    std::string_view m_code;
    const std::set<std::string>& m_members;
    // Keyed subscripts of a file that never names JSON are of other maps.
    bool m_usesJson = false;
    std::vector<std::size_t> m_lineStarts;
    std::vector<Declared> m_declared;
    std::vector<JsonReadFault> m_faults;
    int m_depth = 0;
};

}  // namespace

// The order of the branches matters: comments are tested before quotes, and raw strings before
// ordinary ones, since a raw string may hold quotes and backslashes that mean nothing.
std::string CodeOnly(std::string_view source) {
    std::string code;
    code.reserve(source.size());
    std::size_t at = 0;
    // Copies just the newlines of a dropped stretch, so offsets in the result still map to the
    // source's line numbers.
    auto keepLineBreaks = [&](std::size_t from, std::size_t to) {
        code.append(
            static_cast<std::size_t>(std::count(source.begin() + static_cast<long>(from),
                                                source.begin() + static_cast<long>(to), '\n')),
            '\n');
    };
    while (at < source.size()) {
        const char c = source[at];
        if (source.substr(at, 2) == "//") {
            // Stops on the newline rather than past it, so the next round copies it. With no
            // newline left, find gives npos and min turns that into the end.
            at = std::min(source.find('\n', at), source.size());
        } else if (source.substr(at, 2) == "/*") {
            const std::size_t end = std::min(source.find("*/", at + 2), source.size());
            keepLineBreaks(at, end);
            at = std::min(end + 2, source.size());
        } else if (c == '"' && IsRawStringPrefix(source, at)) {
            // A raw string: R"delimiter( ... )delimiter"
            const std::size_t paren = source.find('(', at);
            // Only the bracket, the same delimiter and a quote together end the literal: for
            // R"x(a)x" the closing text is `)x"`.
            const std::string close =
                ")" + std::string(source.substr(at + 1, paren - at - 1)) + "\"";
            const std::size_t end = std::min(source.find(close, paren), source.size());
            code += "\"\"";
            keepLineBreaks(at, end);
            at = std::min(end + close.size(), source.size());
        } else if (c == '"' || (c == '\'' && !IsDigitSeparator(source, at))) {
            std::size_t end = at + 1;
            // A backslash takes the next character with it, so an escaped quote does not close the
            // literal. That step may pass the end of the text, which the min below brings back.
            while (end < source.size() && source[end] != c && source[end] != '\n')
                end += source[end] == '\\' ? 2 : 1;
            code += c;
            code += c;
            at = std::min(end + 1, source.size());
        } else {
            code += c;
            ++at;
        }
    }
    return code;
}

// Takes names that start with `m_` and are followed by `;` or `{`. The prefix keeps out a field
// called `list`, which would otherwise mark unrelated locals of that name as JSON.
std::set<std::string> JsonMemberNames(std::string_view header) {
    const std::string code = CodeOnly(header);
    std::set<std::string> names;
    constexpr std::string_view kValue = "Json::Value";
    for (std::size_t at = code.find(kValue); at != std::string::npos;
         at = code.find(kValue, at + kValue.size())) {
        const std::size_t pos = SkipSpace(code, at + kValue.size());
        if (pos == at + kValue.size())
            continue;  // a reference, a pointer, a template argument or a nested name
        const std::string_view name = WordAt(code, pos);
        const std::size_t next = SkipSpace(code, pos + name.size());
        if (name.starts_with("m_") && next < code.size() &&
            (code[next] == ';' || code[next] == '{'))
            names.insert(std::string(name));
    }
    return names;
}

std::vector<JsonReadFault> FindThrowingJsonReads(std::string_view source,
                                                 const std::set<std::string>& members) {
    // The stripped text needs a name of its own because Scanner keeps a view of it; the returned
    // faults own their strings.
    const std::string code = CodeOnly(source);
    return Scanner(code, members).Run();
}

}  // namespace test_support
