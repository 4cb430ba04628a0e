/*
 * Converts between type indexes and template names, with kTypeNames as the one source of spelling
 * for both directions.
 */
#include "map/template_names.h"

#include <algorithm>

namespace pondrix {

const std::vector<std::string>& known_template_names() {
  // Built on the first call and then kept: two ground names and 26 types make 28 entries, with
  // Alpha at index 2.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list{std::string(kGroundTriggerName), std::string(kGroundDefaultName)};
    for (int type = 0; type < static_cast<int>(kTypeNames.size()); ++type) {
      list.push_back(slideway_template_name(type));
    }
    return list;
  }();
  return names;
}

bool is_known_template_name(std::string_view name) {
  const auto& names = known_template_names();
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool is_ground_template_name(std::string_view name) {
  return name == kGroundTriggerName || name == kGroundDefaultName;
}

std::string slideway_template_name(int type) {
  // Type 2 gives "MapItemCharlie"; -1 or 26 gives an empty string.
  if (type < 0 || type >= static_cast<int>(kTypeNames.size())) return {};
  return std::string(kMapItemPrefix) + std::string(kTypeNames[static_cast<std::size_t>(type)]);
}

int type_index_of_template_name(std::string_view name) {
  // Past this check the name has at least seven characters, so the cut below cannot throw.
  // "MapItemDelta" gives 3, "GroundDefault" gives 0.
  if (name.find(kMapItemPrefix) == std::string_view::npos) return 0;
  // The prefix is cut by length, not by where it was found, as the authoring tool names it.
  const std::string_view rest = name.substr(kMapItemPrefix.size());
  const auto it = std::find(kTypeNames.begin(), kTypeNames.end(), rest);
  if (it == kTypeNames.end()) return -1;
  return static_cast<int>(it - kTypeNames.begin());
}

}  // namespace pondrix
