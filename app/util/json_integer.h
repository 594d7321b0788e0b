#pragma once
// Whole numbers read from JSON that came from outside the process (a peer's message, a file on
// disk). The JSON library turns a floating number into an integer with a plain cast, which is
// undefined for a value such as 1e300, and an integer type too small for the number wraps; these
// readers take only integer numbers that fit.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace quorv {

// The value as T when it is an integer number that T can hold; empty for a floating number, an
// integer out of T's range and anything that is not a number.
template <std::integral T>
std::optional<T> JsonInteger(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        return std::in_range<T>(number) ? std::optional<T>(static_cast<T>(number)) : std::nullopt;
    }
    if (value.is_number_integer()) {
        const std::int64_t number = value.get<std::int64_t>();
        return std::in_range<T>(number) ? std::optional<T>(static_cast<T>(number)) : std::nullopt;
    }
    return std::nullopt;
}

// The value clamped into low..high when it is an integer number of any size; empty otherwise.
template <std::integral T>
std::optional<T> ClampedJsonInteger(const nlohmann::json& value, T low, T high) {
    const auto clamp = [&](auto number) {
        return std::cmp_less(number, low) ? low : std::cmp_greater(number, high) ? high : static_cast<T>(number);
    };
    if (value.is_number_unsigned())
        return clamp(value.get<std::uint64_t>());
    if (value.is_number_integer())
        return clamp(value.get<std::int64_t>());
    return std::nullopt;
}

namespace json_integer_detail {

// The member, or null when the object has none. A member that is not a number throws the JSON
// library's type error, as nlohmann::json::value does for it.
inline const nlohmann::json* NumberMember(const nlohmann::json& object, std::string_view name) {
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(name);
    if (found == object.end())
        return nullptr;
    if (!found->is_number()) {
        throw nlohmann::json::type_error::create(302, "type must be number, but is " + std::string(found->type_name()),
                                                 &*found);
    }
    return &*found;
}

}  // namespace json_integer_detail

// The member `name` of `object` as T: `fallback` when it is missing, a floating number or an integer
// T cannot hold. A member that is not a number throws the JSON library's type error.
template <std::integral T>
T IntegerMember(const nlohmann::json& object, std::string_view name, T fallback) {
    const nlohmann::json* member = json_integer_detail::NumberMember(object, name);
    return member ? JsonInteger<T>(*member).value_or(fallback) : fallback;
}

// The same with an integer of any size clamped into low..high (a floating number still gives
// `fallback`).
template <std::integral T>
T ClampedIntegerMember(const nlohmann::json& object, std::string_view name, T fallback, T low, T high) {
    const nlohmann::json* member = json_integer_detail::NumberMember(object, name);
    return member ? ClampedJsonInteger<T>(*member, low, high).value_or(fallback) : fallback;
}

}  // namespace quorv
