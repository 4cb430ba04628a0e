#pragma once

// The asset registry holds every level record for the whole run: 195 of them, some 23,000 board
// items. As the board reads it, a record takes some 88 bytes an item (a name string, vectors, a
// quaternion, full-width enums); the registry keeps each level in this form instead, 8 bytes an
// item, and gives the record back whole when a board is built.
//
// Every value comes back exactly as it went in. The shipped levels put each item at whole cells
// with one rotation and one scale, so an item keeps its cell as three small integers, its name as
// an index into the level's few distinct names and its rotation and scale as an index into the
// level's distinct pairs of them. A level with any value that form cannot hold to the bit (a
// fractional or far cell, a negative zero, too many distinct names) keeps its items as read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "map/level_item_message.h"
#include "map/level_message.h"

namespace pondrix {

class PackedLevel {
 public:
  explicit PackedLevel(LevelMessage level);

  // The record as it was given.
  [[nodiscard]] LevelMessage unpack() const;
  [[nodiscard]] std::size_t item_count() const {
    return wide_.empty() ? items_.size() : wide_.size();
  }
  // Whether the items are held in the small form (false: as read).
  [[nodiscard]] bool packed() const { return wide_.empty(); }

  // This level's bytes appended to `out`, for a cache that this same build reads back (the level
  // pack). Only a level in the small form is written: false, and nothing appended, for another.
  [[nodiscard]] bool append_bytes(std::string& out) const;
  // The level whose bytes `append_bytes` wrote, read from the whole of `in`; nothing when `in`
  // holds anything else.
  [[nodiscard]] static std::optional<PackedLevel> from_bytes(std::string_view in);

 private:
  PackedLevel() = default;

  struct Item {
    std::int8_t x, y, z;
    std::uint8_t name;   // into names_
    std::uint8_t shape;  // into shapes_
    std::uint8_t group;
    std::uint8_t type;
    std::uint8_t trigger;  // 0 or 1
  };
  struct Shape {
    glm::quat rotation;
    glm::vec3 scale;
  };

  // Packs `level`'s items into items_; false (items_ left unusable) when one does not fit.
  bool pack(const std::vector<level_item_message>& message);

  float camera_size_ = 0;
  glm::vec4 player_color_{0};
  level_item_message root_;
  std::vector<std::string> names_;
  std::vector<Shape> shapes_;
  std::vector<Item> items_;
  // The items as read, for a level that does not pack; empty otherwise.
  std::vector<level_item_message> wide_;
};

}  // namespace pondrix
