// INI files kept as their lines, so that a change rewrites only the lines it concerns.
#include "platform/win/ini.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win/codepage.h"
#include "platform/win/constants.h"
#include "platform/win/file_contents.h"
#include "platform/win/file_notices.h"
#include "platform/win/file_set_aside.h"
#include "platform/win/folders.h"
#include "platform/win/last_error.h"
#include "platform/win/no_case.h"
#include "platform/win/path.h"
#include "platform/win/system_error.h"
#include "platform/win/trace.h"

namespace win {

namespace {

// Parses an INI file into lines with their own endings, answers lookups from them, and writes
// changes back with the other lines left as they were. A single read goes through Load, Sections
// and FindKey, while IniValues makes one pass and then answers from a map. A write checks all its
// changes first, then loads the file, applies them through SectionedIni and replaces the file
// once. IniMutex is held from the load to the replacement, so writers in this process cannot lose
// each other's changes. It is not recursive: code that holds it must not call the public
// functions.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// The program's settings files hold a handful of sections; the largest, the cloud session with
// its cache of listed profiles, stays far below this.
constexpr std::size_t kMaxIniFileBytes = 256u << 10;

// One lock serves every file, so two spellings of the same path cannot get past each other.
std::mutex& IniMutex() {
    static std::mutex* mutex = new std::mutex;  // never destroyed: calls may come during exit
    return *mutex;
}

// The ending is kept per line so that a file mixing styles is written back unchanged.
struct Line {
    std::string text;    // without the line end
    std::string ending;  // "\r\n", "\n", "\r" for a last line cut after its CR, or "" for none
};

// The helpers below return views into these lines' text, which are good only until the line is
// changed or moved.
struct IniFile {
    std::string bom;
    std::vector<Line> lines;
    std::string newline = "\r\n";  // for added lines: the file's own style, CR LF for a new file
};

// Spaces and tabs alone are cut; a CR in the middle of a file's line stays part of the text. The
// result points into `s`.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// Loses nothing that Serialize would need. A final line end does not start another line: "a=1\n"
// and "a=1" both give one line, the second with an empty ending, and empty data gives none.
IniFile Parse(std::string_view data) {
    IniFile ini;
    // Left in place, the mark would stand before the '[' of a first line and hide that header.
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
            // The test of `nl` guards a file that starts with '\n', where no character comes
            // before. For "a=1\r\nb=2", nl is 4, the text is the first 3 characters and 5 are
            // removed.
            const bool crlf = nl > 0 && data[nl - 1] == '\r';
            line.text = data.substr(0, crlf ? nl - 1 : nl);
            line.ending = crlf ? "\r\n" : "\n";
            data.remove_prefix(nl + 1);
            // The first complete line sets the style for added lines. A file without any complete
            // line keeps the CR LF default.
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

// Text after the ']' is ignored: " [ Main ] x" gives "Main". "[]" is a header with an empty name,
// which differs from nullopt. A '[' line without ']' is no header, and KeyLine refuses it too, so
// it stays in its section as plain text.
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

// Splits at the first '=', so " a = b=c " gives the key "a" and the value "b=c". An empty value is
// allowed, an empty key is not. A ';' marks a comment at the start of the line only; later in the
// line it belongs to the value.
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

// A range whose end is the line count is still open, and the next header of whatever name closes
// it. With the lines "[A]", "x=1", "[B]", "[a]", the name "A" gives {0, 2} and {3, 4}.
std::vector<Range> Sections(const IniFile& ini, std::string_view name) {
    std::vector<Range> found;
    for (size_t i = 0; i < ini.lines.size(); ++i) {
        const auto header = SectionHeader(ini.lines[i].text);
        if (!header) {
            continue;
        }
        // This comes before the push, as a second section of the same name must close the first
        // before it opens its own range.
        if (!found.empty() && found.back().end == ini.lines.size()) {
            found.back().end = i;
        }
        if (EqualsNoCase(*header, name)) {
            found.push_back({i, ini.lines.size()});
        }
    }
    return found;
}

// The search starts below the header and gives the first match, so of two equal keys in a section
// the upper one counts.
std::optional<size_t> FindKey(const IniFile& ini, const Range& section, std::string_view key) {
    for (size_t i = section.header + 1; i < section.end; ++i) {
        const auto entry = KeyLine(ini.lines[i].text);
        if (entry && EqualsNoCase(entry->key, key)) {
            return i;
        }
    }
    return std::nullopt;
}

// Takes off one matching pair; a lone quote or a mixed pair stays. Values are written as given, so
// one stored with quotes around it is read back without them.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Keeps the first spelling seen and the order of the file.
void AddUnique(std::vector<std::string>& names, std::string_view name) {
    for (const std::string& n : names) {
        if (EqualsNoCase(n, name)) {
            return;
        }
    }
    names.emplace_back(name);
}

// The file's lines; a missing file reads as empty. An oversized one is kept aside (the user is
// told) and reads as missing. nullopt (with the errno) on other errors.
std::optional<IniFile> Load(const std::string& native, bool* exists, int* err) {
    // Both callers hold IniMutex here. `err` is set only when nullopt is returned, while `exists`
    // is set on every path.
    const FileRead read = ReadFileContents(native, kMaxIniFileBytes);
    if (read.errnoValue == EFBIG) {
        Trace("ini: %s is above %zu bytes, not read", native.c_str(), kMaxIniFileBytes);
        (void)KeepFileAside(native);
        *exists = false;
        // Lookups then fall back to their defaults, and a write starts from an empty file.
        return IniFile{};
    }
    *exists = read.ok();
    if (!read.ok() && read.errnoValue != ENOENT) {
        *err = read.errnoValue;
        return std::nullopt;
    }
    return Parse(read.data);
}

// Cuts without an error: "abcdef" into a size of 4 writes "abc" and returns 3. A return of size -
// 1 can therefore mean a cut text.
DWORD CopyString(std::u16string_view text, WCHAR* out, DWORD size) {
    if (out == nullptr || size == 0) {
        return 0;
    }
    const size_t n = std::min<size_t>(text.size(), size - 1);
    text.copy(out, n);
    out[n] = u'\0';
    return static_cast<DWORD>(n);
}

// Writes the names one after another, each with its terminator, and one more terminator at the
// end. "a" and "bc" make 5 characters, need a size of 6 and return 5.
DWORD CopyList(const std::vector<std::string>& names, WCHAR* out, DWORD size) {
    if (out == nullptr || size == 0) {
        return 0;
    }
    // There is no room for two terminators, and size - 2 further down would wrap around, as the
    // type is unsigned.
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
        // An empty list also ends in two terminators. The size is at least 2 here, so the second
        // one fits.
        if (joined.empty()) {
            out[1] = u'\0';
        }
        return static_cast<DWORD>(joined.size());
    }
    // The last two places are kept for the terminators. With "a" and "bc" in a size of 4, "a" and
    // its terminator are copied, two more follow and 2 is returned. The cut may fall inside a
    // name.
    joined.copy(out, size - 2);
    out[size - 2] = u'\0';
    out[size - 1] = u'\0';
    return size - 2;
}

// When the first section of the name lacks the key, later ones of the same name are searched as
// well.
std::optional<std::string> LookUp(const IniFile& ini, std::string_view section,
                                  std::string_view key) {
    for (const Range& range : Sections(ini, section)) {
        if (const auto line = FindKey(ini, range, key)) {
            // KeyLine cannot be empty here, since FindKey returns only lines it accepts. The value
            // is copied so that it outlives the lines.
            return std::string(Unquote(KeyLine(ini.lines[*line].text)->value));
        }
    }
    return std::nullopt;
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

BOOL Fail(DWORD code) {
    SetLastError(code);
    return FALSE;
}

std::string Utf8(const WCHAR* text) {
    return Utf16ToUtf8(std::u16string_view(text));
}

// The spelling under which sections and keys are stored in maps. Storing and looking up must both
// go through it, or names differing in case would miss each other.
std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        c = FoldAscii(c);
    }
    return folded;
}

// The file's lines cut at its section headers, with the sections indexed by name, so that a
// batch of changes costs one pass over the file rather than one per change. A section runs from
// its header to the next header; several sections may share a name.
class SectionedIni {
  public:
    explicit SectionedIni(IniFile ini) : m_bom(std::move(ini.bom)), m_newline(ini.newline) {
        // Chunk 0 takes the lines before the first header. It may stay empty and is not in the
        // index, so its keys cannot be reached by a section name.
        m_chunks.emplace_back();
        for (Line& line : ini.lines) {
            if (const auto header = SectionHeader(line.text)) {
                // The count before the new chunk is added is that chunk's position, so the first
                // header gets 1. The index holds positions, which is why chunks are marked as
                // removed and not erased.
                m_index[FoldedName(*header)].push_back(m_chunks.size());
                m_chunks.emplace_back();
            }
            m_chunks.back().lines.push_back(std::move(line));
        }
    }

    // Moves the lines out, so the object is spent afterwards; the && makes the caller say so with
    // std::move.
    [[nodiscard]] IniFile Join() && {
        IniFile ini;
        ini.bom = std::move(m_bom);
        ini.newline = m_newline;
        for (Chunk& chunk : m_chunks) {
            if (!chunk.removed) {
                std::move(chunk.lines.begin(), chunk.lines.end(), std::back_inserter(ini.lines));
            }
        }
        return ini;
    }

    bool DeleteSection(std::string_view section) {
        const auto found = m_index.find(FoldedName(section));
        if (found == m_index.end()) {
            return false;
        }
        for (const std::size_t chunk : found->second) {
            m_chunks[chunk].removed = true;
        }
        // With the name gone from the index, a later SetKey in the same batch starts a new section
        // at the end and does not write into a removed one.
        m_index.erase(found);
        return true;
    }

    // Removes the key from every section of the name, duplicates included; otherwise a lookup
    // would find the next one and the key would seem to survive.
    bool DeleteKey(std::string_view section, std::string_view key) {
        bool changed = false;
        for (const std::size_t chunk : Chunks(section)) {
            std::vector<Line>& lines = m_chunks[chunk].lines;
            // Runs from the end so that an erase does not shift lines still to be visited, and
            // stops before the header: with 3 lines it visits 2, then 1.
            for (std::size_t i = lines.size(); i-- > 1;) {
                const auto entry = KeyLine(lines[i].text);
                if (entry && EqualsNoCase(entry->key, key)) {
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
                    changed = true;
                }
            }
        }
        return changed;
    }

    // Changes the first match in file order, the same one LookUp finds. Failing that, it adds the
    // key to the first section of the name, or adds a new section at the end of the file.
    void SetKey(std::string_view section, std::string_view key, std::string_view value) {
        const std::vector<std::size_t> chunks = Chunks(section);
        for (const std::size_t chunk : chunks) {
            for (std::size_t i = 1; i < m_chunks[chunk].lines.size(); ++i) {
                Line& line = m_chunks[chunk].lines[i];
                const auto entry = KeyLine(line.text);
                if (entry && EqualsNoCase(entry->key, key)) {
                    // The key keeps the file's spelling and the line its ending, but spaces around
                    // them go: " Key = 1" set to 2 becomes "Key=2". The new text is built in full
                    // before it is assigned, which matters because entry->key points into the old
                    // text.
                    line.text = std::string(entry->key) + "=" + std::string(value);
                    return;
                }
            }
        }
        Line entry{std::string(key) + "=" + std::string(value), m_newline};
        if (chunks.empty()) {
            // Without this, a last line lacking its line end would run into the new header.
            EndLastLine();
            // The position is taken before the chunk is added, as in the constructor.
            m_index[FoldedName(section)].push_back(m_chunks.size());
            Chunk added;
            added.lines.push_back({"[" + std::string(section) + "]", m_newline});
            added.lines.push_back(std::move(entry));
            m_chunks.push_back(std::move(added));
            return;
        }
        // After the section's last non-blank line, so blank lines before the next section stay
        // there.
        std::vector<Line>& lines = m_chunks[chunks.front()].lines;
        // Position 0 is the header, so in a section with nothing but blank lines the key goes
        // right below it. For "[A]", "x=1", "" it ends at 1 and the key is inserted at 2, ahead of
        // the blank line.
        std::size_t at = 0;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (!Trim(lines[i].text).empty()) {
                at = i;
            }
        }
        // The line may be the last of the file and lack its end, which would glue the new entry to
        // it.
        EndLine(lines[at]);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at + 1), std::move(entry));
    }

  private:
    struct Chunk {
        std::vector<Line> lines;  // the header first, except in the chunk before any section
        bool removed = false;
    };

    // Returns a copy, so the caller's list stays valid while m_index changes. Unknown and deleted
    // sections give an empty list.
    [[nodiscard]] std::vector<std::size_t> Chunks(std::string_view section) const {
        const auto found = m_index.find(FoldedName(section));
        return found != m_index.end() ? found->second : std::vector<std::size_t>();
    }

    // Gives a line without a whole line end one, so that lines can follow it.
    void EndLine(Line& line) const {
        // A lone CR is completed to CR LF whatever the file's style, since it is already the first
        // half of one.
        if (line.ending.empty()) {
            line.ending = m_newline;
        } else if (line.ending == "\r") {
            line.ending = "\r\n";
        }
    }

    // Ends the file's last line so that lines can follow it.
    void EndLastLine() {
        // Searches backwards, because the last chunks may be removed and chunk 0 may be empty. A
        // file without lines has nothing to end.
        for (auto chunk = m_chunks.rbegin(); chunk != m_chunks.rend(); ++chunk) {
            if (chunk->removed || chunk->lines.empty()) {
                continue;
            }
            EndLine(chunk->lines.back());
            return;
        }
    }

    std::string m_bom;
    std::string m_newline;
    std::vector<Chunk> m_chunks;
    // Folded section name to positions in m_chunks, in file order; removed chunks are not listed.
    std::unordered_map<std::string, std::vector<std::size_t>> m_index;
};

// A change as the file's writer takes it, after the checks that keep the file's structure.
struct CheckedChange {
    std::string section;
    // Without a key the whole section is deleted; with a key but no value, that key is.
    std::optional<std::string> key;
    std::optional<std::string> value;
};

std::optional<CheckedChange> Checked(const IniChange& change) {
    CheckedChange checked;
    checked.section = Utf16ToUtf8(change.section);
    if (change.key) {
        checked.key = Utf16ToUtf8(*change.key);
    }
    // A value without a key is dropped, so such a change deletes the section.
    if (change.key && change.value) {
        checked.value = Utf16ToUtf8(*change.value);
    }
    const std::string keyName = checked.key.value_or(std::string());
    const std::string_view trimmedKey = Trim(keyName);
    // Each of these would read back as something else. The section "a]b" would become "a", the key
    // "a=b" with the value 1 would become "a" with "b=1", a key starting with ';' would turn into
    // a comment, and a line break would start a line of its own. A value may hold '=' or ']'.
    if (HasLineBreak(checked.section) || checked.section.find(']') != std::string::npos ||
        HasLineBreak(keyName) || keyName.find('=') != std::string::npos ||
        (!trimmedKey.empty() && (trimmedKey.front() == '[' || trimmedKey.front() == ';')) ||
        (checked.key && trimmedKey.empty()) || (checked.value && HasLineBreak(*checked.value))) {
        return std::nullopt;
    }
    return checked;
}

BOOL WriteChanges(const WCHAR* file, const std::vector<IniChange>& changes, FileAccess access) {
    if (file == nullptr) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    try {
        std::vector<CheckedChange> checked;
        checked.reserve(changes.size());
        // One bad change refuses the whole batch before the lock is taken or the file is read, so
        // no part of it is applied.
        for (const IniChange& change : changes) {
            std::optional<CheckedChange> one = Checked(change);
            if (!one) {
                return Fail(ERROR_INVALID_PARAMETER);
            }
            checked.push_back(std::move(*one));
        }

        std::lock_guard lock(IniMutex());
        const std::string native = ToNativePath(std::u16string_view(file));
        bool exists = false;
        int err = 0;
        std::optional<IniFile> loaded = Load(native, &exists, &err);
        if (!loaded) {
            // A file that cannot be read is never replaced: what it holds is not known.
            NoteSaveFailed(native, err);
            return Fail(ErrorFromErrno(err));
        }
        SectionedIni ini(std::move(*loaded));
        bool changed = false;
        // Changes apply in the order given, so a section can be deleted and filled again in one
        // batch.
        for (const CheckedChange& change : checked) {
            if (!change.key) {
                // The call stands on the left of || so that it runs even when an earlier change
                // has already set the flag.
                changed = ini.DeleteSection(change.section) || changed;
            } else if (!change.value) {
                changed = ini.DeleteKey(change.section, *change.key) || changed;
            } else {
                ini.SetKey(change.section, *change.key, *change.value);
                // Setting a key counts as a change even when the value is the same, so the file is
                // written again.
                changed = true;
            }
        }
        // Deleting what is not there succeeds without a write, so it creates no missing file and
        // also succeeds on a read-only one.
        if (!changed) {
            return TRUE;
        }
        if (IsReadOnlyFile(native)) {
            NoteSaveFailed(native, EACCES);
            return Fail(ERROR_ACCESS_DENIED);
        }
        // Join empties `ini`, which must not be used after this.
        err = ReplaceFileContents(native, Serialize(std::move(ini).Join()), access);
        if (err != 0) {
            NoteSaveFailed(native, err);
            // The file itself may be missing before a save, so ENOENT here is reported as a
            // missing path.
            return Fail(err == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(err));
        }
        NoteSaveSucceeded(native);
        return TRUE;
    } catch (const std::exception&) {
        // Any standard exception ends here with this one code, and the lock is released on the way
        // out.
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

}  // namespace

// A null section lists the sections, a null key lists the keys of one, and otherwise one value is
// looked up. A file that is null, missing or unreadable counts as empty and leads to the default.
// The file is read again on each call, so many lookups are cheaper through IniValues.
DWORD GetPrivateProfileStringW(const WCHAR* section, const WCHAR* key, const WCHAR* defaultValue,
                               WCHAR* out, DWORD size, const WCHAR* file) {
    try {
        std::optional<IniFile> ini;
        if (file != nullptr) {
            // The lock covers the load alone; the parsed lines belong to this call.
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
            // Sections that share the name are merged into one list of keys.
            for (const Range& range : Sections(*ini, sectionName)) {
                for (size_t i = range.header + 1; i < range.end; ++i) {
                    if (const auto entry = KeyLine(ini->lines[i].text)) {
                        AddUnique(names, entry->key);
                    }
                }
            }
            return CopyList(names, out, size);
        }
        // A key with an empty value is found and returns 0 characters; the default is for missing
        // keys.
        if (const auto value = LookUp(*ini, sectionName, Utf8(key))) {
            return CopyString(Utf8ToUtf16(*value), out, size);
        }
        std::u16string_view fallback = defaultValue != nullptr ? defaultValue : u"";
        // Trailing spaces are cut from the default, while tabs stay; IniValues::Get does the same,
        // so both give equal answers.
        while (!fallback.empty() && fallback.back() == u' ') {
            fallback.remove_suffix(1);
        }
        return CopyString(fallback, out, size);
    } catch (const std::exception&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        // The output still becomes an empty string when it has room for a terminator.
        return CopyString(u"", out, size);
    }
}

BOOL WritePrivateProfileStringW(const WCHAR* section, const WCHAR* key, const WCHAR* value,
                                const WCHAR* file) {
    if (file == nullptr) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (section == nullptr) {
        // All three null asks to flush a cache; there is none.
        return key == nullptr && value == nullptr ? TRUE : Fail(ERROR_INVALID_PARAMETER);
    }
    // Null pointers become absent members, which ask for a deletion. An empty value is something
    // else: it writes "key=".
    IniChange change;
    change.section = section;
    if (key != nullptr) {
        change.key = key;
    }
    if (value != nullptr) {
        change.value = value;
    }
    return WriteChanges(file, {change}, FileAccess::kKeep);
}

BOOL WritePrivateProfileChanges(const WCHAR* file, const std::vector<IniChange>& changes,
                                FileAccess access) {
    return WriteChanges(file, changes, access);
}

// Takes a snapshot that later writes do not reach. When the file cannot be read the set stays
// empty, and Get answers with its fallbacks.
IniValues IniValues::Read(const WCHAR* file) {
    IniValues values;
    if (file == nullptr) {
        return values;
    }
    try {
        std::optional<IniFile> ini;
        {
            std::lock_guard lock(IniMutex());
            bool exists = false;
            int err = 0;
            ini = Load(ToNativePath(std::u16string_view(file)), &exists, &err);
        }
        if (!ini) {
            return values;
        }
        // Keys before the first header have no section and are skipped, as LookUp does not find
        // them either.
        std::optional<std::string> section;
        for (const Line& line : ini->lines) {
            if (const auto header = SectionHeader(line.text)) {
                section = FoldedName(*header);
            } else if (const auto entry = KeyLine(line.text); entry && section) {
                // The first of several equal keys is the one a lookup finds.
                values.m_values.emplace(*section + '\0' + FoldedName(entry->key),
                                        std::string(Unquote(entry->value)));
            }
        }
    } catch (const std::exception&) {
        // A set read halfway would mix stored values with fallbacks, so it is dropped as a whole.
        values.m_values.clear();
    }
    return values;
}

std::u16string IniValues::Get(std::u16string_view section, std::u16string_view key,
                              std::u16string_view fallback) const {
    // Builds the same key that Read stored. The zero character between the names keeps "ab" with
    // "c" apart from "a" with "bc".
    const auto found =
        m_values.find(FoldedName(Utf16ToUtf8(section)) + '\0' + FoldedName(Utf16ToUtf8(key)));
    if (found != m_values.end()) {
        return Utf8ToUtf16(found->second);
    }
    while (!fallback.empty() && fallback.back() == u' ') {
        fallback.remove_suffix(1);
    }
    return std::u16string(fallback);
}

UINT GetPrivateProfileIntW(const WCHAR* section, const WCHAR* key, INT defaultValue,
                           const WCHAR* file) {
    if (section == nullptr || key == nullptr) {
        return static_cast<UINT>(defaultValue);
    }
    WCHAR buf[64] = {};
    // With an empty default, a missing key and an empty value both give length 0, and both lead to
    // defaultValue.
    const DWORD len = GetPrivateProfileStringW(section, key, u"", buf, 64, file);
    if (len == 0) {
        return static_cast<UINT>(defaultValue);
    }
    const std::u16string_view text(buf, len);
    size_t i = 0;
    bool negative = false;
    // The length is not 0 here, so the first character exists.
    if (text[i] == u'-' || text[i] == u'+') {
        negative = text[i] == u'-';
        ++i;
    }
    long long number = 0;
    // Stops at the first character that is no digit: "12abc" gives 12, and "abc" gives 0 and not
    // the default.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Capping at 4294967295 in each round keeps the next multiplication by 10 well inside long
        // long, however many digits follow.
        number = std::min<long long>(number * 10 + (text[i] - u'0'),
                                     std::numeric_limits<std::uint32_t>::max());
    }
    // A negative number wraps around in the unsigned result: "-1" gives 4294967295, which a caller
    // turns back into -1 by casting to INT.
    return static_cast<UINT>(negative ? -number : number);
}

}  // namespace win
