#pragma once

// One item of a level record: the template to copy and where to put it. Positions are world
// positions; the game only reads x and z and stands every copy at height 0.

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pondrix {

// Authoring group of an item; stored, never read by the game. Shares its member names with Type.
enum class Group : int {
  Alpha,
  Bravo,
  Charlie,
  Delta,
  Echo,
  Florida,
  Golf,
  Hotel,
  Irene,
  Juliet,
  Kilo,
  Lima,
  Mike,
  November,
  Osacr,
  Papa,
  Quebec,
  Romeo,
  Sierra,
  Tango,
  Uniform,
  Victor,
  Whisky,
  Xray,
  Yankee,
  Zulu
};

// Colour class of a slideway tile: the index into the hub's slideway colour table.
enum class Type : int {
  Alpha,
  Bravo,
  Charlie,
  Delta,
  Echo,
  Florida,
  Golf,
  Hotel,
  Irene,
  Juliet,
  Kilo,
  Lima,
  Mike,
  November,
  Osacr,
  Papa,
  Quebec,
  Romeo,
  Sierra,
  Tango,
  Uniform,
  Victor,
  Whisky,
  Xray,
  Yankee,
  Zulu
};

inline constexpr int kTypeCount = 26;

enum class Group_Type : int { Default = 0, Trigger = 1, MapItem = 2 };

struct level_item_message {
  // Unset fields are zero, the rotation included, as a fresh record has them.
  level_item_message() = default;
  level_item_message(std::string item_name, const glm::vec3& position, const glm::quat& rotation,
                     const glm::vec3& scale);
  level_item_message(std::string item_name, const glm::vec3& position, const glm::quat& rotation,
                     const glm::vec3& scale, Type type);
  level_item_message(std::string item_name, const glm::vec3& position, const glm::quat& rotation,
                     const glm::vec3& scale, Group group, Type type, bool trigger);

  std::string item_name;
  glm::vec3 position{0.0f};
  glm::quat rotation{0.0f, 0.0f, 0.0f, 0.0f};  // glm order: w, x, y, z
  glm::vec3 scale{0.0f};
  Group group = Group::Alpha;
  Type type = Type::Alpha;
  bool trigger = false;
};

}  // namespace pondrix
