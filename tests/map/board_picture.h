#pragma once

// Level records drawn as text for tests: '#' a "GroundTrigger" cell, 'D' a "GroundDefault" cell,
// 'o' a slideway tile, 'S' the start tile (written first among the tiles), '.' nothing. The top
// row is the largest z; column n is x = n.

#include <string>
#include <vector>

#include "map/level_message.h"
#include "map/template_names.h"

namespace pondrix::testing_support {

inline LevelMessage level_from_picture(const std::vector<std::string>& rows) {
  LevelMessage level;
  const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 unit(1.0f);
  const int height = static_cast<int>(rows.size());
  std::vector<level_item_message> rest;
  for (int r = 0; r < height; ++r) {
    for (int x = 0; x < static_cast<int>(rows[r].size()); ++x) {
      const glm::vec3 at(static_cast<float>(x), 0.0f, static_cast<float>(height - 1 - r));
      switch (rows[r][x]) {
        case '#':
          rest.emplace_back(std::string(kGroundTriggerName), at, identity, unit);
          break;
        case 'D':
          rest.emplace_back(std::string(kGroundDefaultName), at, identity, unit);
          break;
        case 'o':
          rest.emplace_back("MapItemAlpha", at, identity, unit, Type::Alpha);
          break;
        case 'S':
          level.message.emplace_back("MapItemAlpha", at, identity, unit, Type::Alpha);
          break;
        default:
          break;
      }
    }
  }
  level.message.insert(level.message.end(), rest.begin(), rest.end());
  return level;
}

// A ring of tiles inside a wall of ground cells.
inline const std::vector<std::string> kRing = {"#####", "#ooo#", "#o#o#", "#ooo#", "#####"};

// The rotation given to whatever item stands at (x, z).
struct Turn {
  int x, z;
  glm::quat rotation;
};

inline void apply_turns(LevelMessage& level, const std::vector<Turn>& turns) {
  for (const Turn& t : turns) {
    for (level_item_message& item : level.message) {
      if (item.position.x == static_cast<float>(t.x) && item.position.z == static_cast<float>(t.z))
        item.rotation = t.rotation;
    }
  }
}

}  // namespace pondrix::testing_support
