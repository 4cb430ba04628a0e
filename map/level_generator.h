#pragma once

// Level making for the level toolkit. A level is carved by a walk of the piece through a block
// of rock: each carving move slides some distance over new or old track and leaves a wall where
// it stops, so the walk itself is a solution within the budget; the solver then measures the
// fewest moves, and the walk is kept only when that is close to the budget. Walls stand on every
// square that touches the track; the walk only makes slides after which every wall can still get
// a mesh from the ground tiling table, and a finished walk is kept only when its walls do, with
// the help of bare filler cells beyond them that their rays meet instead of nothing, and no empty
// square is shut in among them: the board never shows a hole. Everything is drawn from a seeded
// generator of our own, so the same (index, budget, seed) gives the same level on every platform.

#include <cstdint>
#include <optional>
#include <string>

#include "map/level_message.h"

namespace pondrix {

// Seed of the shipped levels: regenerating Level0 .. Level194 with it and the step table's budgets
// rewrites them byte for byte.
inline constexpr std::uint64_t kShippedLevelSeed = 20240601;

struct GeneratedLevel {
  LevelMessage level;
  int fewest_moves = 0;
  int tiles = 0;
  int attempts = 0;  // walks tried before this one was kept
};

// Fewest moves a generated level aims for: about 60% of the budget up to the whole budget.
[[nodiscard]] int lowest_fewest_moves(int budget);

// Fails (with a reason) for a budget below 1 or when no walk met the aims.
[[nodiscard]] std::optional<GeneratedLevel> generate_level(int index, int budget,
                                                           std::uint64_t seed,
                                                           std::string* error = nullptr);

}  // namespace pondrix
