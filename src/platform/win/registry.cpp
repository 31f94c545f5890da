// File-backed registry: a JSON document of hives, keys and values, and a table of open keys.
#include "platform/win/registry.h"

#include <json/json.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/codepage.h"
#include "platform/win/constants.h"
#include "platform/win/file_contents.h"
#include "platform/win/file_notices.h"
#include "platform/win/file_set_aside.h"
#include "platform/win/folders.h"
#include "platform/win/no_case.h"
#include "platform/win/system_error.h"
#include "platform/win/trace.h"

namespace win {

namespace {

// Layout: { "HKEY_CURRENT_USER": key, ... }, key = { "keys": {name: key}, "values": {name:
// {"type": "REG_SZ", "data": "text"} or {"type": "REG_DWORD", "data": 5}} }.
constexpr const char* kKeys = "keys";
constexpr const char* kValues = "values";
constexpr const char* kType = "type";
constexpr const char* kData = "data";
constexpr const char* kSz = "REG_SZ";
constexpr const char* kDword = "REG_DWORD";
// Depth counts keys, not JSON braces: a hive is at 0 and each subkey adds 1, so a key at depth 512
// still passes and one at 513 makes the whole document invalid. The bound also limits the
// recursion of IsValidKey.
constexpr int kMaxDepth = 512;

enum class Hive { CurrentUser, LocalMachine };

// These strings are the top-level member names in the file, so changing one would cut the program
// off from settings already stored under the old name.
const char* HiveName(Hive hive) {
    switch (hive) {
        case Hive::CurrentUser:
            return "HKEY_CURRENT_USER";
        case Hive::LocalMachine:
            return "HKEY_LOCAL_MACHINE";
    }
    return "";
}

// What a handle stands for: a hive and a path of names, not a pointer into the JSON tree. Load
// hands out a new copy of the tree on each call, so a node pointer would not outlive the call that
// found it; the path is looked up again instead. An empty path means the hive itself.
struct KeyRef {
    Hive hive = Hive::CurrentUser;
    std::vector<std::string> path;  // key names as stored, UTF-8
    // The mask given when the key was opened. Queries test KEY_QUERY_VALUE in it and writes test
    // KEY_SET_VALUE; the predefined roots carry KEY_ALL_ACCESS.
    DWORD access = KEY_ALL_ACCESS;
};

// Open keys by handle value. The lock also serialises every read-modify-write of the file.
struct OpenKeys {
    std::mutex mutex;
    std::map<std::uintptr_t, KeyRef> keys;
    // Counts up and is not wound back, so the number of a closed handle is not handed out again
    // and a stale handle fails instead of reaching another key.
    std::uintptr_t next = 0x1000;
};

// Callers take the mutex themselves before touching the table. ResolveHandle, RegisterKey, Load
// and Save do not lock, and the mutex is not recursive, so locking inside them would deadlock.
OpenKeys& RegistryState() {
    static OpenKeys* state = new OpenKeys;  // never destroyed: keys may close during exit
    return *state;
}

// The predefined roots need no table entry and resolve to an empty path with full access. Other
// handles are looked up in the table, and nullopt means the handle is not open. The result is a
// copy, so it does not depend on the entry staying in the table. The caller holds the lock.
std::optional<KeyRef> ResolveHandle(HKEY key) {
    if (key == HKEY_CURRENT_USER) {
        return KeyRef{Hive::CurrentUser, {}, KEY_ALL_ACCESS};
    }
    if (key == HKEY_LOCAL_MACHINE) {
        return KeyRef{Hive::LocalMachine, {}, KEY_ALL_ACCESS};
    }
    const auto it = RegistryState().keys.find(reinterpret_cast<std::uintptr_t>(key));
    if (it == RegistryState().keys.end()) {
        return std::nullopt;
    }
    return it->second;
}

// Call it with the lock held and as the last step of an open, once nothing more can be refused;
// otherwise a failed open would leave an entry that no caller can close.
HKEY RegisterKey(KeyRef ref) {
    OpenKeys& state = RegistryState();
    const std::uintptr_t id = state.next++;
    state.keys.emplace(id, std::move(ref));
    return reinterpret_cast<HKEY>(id);
}

// Splits at backslashes and drops empty parts, so leading, trailing and doubled separators do not
// matter. For "Software\App" (12 units) the first pass takes 0 to 8, the second 9 to 12, and start
// becomes 13, which ends the loop. A null or empty path gives no parts, which means the base key
// itself.
std::vector<std::string> SplitKeyPath(const WCHAR* subKey) {
    std::vector<std::string> parts;
    if (subKey == nullptr) {
        return parts;
    }
    const std::u16string_view path(subKey);
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos) {
            end = path.size();
        }
        if (end > start) {
            parts.push_back(Utf16ToUtf8(path.substr(start, end - start)));
        }
        start = end + 1;
    }
    return parts;
}

// ValueBytes relies on this check: it treats whatever is not REG_DWORD as text and converts the
// data without testing it. A new value type has to be added here, in ValueBytes and in
// RegSetValueExW together.
bool IsValidValue(const Json::Value& value) {
    if (!value.isObject() || !value[kType].isString()) {
        return false;
    }
    const std::string type = value[kType].asString();
    return (type == kSz && value[kData].isString()) || (type == kDword && value[kData].isUInt());
}

// Checks a key and everything below it. "keys" and "values" may each be missing or null, which
// both count as empty, but a child key must be an object. One bad node anywhere fails the whole
// document.
bool IsValidKey(const Json::Value& key, int depth) {
    if (!key.isObject() || depth > kMaxDepth) {
        return false;
    }
    // On a const value JsonCpp's operator[] returns a null value for a missing member and adds
    // nothing, so checking does not change the tree.
    const Json::Value& keys = key[kKeys];
    const Json::Value& values = key[kValues];
    if ((!keys.isNull() && !keys.isObject()) || (!values.isNull() && !values.isObject())) {
        return false;
    }
    for (const Json::Value& child : keys) {
        if (!IsValidKey(child, depth + 1)) {
            return false;
        }
    }
    for (const Json::Value& value : values) {
        if (!IsValidValue(value)) {
            return false;
        }
    }
    return true;
}

// A hive may be missing or null. Other top-level members are not examined; they stay in the tree
// and are written back by the next save.
bool IsValidDocument(const Json::Value& root) {
    if (!root.isObject()) {
        return false;
    }
    for (Hive hive : {Hive::CurrentUser, Hive::LocalMachine}) {
        const Json::Value& node = root[HiveName(hive)];
        if (!node.isNull() && !IsValidKey(node, 0)) {
            return false;
        }
    }
    return true;
}

// The member of `object` whose name matches without case, or null.
Json::Value* FindMember(Json::Value& object, std::string_view name, std::string* storedName) {
    if (!object.isObject()) {
        return nullptr;
    }
    // JsonCpp looks members up by exact name, so matching without case needs a scan. If two stored
    // names differ only in case, the first in iteration order is the one found.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string member = it.name();
        if (EqualsNoCase(member, name)) {
            if (storedName != nullptr) {
                *storedName = member;
            }
            return &*it;
        }
    }
    return nullptr;
}

// The settings file is tiny; anything much larger is damage, and reading it would stall every
// call that needs a setting.
constexpr std::size_t kMaxRegistryFileBytes = 64u << 10;

// One call's private copy of the settings and where they live. Changes made to root count for
// nothing until Save succeeds, so a call that fails halfway leaves the cache as it was.
struct Document {
    std::string folder;
    std::string file;
    Json::Value root{Json::objectValue};
};

// What identifies one version of the file: a save renames a new file into place, and an edit in
// place changes the size or the modification time.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileVersion& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

// Any failure of stat gives nullopt, and two nullopt versions compare equal. That lets Load answer
// from the cache while the file is still absent.
std::optional<FileVersion> VersionOf(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return FileVersion{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// The settings as last read or written, so that a call reads the file only when it changed. Under
// the open keys' lock.
struct CachedDocument {
    std::string file;
    std::optional<FileVersion> version;  // nullopt: there was no file
    Json::Value root{Json::objectValue};
};

CachedDocument& Cache() {
    static CachedDocument* cache = new CachedDocument;  // never destroyed, as the open keys
    return *cache;
}

// The root of the settings text; nullopt when it is not a settings document. Nesting beyond what
// the reader allows throws inside it: that is damage too.
std::optional<Json::Value> ParseDocument(const std::string& text) {
    try {
        Json::CharReaderBuilder builder;
        // Without this the parser would accept a valid object followed by stray text, and the next
        // save would silently drop that text.
        builder["failIfExtra"] = true;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        std::string errors;
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) ||
            !IsValidDocument(root)) {
            return std::nullopt;
        }
        return root;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The settings. A file that cannot be read, is oversized or is not a settings document is kept
// aside under a unique name (the user is told) and the settings start over from nothing.
std::optional<Document> Load() {
    Document doc;
    const std::string config = GetAppDataFolder();
    if (config.empty()) {
        return std::nullopt;
    }
    doc.folder = config + "/DrennockTessaloom";
    doc.file = doc.folder + "/registry.json";
    CachedDocument& cache = Cache();
    // Taken before the read on purpose. If the file changes between the two steps, the cache holds
    // new contents under an old version, and the next call merely reads again. Taken afterwards,
    // old contents could be filed under the new version and stay in use.
    const std::optional<FileVersion> version = VersionOf(doc.file);
    // The cached file name starts empty, so the first call does not match and goes on to read.
    // Comparing the name as well covers an application data folder that changes while the process
    // runs.
    if (cache.file == doc.file && cache.version == version) {
        doc.root = cache.root;
        return doc;
    }
    const FileRead read = ReadFileContents(doc.file, kMaxRegistryFileBytes);
    std::optional<Json::Value> root;
    if (read.ok()) {
        root = ParseDocument(read.data);
    }
    // A missing file is the normal first run, so it is neither traced nor kept aside: the empty
    // object that Document starts with is the result.
    if (!read.ok() && read.errnoValue != ENOENT) {
        Trace("registry: cannot read %s: %s", doc.file.c_str(), std::strerror(read.errnoValue));
    } else if (read.ok() && !root) {
        Trace("registry: %s is not a registry file", doc.file.c_str());
    }
    if (root) {
        doc.root = std::move(*root);
    } else if (read.errnoValue != ENOENT) {
        (void)KeepFileAside(doc.file);
    }
    cache.file = doc.file;
    // Without a valid root the file was absent or has just been handed to KeepFileAside, so the
    // version taken earlier may no longer describe what is on disk and is taken again.
    cache.version = root ? version : VersionOf(doc.file);
    cache.root = doc.root;
    return doc;
}

// Writes the whole document and refreshes the cache only after the write has succeeded. On failure
// the cache still holds the previous settings, so later calls do not see a change that never
// reached the disk. The caller holds the lock.
LONG Save(const Document& doc) {
    // The mode is narrowed to the owner only for a folder created here; an existing folder keeps
    // the permissions it has.
    if (!DirectoryExists(doc.folder)) {
        if (!CreateDirectories(doc.folder)) {
            return static_cast<LONG>(ERROR_PATH_NOT_FOUND);
        }
        ::chmod(doc.folder.c_str(), S_IRWXU);
    }
    // Needed because replacing a file by rename asks for write permission on the folder, not on
    // the file, so the file's own read-only mode would not stop it.
    if (IsReadOnlyFile(doc.file)) {
        NoteSaveFailed(doc.file, EACCES);
        return static_cast<LONG>(ERROR_ACCESS_DENIED);
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "  ";
    writer["emitUTF8"] = true;
    const std::string text = Json::writeString(writer, doc.root) + "\n";
    const int err = ReplaceFileContents(doc.file, text);
    if (err != 0) {
        NoteSaveFailed(doc.file, err);
        return static_cast<LONG>(ErrorFromErrno(err));
    }
    NoteSaveSucceeded(doc.file);
    // The version is taken after the write because the replacement is a new file. With the old
    // version the next Load would miss the cache and read back what was just written.
    CachedDocument& cache = Cache();
    cache.file = doc.file;
    cache.version = VersionOf(doc.file);
    cache.root = doc.root;
    return static_cast<LONG>(ERROR_SUCCESS);
}

// The member called exactly `name`, or null; never adds one.
Json::Value* Member(Json::Value& object, const char* name) {
    // The isMember test comes first because operator[] on a non-const JsonCpp value inserts a null
    // member when the name is missing.
    if (!object.isObject() || !object.isMember(name)) {
        return nullptr;
    }
    return &object[name];
}

// The node of the key at `path` in the hive, or null when it is missing. `create` makes missing
// keys and sets *created. Looking up the hive itself always succeeds: a hive always exists.
Json::Value* FindKey(Json::Value& root, Hive hive, const std::vector<std::string>& path,
                     bool create, std::vector<std::string>* storedPath = nullptr,
                     bool* created = nullptr) {
    Json::Value* node = Member(root, HiveName(hive));
    if (node == nullptr) {
        // With an empty path a missing hive is added even when create is false. That touches only
        // the caller's copy and reaches the file only if the caller goes on to save.
        if (!create && !path.empty()) {
            return nullptr;
        }
        node = &root[HiveName(hive)];
        *node = Json::Value(Json::objectValue);
    }
    for (const std::string& name : path) {
        Json::Value* keys = Member(*node, kKeys);
        std::string stored;
        // Each step matches without case but records the name as stored: asking for "software"
        // where "Software" exists yields "Software". Handles therefore carry the stored spelling.
        Json::Value* child = keys != nullptr ? FindMember(*keys, name, &stored) : nullptr;
        if (child == nullptr) {
            if (!create) {
                return nullptr;
            }
            if (keys == nullptr) {
                keys = &(*node)[kKeys];
                *keys = Json::Value(Json::objectValue);
            }
            // A new key starts as an empty object without "keys" or "values"; those are added when
            // first needed. The name keeps the caller's spelling.
            child = &(*keys)[name];
            *child = Json::Value(Json::objectValue);
            stored = name;
            if (created != nullptr) {
                *created = true;
            }
        }
        if (storedPath != nullptr) {
            storedPath->push_back(stored);
        }
        node = child;
    }
    return node;
}

// Shared body of the open and create calls: resolve the base, load, check that the base key still
// exists, walk to the target, save if a key was added, and register the handle last. The lock is
// held throughout, so no other call in the process can change the file between the load and the
// save.
LONG OpenOrCreate(HKEY root, const WCHAR* subKey, DWORD samDesired, bool create, HKEY* out,
                  DWORD* disposition) {
    if (out == nullptr) {
        return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    }
    *out = nullptr;
    std::lock_guard lock(RegistryState().mutex);
    const std::optional<KeyRef> base = ResolveHandle(root);
    if (!base) {
        return static_cast<LONG>(ERROR_INVALID_HANDLE);
    }
    std::optional<Document> doc = Load();
    if (!doc) {
        return static_cast<LONG>(ERROR_PATH_NOT_FOUND);
    }
    // Checked apart from the target so that a base key that has vanished gives ERROR_KEY_DELETED.
    // With create set, the walk below would otherwise bring the deleted base back unnoticed.
    if (FindKey(doc->root, base->hive, base->path, false) == nullptr) {
        return static_cast<LONG>(ERROR_KEY_DELETED);
    }
    // The path in a handle starts at the hive, so the parts of subKey are appended to those of the
    // base: base {"Software"} and subKey "App" give {"Software", "App"}.
    std::vector<std::string> path = base->path;
    const std::vector<std::string> rest = SplitKeyPath(subKey);
    path.insert(path.end(), rest.begin(), rest.end());
    std::vector<std::string> stored;
    bool created = false;
    if (FindKey(doc->root, base->hive, path, create, &stored, &created) == nullptr) {
        return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    }
    // Opening an existing key writes nothing. If the save fails, the new keys vanish with this
    // copy of the document, and neither a handle nor a disposition is given out.
    if (created) {
        const LONG rc = Save(*doc);
        if (rc != static_cast<LONG>(ERROR_SUCCESS)) {
            return rc;
        }
    }
    if (disposition != nullptr) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    *out = RegisterKey(KeyRef{base->hive, std::move(stored), samDesired});
    return static_cast<LONG>(ERROR_SUCCESS);
}

// Converts a stored value to the bytes a caller receives. A REG_DWORD gives 4 bytes in the
// machine's byte order; a REG_SZ gives UTF-16 with its terminator, so "ab" takes (2 + 1) * 2 = 6
// bytes. The value must have passed IsValidValue or been built by RegSetValueExW.
std::vector<BYTE> ValueBytes(const Json::Value& value, DWORD* type) {
    std::vector<BYTE> bytes;
    if (value[kType].asString() == kDword) {
        const std::uint32_t number = value[kData].asUInt();
        bytes.resize(sizeof number);
        std::memcpy(bytes.data(), &number, sizeof number);
        *type = REG_DWORD;
    } else {
        const std::u16string text = Utf8ToUtf16(value[kData].asString());
        bytes.resize((text.size() + 1) * sizeof(char16_t));  // zero-filled: the terminator
        std::memcpy(bytes.data(), text.data(), text.size() * sizeof(char16_t));
        *type = REG_SZ;
    }
    return bytes;
}

// A null name becomes the empty string, so the default value is stored as a member with an empty
// name.
std::string ValueName(const WCHAR* name) {
    return name == nullptr ? std::string() : Utf16ToUtf8(name);
}

}  // namespace

// A null or empty subKey opens a second, independent handle to the same key, possibly with other
// access. Exceptions stop here, since callers expect an error code.
LONG RegOpenKeyExW(HKEY root, const WCHAR* subKey, DWORD /*options*/, DWORD samDesired, HKEY* out) {
    try {
        return OpenOrCreate(root, subKey, samDesired, false, out, nullptr);
    } catch (const std::exception&) {
        return static_cast<LONG>(ERROR_NOT_ENOUGH_MEMORY);
    }
}

LONG RegCreateKeyExW(HKEY root, const WCHAR* subKey, DWORD /*reserved*/, WCHAR* /*keyClass*/,
                     DWORD /*options*/, DWORD samDesired, SECURITY_ATTRIBUTES* /*attributes*/,
                     HKEY* out, DWORD* disposition) {
    // Stricter than opening, which accepts null. An empty string does pass, and reopens the base
    // key as an existing one.
    if (subKey == nullptr) {
        return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    }
    try {
        return OpenOrCreate(root, subKey, samDesired, true, out, disposition);
    } catch (const std::exception&) {
        return static_cast<LONG>(ERROR_NOT_ENOUGH_MEMORY);
    }
}

// Works from a fresh lookup each time, so it sees edits made to the file since the key was opened.
// The checks run from the handle to the access mask, the key and then the value, and the first
// that fails decides the error code.
LONG RegQueryValueExW(HKEY key, const WCHAR* name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* cbData) {
    if (reserved != nullptr || (data != nullptr && cbData == nullptr)) {
        return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    }
    try {
        std::lock_guard lock(RegistryState().mutex);
        const std::optional<KeyRef> ref = ResolveHandle(key);
        if (!ref) {
            return static_cast<LONG>(ERROR_INVALID_HANDLE);
        }
        if ((ref->access & KEY_QUERY_VALUE) == 0) {
            return static_cast<LONG>(ERROR_ACCESS_DENIED);
        }
        std::optional<Document> doc = Load();
        if (!doc) {
            // Without a settings folder a query answers as if the value were missing, while an
            // open or a write in the same state reports ERROR_PATH_NOT_FOUND.
            return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
        }
        Json::Value* node = FindKey(doc->root, ref->hive, ref->path, false);
        if (node == nullptr) {
            return static_cast<LONG>(ERROR_KEY_DELETED);
        }
        Json::Value* values = Member(*node, kValues);
        const Json::Value* value =
            values != nullptr ? FindMember(*values, ValueName(name), nullptr) : nullptr;
        if (value == nullptr) {
            return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
        }
        DWORD valueType = REG_NONE;
        const std::vector<BYTE> bytes = ValueBytes(*value, &valueType);
        const auto size = static_cast<DWORD>(bytes.size());
        // Set before the size is checked, so a caller that gets ERROR_MORE_DATA, or passes no
        // buffer at all, still learns the type.
        if (type != nullptr) {
            *type = valueType;
        }
        // Only reached with a null data pointer, as data without cbData was refused at the top:
        // the caller wants just the type, or to know that the value exists.
        if (cbData == nullptr) {
            return static_cast<LONG>(ERROR_SUCCESS);
        }
        if (data != nullptr) {
            if (*cbData < size) {
                *cbData = size;
                return static_cast<LONG>(ERROR_MORE_DATA);
            }
            std::memcpy(data, bytes.data(), bytes.size());
        }
        *cbData = size;
        return static_cast<LONG>(ERROR_SUCCESS);
    } catch (const std::exception&) {
        return static_cast<LONG>(ERROR_NOT_ENOUGH_MEMORY);
    }
}

// Builds the JSON value from the arguments first, so an unsupported type or a wrong size is
// refused before the lock is taken or the file is read.
LONG RegSetValueExW(HKEY key, const WCHAR* name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD cbData) {
    if (reserved != 0 || (data == nullptr && cbData != 0)) {
        return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    }
    try {
        Json::Value value(Json::objectValue);
        if (type == REG_SZ) {
            // The division drops an odd last byte: cbData 7 gives 3 units. A cbData of 0 gives an
            // empty string, and memcpy is then skipped because data may be null.
            std::u16string text(cbData / sizeof(char16_t), u'\0');
            if (!text.empty()) {
                std::memcpy(text.data(), data, text.size() * sizeof(char16_t));
            }
            if (const size_t end = text.find(u'\0'); end != std::u16string::npos) {
                text.resize(end);  // the terminator and anything after it
            }
            value[kType] = kSz;
            value[kData] = Utf16ToUtf8(text);
        } else if (type == REG_DWORD && cbData == sizeof(std::uint32_t)) {
            std::uint32_t number = 0;
            std::memcpy(&number, data, sizeof number);
            value[kType] = kDword;
            value[kData] = Json::UInt(number);
        } else {
            return static_cast<LONG>(ERROR_INVALID_PARAMETER);
        }

        std::lock_guard lock(RegistryState().mutex);
        const std::optional<KeyRef> ref = ResolveHandle(key);
        if (!ref) {
            return static_cast<LONG>(ERROR_INVALID_HANDLE);
        }
        if ((ref->access & KEY_SET_VALUE) == 0) {
            return static_cast<LONG>(ERROR_ACCESS_DENIED);
        }
        std::optional<Document> doc = Load();
        if (!doc) {
            return static_cast<LONG>(ERROR_PATH_NOT_FOUND);
        }
        Json::Value* node = FindKey(doc->root, ref->hive, ref->path, false);
        if (node == nullptr) {
            return static_cast<LONG>(ERROR_KEY_DELETED);
        }
        // operator[] adds a null member when "values" is missing, and a stored null is allowed
        // too; both are turned into an object before a value goes in.
        Json::Value& values = (*node)[kValues];
        if (!values.isObject()) {
            values = Json::Value(Json::objectValue);
        }
        const std::string valueName = ValueName(name);
        // Overwriting through the match keeps the stored spelling of the name and avoids a second
        // entry that differs only in case. The new value may have another type than the old one.
        if (Json::Value* existing = FindMember(values, valueName, nullptr)) {
            *existing = std::move(value);
        } else {
            values[valueName] = std::move(value);
        }
        return Save(*doc);
    } catch (const std::exception&) {
        return static_cast<LONG>(ERROR_NOT_ENOUGH_MEMORY);
    }
}

// Forgets the handle without reading the file, so it works even when the key itself is gone. The
// predefined roots are not in the table and are answered before the lock. Closing the same handle
// twice gives ERROR_INVALID_HANDLE the second time.
LONG RegCloseKey(HKEY key) {
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) {
        return static_cast<LONG>(ERROR_SUCCESS);
    }
    std::lock_guard lock(RegistryState().mutex);
    const bool erased = RegistryState().keys.erase(reinterpret_cast<std::uintptr_t>(key)) == 1;
    return static_cast<LONG>(erased ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
}

}  // namespace win
