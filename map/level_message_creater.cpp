/*
 * Turns enum values into template names by bounds-checked table lookup, and trims scene names.
 */
#include "map/level_message_creater.h"

#include "map/template_names.h"

namespace pondrix {

LevelMessageCreater::LevelMessageCreater() {
  // kTypeNames must cover every index below kTypeCount.
  for (std::size_t i = 0; i < _full_names.size(); ++i) _full_names[i] = kTypeNames[i];
}

// A leading space yields an empty string.
std::string LevelMessageCreater::eliminate_redundant_suffixes(std::string_view name) {
  return std::string(name.substr(0, name.find(' ')));
}

std::string LevelMessageCreater::get_group(Group_Type g) const {
  // A negative value becomes a huge index, so one comparison rejects both ends.
  const auto i = static_cast<std::size_t>(g);
  return i < _group_name.size() ? _group_name[i] : std::string();
}

std::string LevelMessageCreater::get_full_name(Type t) const {
  const auto i = static_cast<std::size_t>(t);
  return i < _full_names.size() ? _full_names[i] : std::string();
}

}  // namespace pondrix
