// JSON files read whole and replaced whole through a temporary file, so no save destroys one.
#include "profile/json_file.h"

#include <json/reader.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/win/clock.h"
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
#include "profile/data_files.h"
#include "profile/file_set_aside.h"
#include "profile/json_read_cache.h"
#include "profile/json_styled_text.h"

namespace profile {

namespace {

// Reads, parses and replaces whole JSON files. A read passes the size cap and the cut at the first
// zero byte, then takes the document from the read cache if the text is unchanged, or else parses
// it and caches it. A write builds the complete text first, examines the file it is about to
// replace by reading it the same way, and only then replaces it. Content that cannot be understood
// is moved aside before anything takes its place. CJsonFile holds no state; what calls share is
// the cache, the last error and the save notices.
std::string NativePath(std::u16string_view path) {
    return win::ToNativePath(path);
}

enum class FileReadState { Read, Missing, Unreadable, TooLarge };

// Ignores case, so "A.JSON" gets the same cap as "a.json".
bool EndsWith(std::u16string_view text, std::u16string_view end) {
    return text.size() >= end.size() &&
           win::EqualsNoCase(text.substr(text.size() - end.size()), end);
}

// The file's bytes up to its first zero byte.
FileReadState ReadUpToZero(std::u16string_view path, std::string& bytes) {
    bytes.clear();
    const std::string native = NativePath(path);
    // A pipe or a device would block the open or never end: only regular files are read.
    struct stat st {};
    // A failed stat falls through on purpose: the read below then reports the errno that tells a
    // missing file from an unreadable one.
    if (::stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        return FileReadState::Unreadable;
    }
    win::FileRead read = win::ReadFileContents(native, JsonFileCap(path));
    if (!read.ok()) {
        if (read.errnoValue == EFBIG) {
            return FileReadState::TooLarge;
        }
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist
        // either.
        return read.errnoValue == ENOENT || read.errnoValue == ENOTDIR ? FileReadState::Missing
                                                                       : FileReadState::Unreadable;
    }
    bytes = std::move(read.data);
    // Text such as "{}" followed by zero bytes still parses as "{}"; a file that starts with a
    // zero byte ends up as empty text.
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos) {
        bytes.resize(zero);
    }
    return FileReadState::Read;
}

}  // namespace

std::size_t JsonFileCap(std::u16string_view path) {
    if (EndsWith(path, kProfileExtension)) {
        return kMaxProfileFileBytes;
    }
    if (EndsWith(path, kLightListExtension)) {
        return kMaxListFileBytes;
    }
    if (EndsWith(path, kMacroExtension)) {
        return kMaxMacroFileBytes;
    }
    if (EndsWith(path, kLightExtension)) {
        return kMaxLightFileBytes;
    }
    return kMaxJsonFileBytes;
}

// The outcome of the move is ignored because the read reports TooLarge either way.
void CJsonFile::KeepOversizedFileAside(std::u16string_view path) const {
    const std::string native = NativePath(path);
    win::Trace("ReadJson %s: above %zu bytes, not read", native.c_str(), JsonFileCap(path));
    (void)KeepFileAside(path, GetTimeStampText());
}

bool CJsonFile::KeepDamagedTargetAside(std::u16string_view path) const {
    Json::Value existing;
    const JsonReadResult result = ReadJson(path, existing);
    // Missing, Empty and Parsed leave nothing unreadable to preserve, and ReadJson has already
    // dealt with a TooLarge file itself.
    if (result != JsonReadResult::Malformed && result != JsonReadResult::Unreadable) {
        return true;
    }
    return !KeepFileAside(path, GetTimeStampText()).empty();
}

bool ParseJsonText(std::string_view text, Json::Value& out) {
    out = Json::Value();
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    try {
        Json::CharReaderBuilder builder;
        // Comments are collected into the values so that the styled writer can put them back on
        // the next save.
        builder["collectComments"] = true;
        builder["allowComments"] = true;
        builder["allowTrailingCommas"] = false;
        builder["strictRoot"] = false;
        builder["allowDroppedNullPlaceholders"] = false;
        builder["allowNumericKeys"] = false;
        builder["allowSingleQuotes"] = false;
        builder["failIfExtra"] = false;
        // A repeated key is accepted and the last one counts: {"a":1,"a":2} gives 2.
        builder["rejectDupKeys"] = false;
        builder["allowSpecialFloats"] = false;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        // Parsed into a local value, so a failure halfway through leaves `out` null and not partly
        // filled.
        Json::Value parsed;
        if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors)) {
            return false;
        }
        out = std::move(parsed);
        return true;
    } catch (...) {
        // jsoncpp throws past its nesting limit; such text counts as malformed.
        out = Json::Value();
        return false;
    }
}

Json::Value CJsonFile::ReadJson(std::u16string_view path) const {
    Json::Value document;
    (void)ReadJson(path, document);
    return document;
}

JsonReadResult CJsonFile::ReadJson(std::u16string_view path, Json::Value& out) const {
    out = Json::Value();
    try {
        std::string text;
        switch (ReadUpToZero(path, text)) {
            case FileReadState::Missing:
                return JsonReadResult::Missing;
            case FileReadState::Unreadable:
                win::Trace("ReadJson %s: cannot be read", NativePath(path).c_str());
                return JsonReadResult::Unreadable;
            case FileReadState::TooLarge:
                KeepOversizedFileAside(path);
                return JsonReadResult::TooLarge;
            case FileReadState::Read:
                break;
        }
        if (text.empty()) {
            return JsonReadResult::Empty;
        }
        const std::string native = NativePath(path);
        // The file has been read from disk by now; a hit saves only the parse. Comparing the text
        // also means that a save needs no step to drop the old document.
        if (FindParsedJson(native, text, out)) {
            return JsonReadResult::Parsed;
        }
        if (!ParseJsonText(text, out)) {
            win::Trace("ReadJson %s: not a JSON document", native.c_str());
            return JsonReadResult::Malformed;
        }
        // `text` is given away here and must not be used afterwards, while `out` is still the
        // caller's result.
        KeepParsedJson(native, std::move(text), out);
        return JsonReadResult::Parsed;
    } catch (...) {
        // Out of memory for the file's text: as if it could not be read.
        out = Json::Value();
        return JsonReadResult::Unreadable;
    }
}

Json::Value CJsonFile::ReadJsonForUpdate(std::u16string_view path) const {
    Json::Value document;
    const JsonReadResult result = ReadJson(path, document);
    // An array root such as [1] parses, so the check in WriteJson would let it be overwritten; it
    // has to be caught here. A null root holds nothing worth keeping.
    const bool foreignRoot =
        result == JsonReadResult::Parsed && !document.isObject() && !document.isNull();
    if (result == JsonReadResult::Malformed || result == JsonReadResult::Unreadable ||
        foreignRoot) {
        (void)KeepFileAside(path, GetTimeStampText());
        document = Json::Value();
    }
    return document;
}

// The state can be ignored because the bytes are cleared first and set only by a successful read.
// Unlike ReadJson, this does not move an oversized file aside.
std::string CJsonFile::readjsonFile(std::u16string_view path) const {
    std::string bytes;
    (void)ReadUpToZero(path, bytes);
    return bytes;
}

int CJsonFile::WriteJson(std::u16string_view path, const Json::Value& value) const {
    if (path.empty()) {
        win::SetLastError(win::ERROR_INVALID_PARAMETER);
        return -1;
    }
    try {
        const std::string native = NativePath(path);
        // The text is complete before the disk is touched, so running out of memory here leaves
        // the old file alone. Its size already includes the CR LF line ends and can be compared
        // with the cap directly: a ".config" text of 65,536 bytes is written, one of 65,537 is
        // not.
        const std::string text = JsonFileText(value);
        // A file the program would not read again is not written.
        if (text.size() > JsonFileCap(path)) {
            win::Trace("WriteJson %s: %zu bytes, above the cap of its kind", native.c_str(),
                       text.size());
            win::NoteSaveFailed(native, EFBIG);
            // The last error is set after the trace and the notice, so neither can change what the
            // caller reads; the other failures keep this order.
            win::SetLastError(win::ErrorFromErrno(EFBIG));
            return -1;
        }
        if (!KeepDamagedTargetAside(path)) {
            // What could not be read cannot be kept either: it is not replaced.
            win::Trace("WriteJson %s: unreadable and not kept aside, left as it is",
                       native.c_str());
            win::NoteSaveFailed(native, EIO);
            win::SetLastError(win::ERROR_ACCESS_DENIED);
            return -1;
        }
        if (win::IsReadOnlyFile(native)) {
            win::Trace("WriteJson %s: read-only, left as it is", native.c_str());
            win::NoteSaveFailed(native, EACCES);
            win::SetLastError(win::ERROR_ACCESS_DENIED);
            return -1;
        }
        const int error = win::ReplaceFileContents(native, text);
        if (error != 0) {
            win::Trace("WriteJson %s: errno %d", native.c_str(), error);
            win::NoteSaveFailed(native, error);
            win::SetLastError(win::ErrorFromErrno(error));
            return -1;
        }
        win::NoteSaveSucceeded(native);
        return 0;
    } catch (...) {
        win::SetLastError(win::ERROR_NOT_ENOUGH_MEMORY);
        return -1;
    }
}

std::string CJsonFile::GetTimeStampText() const {
    return win::LocalTimeStamp();
}

std::string JsonFileText(const Json::Value& value) {
    const std::string styled = StyledJsonText(value);
    std::string text;
    // An estimate of one line end per 16 bytes: 1,600 styled bytes reserve 1,702. More lines only
    // cost a reallocation.
    text.reserve(styled.size() + styled.size() / 16 + 2);
    for (const char c : styled) {
        if (c == '\n') {
            text += '\r';
        }
        text += c;
    }
    // The styled text already ends with a line end, so the file closes with two: null becomes
    // "null", CR LF, CR LF, 8 bytes.
    text += "\r\n";
    return text;
}

}  // namespace profile
