#pragma once

// The skin table: one "skin_data" array whose element position is the skin's index (index 0 is
// the default skin). Read-only once the asset registry has parsed it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/json.h"

namespace pondrix {

enum class Store_Item_Unlock_Type : int { Level = 0, Star = 1, Video = 2 };

// One skin. `selling` means a level (Level), a price (Star) or a number shown on the store tile
// (Video).
struct skin_data {
  int selling = 0;
  Store_Item_Unlock_Type selling_type = Store_Item_Unlock_Type::Level;
  std::string use_texture;
  std::string use_material;
  std::string use_mesh;
};

struct player_skin {
  // Level skins are listed in ascending order of `selling`: the level-up walk stops at the first
  // one above the player's level.
  std::vector<::pondrix::skin_data> skin_data;
};

void to_json(engine::json::Json& out, const skin_data& skin);
void to_json(engine::json::Json& out, const player_skin& table);

// Overwrite semantics: present keys of a fitting type replace fields, absent keys keep them. A key
// of the wrong type (or a "selling_type" outside 0..2) keeps its field and makes the call return
// false with a reason in `error`; the other keys are still read.
[[nodiscard]] bool read_json(const engine::json::Json& in, skin_data& skin,
                             std::string* error = nullptr);
// A present "skin_data" array replaces the whole list; each element starts from a default skin.
[[nodiscard]] bool read_json(const engine::json::Json& in, player_skin& table,
                             std::string* error = nullptr);

// The skin table from its JSON text; nothing (and a reason) when the text is not JSON, is not an
// object or holds a malformed entry.
[[nodiscard]] std::optional<player_skin> parse_player_skin(std::string_view text,
                                                           std::string* error = nullptr);

}  // namespace pondrix
