// INI files kept as their lines, so that a change rewrites only the lines it concerns.
#include "platform/win/ini.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/codepage.h"
#include "platform/win/constants.h"
#include "platform/win/file_contents.h"
#include "platform/win/last_error.h"
#include "platform/win/no_case.h"
#include "platform/win/path.h"
#include "platform/win/system_error.h"

namespace win {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::mutex& IniMutex() {
    static std::mutex* mutex = new std::mutex;  // never destroyed: calls may come during exit
    return *mutex;
}

struct Line {
    std::string text;    // without the line end
    std::string ending;  // "\r\n", "\n" or "" for a last line without one
};

struct IniFile {
    std::string bom;
    std::vector<Line> lines;
    std::string newline = "\r\n";  // for added lines: the file's own style, CR LF for a new file
};

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

IniFile Parse(std::string_view data) {
    IniFile ini;
    if (data.substr(0, kBom.size()) == kBom) {
        ini.bom = kBom;
        data.remove_prefix(kBom.size());
    }
    bool styleKnown = false;
    while (!data.empty()) {
        const auto nl = data.find('\n');
        Line line;
        if (nl == std::string_view::npos) {
            line.text = data;
            data = {};
            // A file cut after the CR of a CR LF: the CR is the start of the line end, as it is
            // once the line end is completed, not part of the last value.
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.pop_back();
                line.ending = "\r";
            }
        } else {
            const bool crlf = nl > 0 && data[nl - 1] == '\r';
            line.text = data.substr(0, crlf ? nl - 1 : nl);
            line.ending = crlf ? "\r\n" : "\n";
            data.remove_prefix(nl + 1);
            if (!styleKnown) {
                ini.newline = line.ending;
                styleKnown = true;
            }
        }
        ini.lines.push_back(std::move(line));
    }
    return ini;
}

std::string Serialize(const IniFile& ini) {
    std::string out = ini.bom;
    for (const Line& line : ini.lines) {
        out += line.text;
        out += line.ending;
    }
    return out;
}

std::optional<std::string_view> SectionHeader(std::string_view line) {
    const std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[') {
        return std::nullopt;
    }
    const auto close = t.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return Trim(t.substr(1, close - 1));
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

std::optional<Entry> KeyLine(std::string_view line) {
    const std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[') {
        return std::nullopt;
    }
    const auto eq = t.find('=');
    if (eq == std::string_view::npos || Trim(t.substr(0, eq)).empty()) {
        return std::nullopt;
    }
    return Entry{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

// Lines [header, end) of every section with the name, in file order.
struct Range {
    size_t header;
    size_t end;
};

std::vector<Range> Sections(const IniFile& ini, std::string_view name) {
    std::vector<Range> found;
    for (size_t i = 0; i < ini.lines.size(); ++i) {
        const auto header = SectionHeader(ini.lines[i].text);
        if (!header) {
            continue;
        }
        if (!found.empty() && found.back().end == ini.lines.size()) {
            found.back().end = i;
        }
        if (EqualsNoCase(*header, name)) {
            found.push_back({i, ini.lines.size()});
        }
    }
    return found;
}

std::optional<size_t> FindKey(const IniFile& ini, const Range& section, std::string_view key) {
    for (size_t i = section.header + 1; i < section.end; ++i) {
        const auto entry = KeyLine(ini.lines[i].text);
        if (entry && EqualsNoCase(entry->key, key)) {
            return i;
        }
    }
    return std::nullopt;
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

void AddUnique(std::vector<std::string>& names, std::string_view name) {
    for (const std::string& n : names) {
        if (EqualsNoCase(n, name)) {
            return;
        }
    }
    names.emplace_back(name);
}

// The file's lines; a missing file reads as empty. nullopt (with the errno) on other errors.
std::optional<IniFile> Load(const std::string& native, bool* exists, int* err) {
    const FileRead read = ReadFileContents(native);
    *exists = read.ok();
    if (!read.ok() && read.errnoValue != ENOENT) {
        *err = read.errnoValue;
        return std::nullopt;
    }
    return Parse(read.data);
}

DWORD CopyString(std::u16string_view text, WCHAR* out, DWORD size) {
    if (out == nullptr || size == 0) {
        return 0;
    }
    const size_t n = std::min<size_t>(text.size(), size - 1);
    text.copy(out, n);
    out[n] = u'\0';
    return static_cast<DWORD>(n);
}

DWORD CopyList(const std::vector<std::string>& names, WCHAR* out, DWORD size) {
    if (out == nullptr || size == 0) {
        return 0;
    }
    if (size == 1) {
        out[0] = u'\0';
        return 0;
    }
    std::u16string joined;
    for (const std::string& name : names) {
        joined += Utf8ToUtf16(name);
        joined += u'\0';
    }
    if (joined.size() + 1 <= size) {
        joined.copy(out, joined.size());
        out[joined.size()] = u'\0';
        if (joined.empty()) {
            out[1] = u'\0';
        }
        return static_cast<DWORD>(joined.size());
    }
    joined.copy(out, size - 2);
    out[size - 2] = u'\0';
    out[size - 1] = u'\0';
    return size - 2;
}

std::optional<std::string> LookUp(const IniFile& ini, std::string_view section,
                                  std::string_view key) {
    for (const Range& range : Sections(ini, section)) {
        if (const auto line = FindKey(ini, range, key)) {
            return std::string(Unquote(KeyLine(ini.lines[*line].text)->value));
        }
    }
    return std::nullopt;
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

BOOL FailIni(DWORD code) {
    SetLastError(code);
    return FALSE;
}

std::string Utf8(const WCHAR* text) {
    return Utf16ToUtf8(std::u16string_view(text));
}

// Gives a line without a whole line end one, so that lines can follow it.
void EndLine(const IniFile& ini, Line& line) {
    if (line.ending.empty()) {
        line.ending = ini.newline;
    } else if (line.ending == "\r") {
        line.ending = "\r\n";
    }
}

void EndLastLine(IniFile& ini) {
    if (!ini.lines.empty()) {
        EndLine(ini, ini.lines.back());
    }
}

bool DeleteSection(IniFile& ini, std::string_view section) {
    const std::vector<Range> ranges = Sections(ini, section);
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
        ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(it->header),
                        ini.lines.begin() + static_cast<std::ptrdiff_t>(it->end));
    }
    return !ranges.empty();
}

bool DeleteKey(IniFile& ini, std::string_view section, std::string_view key) {
    bool changed = false;
    const std::vector<Range> ranges = Sections(ini, section);
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
        for (size_t i = it->end; i-- > it->header + 1;) {
            const auto entry = KeyLine(ini.lines[i].text);
            if (entry && EqualsNoCase(entry->key, key)) {
                ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
        }
    }
    return changed;
}

void SetKey(IniFile& ini, std::string_view section, std::string_view key, std::string_view value) {
    const std::vector<Range> ranges = Sections(ini, section);
    for (const Range& range : ranges) {
        if (const auto line = FindKey(ini, range, key)) {
            Line& target = ini.lines[*line];
            target.text = std::string(KeyLine(target.text)->key) + "=" + std::string(value);
            return;
        }
    }
    Line entry{std::string(key) + "=" + std::string(value), ini.newline};
    if (ranges.empty()) {
        EndLastLine(ini);
        ini.lines.push_back({"[" + std::string(section) + "]", ini.newline});
        ini.lines.push_back(std::move(entry));
        return;
    }
    // After the section's last non-blank line, so blank lines before the next section stay there.
    size_t at = ranges.front().header;
    for (size_t i = ranges.front().header + 1; i < ranges.front().end; ++i) {
        if (!Trim(ini.lines[i].text).empty()) {
            at = i;
        }
    }
    EndLine(ini, ini.lines[at]);
    ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(at + 1), std::move(entry));
}

}  // namespace

DWORD GetPrivateProfileStringW(const WCHAR* section, const WCHAR* key, const WCHAR* defaultValue,
                               WCHAR* out, DWORD size, const WCHAR* file) {
    try {
        std::optional<IniFile> ini;
        if (file != nullptr) {
            std::lock_guard lock(IniMutex());
            bool exists = false;
            int err = 0;
            ini = Load(ToNativePath(std::u16string_view(file)), &exists, &err);
        }
        if (!ini) {
            ini = IniFile{};
        }
        if (section == nullptr) {
            std::vector<std::string> names;
            for (const Line& line : ini->lines) {
                if (const auto header = SectionHeader(line.text)) {
                    AddUnique(names, *header);
                }
            }
            return CopyList(names, out, size);
        }
        const std::string sectionName = Utf8(section);
        if (key == nullptr) {
            std::vector<std::string> names;
            for (const Range& range : Sections(*ini, sectionName)) {
                for (size_t i = range.header + 1; i < range.end; ++i) {
                    if (const auto entry = KeyLine(ini->lines[i].text)) {
                        AddUnique(names, entry->key);
                    }
                }
            }
            return CopyList(names, out, size);
        }
        if (const auto value = LookUp(*ini, sectionName, Utf8(key))) {
            return CopyString(Utf8ToUtf16(*value), out, size);
        }
        std::u16string_view fallback = defaultValue != nullptr ? defaultValue : u"";
        while (!fallback.empty() && fallback.back() == u' ') {
            fallback.remove_suffix(1);
        }
        return CopyString(fallback, out, size);
    } catch (const std::exception&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return CopyString(u"", out, size);
    }
}

BOOL WritePrivateProfileStringW(const WCHAR* section, const WCHAR* key, const WCHAR* value,
                                const WCHAR* file) {
    if (file == nullptr) {
        return FailIni(ERROR_INVALID_PARAMETER);
    }
    if (section == nullptr) {
        // All three null asks to flush a cache; there is none.
        return key == nullptr && value == nullptr ? TRUE : FailIni(ERROR_INVALID_PARAMETER);
    }
    try {
        const std::string sectionName = Utf8(section);
        const std::string keyName = key != nullptr ? Utf8(key) : std::string();
        const std::string text = value != nullptr ? Utf8(value) : std::string();
        const std::string_view trimmedKey = Trim(keyName);
        if (HasLineBreak(sectionName) || sectionName.find(']') != std::string::npos ||
            HasLineBreak(keyName) || keyName.find('=') != std::string::npos ||
            (!trimmedKey.empty() && (trimmedKey.front() == '[' || trimmedKey.front() == ';')) ||
            (key != nullptr && trimmedKey.empty()) || HasLineBreak(text)) {
            return FailIni(ERROR_INVALID_PARAMETER);
        }

        std::lock_guard lock(IniMutex());
        const std::string native = ToNativePath(std::u16string_view(file));
        bool exists = false;
        int err = 0;
        std::optional<IniFile> ini = Load(native, &exists, &err);
        if (!ini) {
            return FailIni(ErrorFromErrno(err));
        }
        bool changed = true;
        if (key == nullptr) {
            changed = DeleteSection(*ini, sectionName);
        } else if (value == nullptr) {
            changed = DeleteKey(*ini, sectionName, keyName);
        } else {
            SetKey(*ini, sectionName, keyName, text);
        }
        if (!changed) {
            return TRUE;
        }
        err = ReplaceFileContents(native, Serialize(*ini));
        if (err != 0) {
            return FailIni(err == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(err));
        }
        return TRUE;
    } catch (const std::exception&) {
        return FailIni(ERROR_NOT_ENOUGH_MEMORY);
    }
}

UINT GetPrivateProfileIntW(const WCHAR* section, const WCHAR* key, INT defaultValue,
                           const WCHAR* file) {
    if (section == nullptr || key == nullptr) {
        return static_cast<UINT>(defaultValue);
    }
    WCHAR buf[64] = {};
    const DWORD len = GetPrivateProfileStringW(section, key, u"", buf, 64, file);
    if (len == 0) {
        return static_cast<UINT>(defaultValue);
    }
    const std::u16string_view text(buf, len);
    size_t i = 0;
    bool negative = false;
    if (text[i] == u'-' || text[i] == u'+') {
        negative = text[i] == u'-';
        ++i;
    }
    long long number = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        number = std::min<long long>(number * 10 + (text[i] - u'0'),
                                     std::numeric_limits<std::uint32_t>::max());
    }
    return static_cast<UINT>(negative ? -number : number);
}

}  // namespace win
