#pragma once

// Shared by the harnesses.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pondrix::fuzz {

[[nodiscard]] inline std::string_view text_of(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace pondrix::fuzz
