// Whole-file reading and writing of the program's JSON documents, and the time-stamp identifiers.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace profile {

// No data file is read above the size its kind can hold: a larger one is damage, and parsing it
// would stall the program (a profile is read many times at start). Each cap leaves room of at
// least twice what the editors can write into a file of its kind.
// ".json": a profile, ten device nodes; the two keyboards' zone and key lists make up most of it.
inline constexpr std::size_t kMaxProfileFileBytes = 256u << 10;
// ".config": the game-mode, macro and light-effect lists and the small settings files.
inline constexpr std::size_t kMaxListFileBytes = 64u << 10;
// ".mac": as many events as the largest macro memory of a device holds (about 8,000).
inline constexpr std::size_t kMaxMacroFileBytes = 1u << 20;
// ".light": the steps of one custom light effect.
inline constexpr std::size_t kMaxLightFileBytes = 256u << 10;
// Any other name: no data file of the program has one; the largest cap of a kind.
inline constexpr std::size_t kMaxJsonFileBytes = kMaxMacroFileBytes;

// The cap of the file at `path`, by its extension (the kinds above).
[[nodiscard]] std::size_t JsonFileCap(std::u16string_view path);

// How a read of a JSON file went. Every state but Parsed gives the null document.
enum class JsonReadResult {
    Parsed,      // the text parsed (its root may still be null, as for the text "null")
    Missing,     // no file at the path
    Empty,       // the file holds no text before its first zero byte
    Unreadable,  // the file exists but could not be read whole
    Malformed,   // the text does not parse
    TooLarge,    // the file is above the cap of its kind; it was not read and has been kept aside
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
    // The same with the reason for a null document. A file above the cap of its kind is moved
    // aside (KeepFileAside with the time stamp, which tells the user). Anything but a regular
    // file (a folder, a device, a pipe) reads as Unreadable without being opened for reading.
    JsonReadResult ReadJson(std::u16string_view path, Json::Value& out) const;
    // The document of a file about to be changed and written back. A file that exists but does not
    // parse, or whose root is neither an object (the root of every data file) nor null, is moved
    // aside to a time-stamped ".bak" name (KeepFileAside), so the write that follows never destroys
    // content it could not read, nor a copy kept at an earlier incident; the result is then null.
    Json::Value ReadJsonForUpdate(std::u16string_view path) const;

    // The bytes of the file up to its first zero byte; empty when it cannot be read whole or is
    // above the cap of its kind.
    std::string readjsonFile(std::u16string_view path) const;

    // Writes the styled text of `value` followed by one line end, every line end as CR LF.
    // The text goes to a temporary file in the same folder, which is flushed to disk and then
    // renamed over the target, so a failed save leaves the previous file as it was.
    // A text above the cap of the file's kind is not written (the program would not read it
    // again). A file at the path that cannot be read or does not parse is kept aside first,
    // whatever the caller read, so no save destroys content unseen; one that cannot be moved is not
    // replaced (ERROR_ACCESS_DENIED). A file its owner made read-only is left as it is (the same).
    // A failed save is told to the user once per file and cause (win::NoteSaveFailed). Returns 0
    // when the file was written, -1 when it was not (the last error tells why; an empty path is
    // ERROR_INVALID_PARAMETER).
    int WriteJson(std::u16string_view path, const Json::Value& value) const;

    // The local time as "%d_%02d_%02d_%02d_%02d_%02d_%03d" (year .. millisecond): the identifier
    // of a new macro, light effect or game mode.
    std::string GetTimeStampText() const;

  private:
    void KeepOversizedFileAside(std::u16string_view path) const;
    // Sets aside a file at `path` that a save is about to replace and that cannot be read as a
    // document. False when there is such a file and it could not be moved.
    bool KeepDamagedTargetAside(std::u16string_view path) const;
};

// The file's text as WriteJson stores it: the styled text, CR LF line ends, one more CR LF.
std::string JsonFileText(const Json::Value& value);

}  // namespace profile
