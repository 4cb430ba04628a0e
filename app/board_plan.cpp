#include "app/board_plan.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "map/level_solver.h"
#include "map/slideway_item.h"
#include "map/template_names.h"

namespace pondrix::app {
namespace {

// Far more than any shipped board needs (the largest takes some thousands): a level the search
// cannot decide within it is reported, never hangs the bot.
constexpr std::size_t kPlanStateLimit = 2'000'000;

int cell_of(float coordinate) {
  return static_cast<int>(std::lround(coordinate));
}

}  // namespace

BoardPlan plan_board(const engine::GameObject& board, engine::Vec3 piece, int steps) {
  BoardPlan plan;
  const Cell start{cell_of(piece.x), cell_of(piece.z)};
  // The record the grid is built from: the tile under the piece first (the grid's start tile),
  // then every other item where it stands. The grid reads only names and cells.
  LevelMessage seen;
  bool on_tile = false;
  for (std::size_t i = 0; i < board.child_count(); ++i) {
    const engine::GameObject& item = *board.child(i);
    if (item.destroy_pending()) continue;
    const engine::Vec3 at = item.transform().position();
    level_item_message cell;
    cell.position = glm::vec3(at.x, 0.0f, at.z);
    const bool tile = item.get_component_in_children<SlidewayItem>() != nullptr;
    cell.item_name = tile ? std::string("Slideway") : std::string(kGroundDefaultName);
    if (tile && Cell{cell_of(at.x), cell_of(at.z)} == start) {
      seen.message.insert(seen.message.begin(), cell);
      on_tile = true;
    } else {
      seen.message.push_back(cell);
    }
  }
  if (!on_tile) {
    plan.error = "the piece stands on no tile at (" + std::to_string(start.x) + ", " +
                 std::to_string(start.z) + ")";
    return plan;
  }
  std::string why;
  const std::optional<BoardGrid> grid = BoardGrid::build(seen, &why);
  if (!grid) {
    plan.error = "the board cannot be read: " + why;
    return plan;
  }
  SolveOptions options;
  options.max_moves = steps;
  options.max_states = kPlanStateLimit;
  SolveResult solved = solve_board(*grid, options);
  if (solved.status != SolveStatus::solved) {
    plan.error = std::string("no plan: ") + solve_status_name(solved.status) + " within " +
                 std::to_string(steps) + " moves";
    return plan;
  }
  plan.moves = std::move(solved.moves);
  return plan;
}

}  // namespace pondrix::app
