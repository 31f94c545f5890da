// Whole-file reading and writing of the program's JSON documents, and the time-stamp identifiers.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace profile {

// No data file is read above this size: a list this long is damage, and reading it would stall
// the program for as long as it takes to parse.
inline constexpr std::size_t kMaxJsonFileBytes = 16u << 20;

// How a read of a JSON file went. Every state but Parsed gives the null document.
enum class JsonReadResult {
    Parsed,      // the text parsed (its root may still be null, as for the text "null")
    Missing,     // no file at the path
    Empty,       // the file holds no text before its first zero byte
    Unreadable,  // the file exists but could not be read whole
    Malformed,   // the text does not parse
    TooLarge,    // the file is above kMaxJsonFileBytes; it was not read and has been kept aside
};

// Parses JSON text as every data file is parsed: comments allowed and kept, any value as the
// root, text after the root ignored, a byte-order mark skipped. `\u` escapes become standard
// UTF-8. False, with `out` null, when the text does not parse; never throws.
bool ParseJsonText(std::string_view text, Json::Value& out);

// Stateless access to JSON files; any number of instances may exist and every call stands alone.
// Paths are UI strings and may use backslashes.
class CJsonFile {
  public:
    // The document of the file, or null when it is missing, unreadable, empty or malformed.
    Json::Value ReadJson(std::u16string_view path) const;
    // The same with the reason for a null document. A file above kMaxJsonFileBytes is moved
    // aside (KeepFileAside with the time stamp), with one line on standard error saying so.
    JsonReadResult ReadJson(std::u16string_view path, Json::Value& out) const;
    // The document of a file about to be changed and written back. A file that exists but does not
    // parse, or whose root is neither an object (the root of every data file) nor null, is moved
    // aside to a time-stamped ".bak" name (KeepFileAside), so the write that follows never destroys
    // content it could not read, nor a copy kept at an earlier incident; the result is then null.
    Json::Value ReadJsonForUpdate(std::u16string_view path) const;

    // The bytes of the file up to its first zero byte; empty when it cannot be read whole or is
    // above kMaxJsonFileBytes.
    std::string readjsonFile(std::u16string_view path) const;

    // Writes the styled text of `value` followed by one line end, every line end as CR LF.
    // The text goes to a temporary file in the same folder, which is flushed to disk and then
    // renamed over the target, so a failed save leaves the previous file as it was.
    // Returns 0 when the file was written, -1 when it was not (the last error tells why; an empty
    // path is ERROR_INVALID_PARAMETER).
    int WriteJson(std::u16string_view path, const Json::Value& value) const;

    // The local time as "%d_%02d_%02d_%02d_%02d_%02d_%03d" (year .. millisecond): the identifier
    // of a new macro, light effect or game mode.
    std::string GetTimeStampText() const;

  private:
    void KeepOversizedFileAside(std::u16string_view path) const;
};

// The file's text as WriteJson stores it: the styled text, CR LF line ends, one more CR LF.
std::string JsonFileText(const Json::Value& value);

}  // namespace profile
