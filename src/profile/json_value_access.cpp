// Type-tolerant JSON accessors: every branch checks the type before it asks jsoncpp for a value.
#include "profile/json_value_access.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace profile {

namespace {

// Turns jsoncpp values of unknown type into plain C++ values, and reshapes nodes before they are
// written. Readers first narrow to a node through JsonMember or JsonAt, which give jsoncpp's
// shared null value on a miss, and then convert it by a switch over its type, so a missing node
// and an unsuitable one end in the same default. The JsonGet helpers chain both steps, some with a
// clamp on top. The writers return references into the caller's tree, so assigning to the result
// changes the document itself.
int SaturateToInt(Json::LargestInt value) {
    return static_cast<int>(std::clamp<Json::LargestInt>(value, INT_MIN, INT_MAX));
}

// A real truncated and saturated to [lo, hi]; NaN is 0. The bounds compare as doubles: the
// largest 64-bit values round up, so the top is tested with >= before the conversion.
template <typename Integer>
Integer TruncateReal(double real) {
    constexpr Integer lo = std::numeric_limits<Integer>::min();
    constexpr Integer hi = std::numeric_limits<Integer>::max();
    // NaN compares false with both bounds, so without this test it would reach the cast below,
    // where the conversion is undefined.
    if (std::isnan(real)) {
        return 0;
    }
    const double whole = std::trunc(real);
    // For an unsigned Integer lo is 0, so -3.7 returns here and the cast never sees a negative
    // number.
    if (whole <= static_cast<double>(lo)) {
        return lo;
    }
    // For std::int64_t the bound converts to 9223372036854775808.0, one past the maximum; a real
    // of exactly that value has to saturate here.
    if (whole >= static_cast<double>(hi)) {
        return hi;
    }
    return static_cast<Integer>(whole);
}

}  // namespace

const Json::Value& JsonMember(const Json::Value& object, const char* key) {
    if (!object.isObject()) {
        return Json::Value::nullSingleton();
    }
    // A lookup with find adds nothing to the object on a miss. The returned reference points into
    // `object`, so it must not outlive it.
    const Json::Value* member = object.find(key, key + std::strlen(key));
    return member != nullptr ? *member : Json::Value::nullSingleton();
}

const Json::Value& JsonAt(const Json::Value& array, Json::ArrayIndex index) {
    if (!array.isArray() || index >= array.size()) {
        return Json::Value::nullSingleton();
    }
    return array[index];
}

Json::ArrayIndex JsonSize(const Json::Value& array) {
    return array.isArray() ? array.size() : 0;
}

std::vector<std::string> JsonMemberNames(const Json::Value& object) {
    return object.isObject() ? object.getMemberNames() : std::vector<std::string>();
}

int JsonInt(const Json::Value& value) {
    switch (value.type()) {
        case Json::intValue:
            return SaturateToInt(value.asLargestInt());
        case Json::uintValue:
            // The comparison stays unsigned until the value is known to fit: 3000000000 gives
            // INT_MAX instead of wrapping to a negative number.
            return value.asLargestUInt() > static_cast<Json::LargestUInt>(INT_MAX)
                       ? INT_MAX
                       : static_cast<int>(value.asLargestUInt());
        case Json::realValue: {
            const double real = value.asDouble();
            if (std::isnan(real)) {
                return 0;
            }
            // Both int bounds are exact as doubles, so clamping before the cast is enough here:
            // 3e9 gives 2147483647 and -2.9 gives -2.
            return static_cast<int>(std::clamp(std::trunc(real), static_cast<double>(INT_MIN),
                                               static_cast<double>(INT_MAX)));
        }
        case Json::booleanValue:
            return value.asBool() ? 1 : 0;
        case Json::nullValue:
        case Json::stringValue:
        case Json::arrayValue:
        case Json::objectValue:
            return 0;
    }
    return 0;
}

std::int64_t JsonInt64(const Json::Value& value) {
    switch (value.type()) {
        case Json::intValue:
            return value.asLargestInt();
        case Json::uintValue:
            return value.asLargestUInt() > static_cast<Json::LargestUInt>(INT64_MAX)
                       ? INT64_MAX
                       : static_cast<std::int64_t>(value.asLargestUInt());
        case Json::realValue:
            return TruncateReal<std::int64_t>(value.asDouble());
        case Json::booleanValue:
            return value.asBool() ? 1 : 0;
        case Json::nullValue:
        case Json::stringValue:
        case Json::arrayValue:
        case Json::objectValue:
            return 0;
    }
    return 0;
}

std::uint64_t JsonUInt64(const Json::Value& value) {
    switch (value.type()) {
        case Json::intValue:
            // The sign is tested before the cast, which would turn -1 into 18446744073709551615.
            return value.asLargestInt() < 0 ? 0 : static_cast<std::uint64_t>(value.asLargestInt());
        case Json::uintValue:
            return value.asLargestUInt();
        case Json::realValue:
            return TruncateReal<std::uint64_t>(value.asDouble());
        case Json::booleanValue:
            return value.asBool() ? 1 : 0;
        case Json::nullValue:
        case Json::stringValue:
        case Json::arrayValue:
        case Json::objectValue:
            return 0;
    }
    return 0;
}

bool JsonBool(const Json::Value& value) {
    switch (value.type()) {
        case Json::intValue:
            return value.asLargestInt() != 0;
        case Json::uintValue:
            return value.asLargestUInt() != 0;
        case Json::realValue:
            // No truncation takes place, so 0.5 is true here although JsonInt reads it as 0; NaN
            // also compares unequal to zero and reads as true.
            return value.asDouble() != 0.0;
        case Json::booleanValue:
            return value.asBool();
        case Json::nullValue:
        case Json::stringValue:
        case Json::arrayValue:
        case Json::objectValue:
            return false;
    }
    return false;
}

std::string JsonString(const Json::Value& value) {
    switch (value.type()) {
        case Json::stringValue: {
            const char* begin = nullptr;
            const char* end = nullptr;
            // Building the string from the pointer pair keeps zero bytes inside the text.
            return value.getString(&begin, &end) ? std::string(begin, end) : std::string();
        }
        case Json::intValue:
        case Json::uintValue:
        case Json::realValue:
        case Json::booleanValue:
            return value.asString();
        case Json::nullValue:
        case Json::arrayValue:
        case Json::objectValue:
            return {};
    }
    return {};
}

int JsonGetInt(const Json::Value& object, const char* key) {
    return JsonInt(JsonMember(object, key));
}

bool JsonGetBool(const Json::Value& object, const char* key) {
    return JsonBool(JsonMember(object, key));
}

std::string JsonGetString(const Json::Value& object, const char* key) {
    return JsonString(JsonMember(object, key));
}

int JsonGetIndex(const Json::Value& object, const char* key, int count) {
    // With a count of 4 a stored 9 becomes 3. A count of 0 or less is treated as 1, which keeps
    // the upper bound at 0 and the clamp range valid.
    return JsonGetClamped(object, key, 0, std::max(count, 1) - 1);
}

int JsonGetClamped(const Json::Value& object, const char* key, int lo, int hi) {
    // The caller must pass lo no greater than hi, as std::clamp is undefined otherwise.
    return std::clamp(JsonGetInt(object, key), lo, hi);
}

std::uint8_t JsonGetByte(const Json::Value& object, const char* key) {
    return static_cast<std::uint8_t>(JsonGetClamped(object, key, 0, 255));
}

Json::Value& JsonMutableMember(Json::Value& object, const char* key) {
    // Null counts as a wrong type too, so a freshly created member can be filled as an object
    // straight away. Replacing a value drops its old contents, and references into them become
    // invalid.
    if (!object.isObject()) {
        object = Json::Value(Json::objectValue);
    }
    return object[key];
}

Json::Value& JsonMutableAt(Json::Value& array, Json::ArrayIndex index) {
    if (!array.isArray()) {
        array = Json::Value(Json::arrayValue);
    }
    // Asking for index 3 of a one-element array makes its size 4; the skipped elements read as
    // null.
    return array[index];
}

Json::Value& JsonAppend(Json::Value& array, Json::Value item) {
    if (!array.isArray()) {
        array = Json::Value(Json::arrayValue);
    }
    return array.append(std::move(item));
}

}  // namespace profile
