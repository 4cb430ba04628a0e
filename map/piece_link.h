#pragma once

// What the board asks of the player's piece (PlayerController): whether there is one, to take a
// start tile, to refill its steps, and the colour it paints with. Kept in one place so that tests
// and tools can build boards around a stand-in instead of the real piece.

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

// Answers in place of the piece (tests and tools that build boards without one); an empty set
// of functions goes back to the real piece.
struct Stand_in {
  std::function<void(engine::GameObject&)> find_start;
  std::function<void()> update_step;
  std::function<engine::Vec4()> get_my_color;
};
void set_stand_in(Stand_in stand_in);

}  // namespace pondrix::piece_link
