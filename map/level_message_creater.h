#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "map/level_item_message.h"
#include "map/level_message.h"

namespace pondrix {

// Level-editing scene only: the helpers the authoring tool fills a level record with. Item
// names are scene object names cut at their first space ("GroundTrigger (12)" is a
// "GroundTrigger"); groups and types turn into the template names they stand for.
class LevelMessageCreater : public engine::Component {
 public:
  LevelMessage message;
  float camera_size = 0;
  engine::Vec4 player_color{1, 1, 1, 1};
  std::array<std::string, 3> _group_name = {"GroundDefault", "GroundTrigger", "MapItem"};
  std::array<std::string, kTypeCount> _full_names;

  LevelMessageCreater();

  // The characters of `name` before its first space; the whole name when it has none.
  [[nodiscard]] static std::string eliminate_redundant_suffixes(std::string_view name);
  // _group_name[g]; empty for a value outside the table.
  [[nodiscard]] std::string get_group(Group_Type g) const;
  // _full_names[t]; empty for a value outside the table.
  [[nodiscard]] std::string get_full_name(Type t) const;

  [[nodiscard]] const char* type_name() const override { return "LevelMessageCreater"; }
};

}  // namespace pondrix
