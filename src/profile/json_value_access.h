// Type-tolerant reads and writes of JSON members: no call here throws, whatever the document holds.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace profile {

// Reads. jsoncpp throws on a wrong type (asInt on a string, [] on an array); these never do.
// A missing member or element, or one of a type that cannot stand for the wanted value, reads
// as 0, false or the empty string.

// The member `key` of an object, else the null value.
const Json::Value& JsonMember(const Json::Value& object, const char* key);
// Element `index` of an array, else the null value.
const Json::Value& JsonAt(const Json::Value& array, Json::ArrayIndex index);
// The number of elements of an array, 0 for anything else.
Json::ArrayIndex JsonSize(const Json::Value& array);
// The member names of an object, sorted by their bytes; none for anything else.
std::vector<std::string> JsonMemberNames(const Json::Value& object);

// Integers as they stand, reals truncated, both saturated to the int range; true is 1.
int JsonInt(const Json::Value& value);
// The same over the 64-bit ranges, for values that are cut to their low bits or printed whole.
std::int64_t JsonInt64(const Json::Value& value);
// Negative values read as 0.
std::uint64_t JsonUInt64(const Json::Value& value);
// Any non-zero number and true are true.
bool JsonBool(const Json::Value& value);
// Strings as they stand; numbers and truth values as their text; other values "".
std::string JsonString(const Json::Value& value);

int JsonGetInt(const Json::Value& object, const char* key);
bool JsonGetBool(const Json::Value& object, const char* key);
std::string JsonGetString(const Json::Value& object, const char* key);

// A value that later indexes a table of `count` entries, clamped to 0 .. count - 1, so that a
// hand-edited or downloaded file cannot index out of range.
int JsonGetIndex(const Json::Value& object, const char* key, int count);
// An integer clamped to lo .. hi.
int JsonGetClamped(const Json::Value& object, const char* key, int lo, int hi);
// A member of range 0..255 (colours, effects, calibration values), clamped into it.
std::uint8_t JsonGetByte(const Json::Value& object, const char* key);

// Each element of an array through `read`, in order; empty for anything but an array.
template <typename Read>
auto JsonReadArray(const Json::Value& array, Read read) {
    using Item = std::decay_t<std::invoke_result_t<Read&, const Json::Value&>>;
    std::vector<Item> items;
    const Json::ArrayIndex size = JsonSize(array);
    items.reserve(size);
    for (Json::ArrayIndex i = 0; i < size; ++i) {
        items.push_back(read(array[i]));
    }
    return items;
}

// Writes. jsoncpp throws when a member is set on a non-object or an element on a non-array;
// these replace a value of the wrong type by an empty object or array first.

// The member `key` of `object`, created as null when missing.
Json::Value& JsonMutableMember(Json::Value& object, const char* key);
// Element `index` of `array`, the array grown with nulls up to it.
Json::Value& JsonMutableAt(Json::Value& array, Json::ArrayIndex index);
// Appends `item` to `array` and returns the new element.
Json::Value& JsonAppend(Json::Value& array, Json::Value item);

}  // namespace profile
