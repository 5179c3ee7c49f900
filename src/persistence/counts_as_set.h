#pragma once

#include <nlohmann/json.hpp>

// A value counts as set when it is present and is not null, false, zero, an
// empty text, an empty array or an empty object.
inline bool counts_as_set(const nlohmann::ordered_json& value) {
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::null:
    case nlohmann::ordered_json::value_t::discarded:
        return false;
    case nlohmann::ordered_json::value_t::boolean:
        return value.get<bool>();
    case nlohmann::ordered_json::value_t::number_integer:
    case nlohmann::ordered_json::value_t::number_unsigned:
    case nlohmann::ordered_json::value_t::number_float:
        return value.get<double>() != 0.0;
    case nlohmann::ordered_json::value_t::string:
        // The library's empty() treats every text as a single value.
        return !value.get_ref<const std::string&>().empty();
    case nlohmann::ordered_json::value_t::array:
    case nlohmann::ordered_json::value_t::object:
    case nlohmann::ordered_json::value_t::binary:
        return !value.empty();
    }
    return false;
}

// A member of `object` that counts as set, or null.
inline const nlohmann::ordered_json* set_member(const nlohmann::ordered_json& object,
                                                const char* name) {
    const auto found = object.find(name);
    return found != object.end() && counts_as_set(*found) ? &*found : nullptr;
}
