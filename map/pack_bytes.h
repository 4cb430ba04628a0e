#pragma once

// Plain values to and from the bytes of a cache that only this same build reads back (the level
// pack): in this machine's own layout, each read checked against the bytes that are left.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace pondrix::pack_bytes {

template <typename T>
void put(std::string& out, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

inline void put_text(std::string& out, std::string_view text) {
  put(out, static_cast<std::uint32_t>(text.size()));
  out.append(text);
}

// Reads `count` values into `to` and moves `in` past them; false (nothing read) when `in` is
// shorter.
template <typename T>
[[nodiscard]] bool take(std::string_view& in, T* to, std::size_t count = 1) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (count > in.size() / sizeof(T)) return false;
  std::memcpy(to, in.data(), count * sizeof(T));
  in.remove_prefix(count * sizeof(T));
  return true;
}

[[nodiscard]] inline bool take_text(std::string_view& in, std::string_view& text) {
  std::uint32_t size = 0;
  if (!take(in, &size) || size > in.size()) return false;
  text = in.substr(0, size);
  in.remove_prefix(size);
  return true;
}

}  // namespace pondrix::pack_bytes
