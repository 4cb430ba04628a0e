#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// Code-point arithmetic on UTF-8 text, tolerant of bad bytes (each stray byte counts as one
// code point), for carets and limits in text fields.
[[nodiscard]] int utf8_length(std::string_view text);
// Byte offset of code point `index` (clamped to 0..length).
[[nodiscard]] std::size_t utf8_offset(std::string_view text, int index);

}  // namespace engine
