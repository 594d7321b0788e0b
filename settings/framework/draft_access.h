#pragma once
// Reads and writes of the Draft's configuration through JSON pointers. Reads are strict: a pointer that
// does not resolve, or a value of another type, raises the JSON library's error. The one write helper
// creates what is missing on the way but never leaves a gap in an array.

#include <string_view>

#include <nlohmann/json.hpp>

namespace quorv::settings {

// The value at pointer; the JSON library's parse or out-of-range error when there is none.
const nlohmann::json& ReadAt(const nlohmann::json& root, std::string_view pointer);

// The value at pointer as T; the JSON library's errors for a missing value or another type.
template <typename T>
T ReadAs(const nlohmann::json& root, std::string_view pointer) {
    return ReadAt(root, pointer).get<T>();
}

// The value at pointer, or null when the pointer is malformed or does not resolve. Never throws.
const nlohmann::json* FindAt(const nlohmann::json& root, std::string_view pointer);

// Stores value at pointer, making missing members on the way: a null or missing value becomes an array
// for an index token ("0" or "-") and an object for any other token. An index equal to an array's
// length, or "-", appends. Refused (logged, nothing written, false): a malformed pointer, an index past
// an array's end (a write from a stale view of a shorter list), a token that is no index in an array,
// and a path through a number, text or bool.
bool WriteAt(nlohmann::json& root, std::string_view pointer, nlohmann::json value);

}  // namespace quorv::settings
