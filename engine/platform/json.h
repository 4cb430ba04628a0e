#pragma once

// JSON between plain records and text, over nlohmann-json's ordered_json so that keys come out in
// the order a record declares its fields. Records write their own to_json/from_json with these
// helpers; nlohmann's *_WITH_DEFAULT macros are not used because they reset absent fields.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::json {

using Json = nlohmann::ordered_json;

// Deepest nesting of arrays and objects that parse accepts. Our texts nest a few levels (a layout
// tree some dozens); far deeper text is damaged or hostile, and nlohmann copies nested values
// recursively, so very deep values would overflow the stack.
inline constexpr int kMaxDepth = 256;

// Parses text; on failure returns nothing and, when `error` is given, stores a one-line reason.
// Text nested deeper than kMaxDepth is refused before it is parsed.
[[nodiscard]] std::optional<Json> parse(std::string_view text, std::string* error = nullptr);

// What can still be read from the text of one object that does not parse as a whole (a damaged
// byte, a cut-off end): each top-level member that parses on its own is kept; the others are
// described in `lost`, a few bytes each. An empty result when no member could be read or the
// text does not start as an object.
struct Salvage {
  Json members = Json::object();
  std::vector<std::string> lost;
};
[[nodiscard]] Salvage salvage_members(std::string_view text);

// Compact text, UTF-8 kept as is.
[[nodiscard]] std::string dump(const Json& value);

// Whether `value` is an integer that `T` holds exactly.
template <typename T>
[[nodiscard]] bool fits(const Json& value) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
  if (value.is_number_unsigned()) {
    return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
  }
  if (!value.is_number_integer()) return false;
  const std::int64_t v = value.get<std::int64_t>();
  if constexpr (std::is_signed_v<T>) {
    return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
  } else {
    return v >= 0 && static_cast<std::uint64_t>(v) <= std::numeric_limits<T>::max();
  }
}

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
      // A number that does not fit would otherwise wrap silently.
      if (!fits<T>(*it)) return false;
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

// A list of integers, element by element: a present array replaces `field` with the elements that
// are integers fitting `T`; an absent key keeps it. Returns false when the key is not an array
// (field kept) or when some elements had to be dropped (the rest taken).
template <typename T>
bool read_int_list(const Json& object, const char* key, std::vector<T>& field) {
  if (!object.is_object()) return false;
  const auto it = object.find(key);
  if (it == object.end()) return true;
  if (!it->is_array()) return false;
  std::vector<T> values;
  values.reserve(it->size());
  bool all = true;
  for (const Json& element : *it) {
    if (fits<T>(element)) {
      values.push_back(static_cast<T>(element.is_number_unsigned() ? element.get<std::uint64_t>()
                                                                   : element.get<std::int64_t>()));
    } else {
      all = false;
    }
  }
  field = std::move(values);
  return all;
}

// Parses text into a record through the record's own read_json(json, record, reason) overload.
// Nothing, with the reason in `error`, when the text is not JSON or the record refuses it.
template <typename Record>
[[nodiscard]] std::optional<Record> parse_record(std::string_view text, std::string* error) {
  std::string reason;
  const std::optional<Json> value = parse(text, &reason);
  Record record;
  if (value && read_json(*value, record, &reason)) return record;
  if (error && error->empty()) *error = reason;
  return std::nullopt;
}

}  // namespace engine::json
