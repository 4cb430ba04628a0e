#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "map/board_grid.h"

namespace engine {
class GameObject;
}

namespace pondrix::app {

// The moves that win a board as it stands in the scene, read the way a player reads it: every
// item copy under the board is a slideway tile (it has one) or a ground cell, at its cell on
// screen, and the piece stands on the start tile. Nothing in `moves` and the reason in `error`
// when the board cannot be read or no solution fits in `steps` moves.
struct BoardPlan {
  std::vector<Direction> moves;
  std::string error;
};

[[nodiscard]] BoardPlan plan_board(const engine::GameObject& board, engine::Vec3 piece, int steps);

}  // namespace pondrix::app
