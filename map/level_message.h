#pragma once

// The level record: one per level asset, read-only once the asset registry has loaded it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/platform/json.h"
#include "map/level_item_message.h"

namespace pondrix {

struct LevelMessage {
  float camera_size = 0.0f;      // vertical field of view, degrees
  glm::vec4 player_color{0.0f};  // r, g, b, a in 0..1; the piece's colour on the default skin
  level_item_message root;       // only position x/z, rotation and scale are used
  std::vector<level_item_message> message;  // authoring order; the first slideway item is the start
};

void to_json(engine::json::Json& out, const level_item_message& item);
void to_json(engine::json::Json& out, const LevelMessage& level);

// Overwrite semantics: present keys of a fitting type replace fields, absent keys keep them, and
// a present "message" array replaces the whole list (each element starts from an empty item). A
// key of the wrong type, or a "group"/"type" outside 0..25, keeps its field and makes the call
// return false with the first reason in `error`; the other keys are still read.
[[nodiscard]] bool read_json(const engine::json::Json& in, level_item_message& item,
                             std::string* error = nullptr);
[[nodiscard]] bool read_json(const engine::json::Json& in, LevelMessage& level,
                             std::string* error = nullptr);

// A level from its JSON text; nothing (and a reason) when the text is not JSON, is not an object
// or holds a malformed field.
[[nodiscard]] std::optional<LevelMessage> parse_level_message(std::string_view text,
                                                              std::string* error = nullptr);

// The asset text: the record's fields in declaration order, one board item per line so that
// diffs and hand edits stay readable.
[[nodiscard]] std::string level_message_text(const LevelMessage& level);

}  // namespace pondrix
