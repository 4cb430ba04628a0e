#pragma once

// Level records compared bit for bit, so that a reader rounding a number differently, or a
// store turning 0 into -0, shows.

#include <bit>
#include <cstdint>
#include <iterator>

#include "map/level_message.h"

namespace pondrix::testing_support {

inline bool same_bits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

inline bool same_placement(const level_item_message& a, const level_item_message& b) {
  const float* fa[] = {&a.position.x, &a.position.y, &a.position.z, &a.rotation.x, &a.rotation.y,
                       &a.rotation.z, &a.rotation.w, &a.scale.x,    &a.scale.y,    &a.scale.z};
  const float* fb[] = {&b.position.x, &b.position.y, &b.position.z, &b.rotation.x, &b.rotation.y,
                       &b.rotation.z, &b.rotation.w, &b.scale.x,    &b.scale.y,    &b.scale.z};
  for (std::size_t i = 0; i < std::size(fa); ++i) {
    if (!same_bits(*fa[i], *fb[i])) return false;
  }
  return a.item_name == b.item_name && a.group == b.group && a.type == b.type &&
         a.trigger == b.trigger;
}

inline bool same_record(const LevelMessage& a, const LevelMessage& b) {
  if (!same_bits(a.camera_size, b.camera_size) || a.message.size() != b.message.size()) {
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    if (!same_bits(a.player_color[i], b.player_color[i])) return false;
  }
  if (!same_placement(a.root, b.root)) return false;
  for (std::size_t i = 0; i < a.message.size(); ++i) {
    if (!same_placement(a.message[i], b.message[i])) return false;
  }
  return true;
}

}  // namespace pondrix::testing_support
