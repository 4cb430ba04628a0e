/*
 * Builds item records through a chain of delegating constructors, each passing the shared
 * arguments down and then setting only what it adds.
 */
#include "map/level_item_message.h"

#include <utility>

namespace pondrix {

level_item_message::level_item_message(std::string item_name, const glm::vec3& position,
                                       const glm::quat& rotation, const glm::vec3& scale)
    : item_name(std::move(item_name)), position(position), rotation(rotation), scale(scale) {}

// Group stays Alpha and trigger stays false here, from the member defaults.
level_item_message::level_item_message(std::string item_name, const glm::vec3& position,
                                       const glm::quat& rotation, const glm::vec3& scale, Type type)
    : level_item_message(std::move(item_name), position, rotation, scale) {
  // Set in the body because a delegating constructor cannot also initialise members in its list.
  this->type = type;
}

level_item_message::level_item_message(std::string item_name, const glm::vec3& position,
                                       const glm::quat& rotation, const glm::vec3& scale,
                                       Group group, Type type, bool trigger)
    : level_item_message(std::move(item_name), position, rotation, scale, type) {
  this->group = group;
  this->trigger = trigger;
}

}  // namespace pondrix
