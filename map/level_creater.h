#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "map/level_message.h"

namespace pondrix {

// Builds one board from a level record: copies one template per item under its own object,
// places the copies, names the start tile, reports the tile count to the flow and, two physics
// steps later, lets the ground cells tile themselves.
class LevelCreater : public engine::Component {
 public:
  // The asset name of the record this board was built from, for the log (empty for a record given
  // directly).
  std::string level_name;

  // The game's builder: the player's current level. With `first_game` the board announces
  // Map_Load_Success itself. Returns the board's player colour.
  engine::Vec4 init(bool first_game);
  // The builders of create_map (record `index`, not wrapped) and of the browsing operations.
  // They name a start tile and report to the flow only when a piece exists, and announce
  // Map_Load_Success only after the auto-tiling pass.
  engine::Vec4 init(int index);
  engine::Vec4 init(const LevelMessage& message);

  // Two physics steps, then the auto-tiling pass over every active ground cell of the scene but
  // those of a board going at this frame's sweep.
  engine::Routine delay_set_mesh();
  // Two physics steps, then Map_Load_Success.
  engine::Routine delay_set_color();

  // Slideway tiles on this board.
  [[nodiscard]] int slideway_count() const;

  [[nodiscard]] const char* type_name() const override { return "LevelCreater"; }

 private:
  enum class Builder { game, other };
  // Reads `level_message` in place: the registry's records live as long as the registry, a given
  // record at least as long as the call, and nothing of it is kept.
  engine::Vec4 build(const LevelMessage& level_message, Builder builder, bool first_game);
};

}  // namespace pondrix
