#pragma once

// The neighbour key of an auto-tiled ground cell and the fixed table that turns it into one of
// the twelve ground meshes and a turn about the vertical axis. The table is data: it follows a
// rule of open sides and diagonals in all but seven keys, and those seven are kept as they are
// because the shipped boards were dressed with them.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pondrix {

// What a ground cell's ray finds first in one direction.
enum class Around_Type : int { Item = 0, Ground = 1, Nil = 2 };

// Directions of the key, clockwise seen from above, in the cell's own frame.
inline constexpr int kAroundCount = 8;
using AroundArray = std::array<Around_Type, kAroundCount>;

// The names of the twelve ground meshes.
inline constexpr std::array<std::string_view, 12> kGroundMeshNames = {
    "0", "1", "2", "3", "4", "100", "101", "102", "200", "201", "202", "203"};

struct GroundTile {
  std::string_view key;
  std::string_view mesh;
  int angle = 0;  // degrees about the vertical axis, positive turning forward toward right
};

// Eight characters, one per direction: Item "1", Ground "2", anything else "0".
[[nodiscard]] std::string neighbour_key(const AroundArray& classes);

// The entry of `key`; nothing for a key the table does not hold (such cells are not drawn).
[[nodiscard]] std::optional<GroundTile> ground_tile(std::string_view key);
// The same entry as for `neighbour_key(classes)`, without spelling the key out.
[[nodiscard]] std::optional<GroundTile> ground_tile(const AroundArray& classes);

// Every entry, grouped by mesh and angle.
[[nodiscard]] std::span<const GroundTile> ground_tiling_table();

}  // namespace pondrix
