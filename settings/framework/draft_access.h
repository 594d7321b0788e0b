#pragma once
// Reads and writes of the Draft's configuration through JSON pointers. ReadAt and the two-argument ReadAs
// are strict: a pointer that does not resolve, or a value of another type, raises the JSON library's error.
// The ReadAs with a fallback never throws: pages read the user's settings with it, whose file may hold
// anything. The one write helper creates what is missing on the way but never leaves a gap in an array.

#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace quorv::settings {

// Whether value is of the JSON kind a T is read from: a boolean for bool, a text for std::string, a
// finite number for a number type, an array for array_t and an object for object_t.
template <typename T>
bool HoldsKind(const nlohmann::json& value) {
    if constexpr (std::is_same_v<T, bool>)
        return value.is_boolean();
    else if constexpr (std::is_arithmetic_v<T>)
        return value.is_number() && value == value;  // NaN is no number a setting takes
    else if constexpr (std::is_same_v<T, std::string>)
        return value.is_string();
    else if constexpr (std::is_same_v<T, nlohmann::json::array_t>)
        return value.is_array();
    else if constexpr (std::is_same_v<T, nlohmann::json::object_t>)
        return value.is_object();
    else
        static_assert(sizeof(T) == 0, "a kind the settings hold");
}

// Logs, once for each value, that the value at pointer is not of the kind its reader takes and that
// fallback is used instead. Never throws.
void LogWrongKind(std::string_view pointer, const nlohmann::json& value, const nlohmann::json& fallback);

// The value at pointer; the JSON library's parse or out-of-range error when there is none.
const nlohmann::json& ReadAt(const nlohmann::json& root, std::string_view pointer);

// The value at pointer as T; the JSON library's errors for a missing value or another type.
template <typename T>
T ReadAs(const nlohmann::json& root, std::string_view pointer) {
    return ReadAt(root, pointer).get<T>();
}

// The value at pointer, or null when the pointer is malformed or does not resolve. Never throws.
const nlohmann::json* FindAt(const nlohmann::json& root, std::string_view pointer);

// The value at pointer as T; fallback when there is none, or when it is of another kind (logged once,
// as the configuration's own readers log such a value). Never throws.
template <typename T>
T ReadAs(const nlohmann::json& root, std::string_view pointer, T fallback) {
    const nlohmann::json* value = FindAt(root, pointer);
    if (value == nullptr)
        return fallback;
    if (!HoldsKind<T>(*value)) {
        LogWrongKind(pointer, *value, fallback);
        return fallback;
    }
    try {
        return value->get<T>();
    } catch (...) {
        return fallback;
    }
}

// Stores value at pointer, making missing members on the way: a null or missing value becomes an array
// for an index token ("0" or "-") and an object for any other token. An index equal to an array's
// length, or "-", appends. Refused (logged, nothing written, false): a malformed pointer, an index past
// an array's end (a write from a stale view of a shorter list), a token that is no index in an array,
// and a path through a number, text or bool.
bool WriteAt(nlohmann::json& root, std::string_view pointer, nlohmann::json value);

}  // namespace quorv::settings
