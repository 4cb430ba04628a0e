#pragma once

// Fewest moves that paint every slideway tile of a board, the piece starting on (and having
// painted) the start tile. Best-first search over (position, painted set), expanded in layers of
// moves-so-far plus a lower bound on the moves still needed, so the first complete state taken
// from the queue is a shortest solution.

#include <cstddef>
#include <vector>

#include "map/board_grid.h"

namespace pondrix {

enum class SolveStatus {
  solved,
  unreachable,  // some tile lies on no move's path: no sequence can paint it
  unsolvable,   // every tile lies on some path, but no sequence paints them all (one-way traps)
  over_limit,   // every solution needs more than SolveOptions::max_moves moves
  too_large,    // the search met SolveOptions::max_states before deciding
};

struct SolveOptions {
  int max_moves = -1;                   // −1: no limit
  std::size_t max_states = 10'000'000;  // distinct (position, painted) states kept at most
};

struct SolveResult {
  SolveStatus status = SolveStatus::unsolvable;
  std::vector<Direction> moves;  // a shortest solution when solved
  std::vector<int> unreachable;  // tile indices no move paints, when unreachable
  std::size_t states = 0;        // distinct states stored
};

[[nodiscard]] const char* solve_status_name(SolveStatus status);

[[nodiscard]] SolveResult solve_board(const BoardGrid& board, const SolveOptions& options = {});

}  // namespace pondrix
