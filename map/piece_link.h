#pragma once

// The three things the board asks of the player's piece: whether there is one, to take a start
// tile, to refill its steps, and the colour it paints with. Kept in one place so that the board's
// code reads the same whoever hosts the piece.

#include <functional>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace pondrix::piece_link {

[[nodiscard]] bool exists();
// Records the level's start tile.
void find_start(engine::GameObject& start);
// Refills the step budget of the level and announces it.
void update_step();
// The piece's paint colour; white when there is no piece.
[[nodiscard]] engine::Vec4 get_my_color();

// Stands in for the piece (tests and tools that build boards without one); an empty set of
// functions restores the real piece.
struct Stand_in {
  std::function<void(engine::GameObject&)> find_start;
  std::function<void()> update_step;
  std::function<engine::Vec4()> get_my_color;
};
void set_stand_in(Stand_in stand_in);

}  // namespace pondrix::piece_link
