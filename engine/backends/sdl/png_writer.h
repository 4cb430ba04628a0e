#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine {

// Writes an RGBA picture (rows from the top down) as a PNG file. False when it cannot.
[[nodiscard]] bool write_png(const std::string& path, int width, int height,
                             std::span<const std::uint8_t> rgba);

}  // namespace engine
