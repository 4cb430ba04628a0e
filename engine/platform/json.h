#pragma once

// JSON between plain records and text, over nlohmann-json's ordered_json so that keys come out in
// the order a record declares its fields. Records write their own to_json/from_json with these
// helpers; nlohmann's *_WITH_DEFAULT macros are not used because they reset absent fields.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::json {

using Json = nlohmann::ordered_json;

// Parses text; on failure returns nothing and, when `error` is given, stores a one-line reason.
[[nodiscard]] std::optional<Json> parse(std::string_view text, std::string* error = nullptr);

// Compact text, UTF-8 kept as is.
[[nodiscard]] std::string dump(const Json& value);

// Overwrite semantics: a key present with a value of a fitting type replaces `field`; an absent
// key keeps it. A present key of the wrong type keeps the field too and returns false, so callers
// can log bad content without losing what they already hold.
template <typename T>
bool read_field(const Json& object, const char* key, T& field) {
  if (!object.is_object()) return false;
  const auto it = object.find(key);
  if (it == object.end()) return true;
  try {
    if constexpr (std::is_same_v<T, bool>) {
      if (!it->is_boolean()) return false;
    } else if constexpr (std::is_integral_v<T>) {
      if (!it->is_number_integer() && !it->is_number_unsigned()) return false;
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!it->is_number()) return false;
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!it->is_string()) return false;
    }
    T value = it->template get<T>();
    field = std::move(value);
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

}  // namespace engine::json
