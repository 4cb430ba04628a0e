#include "map/level_solver.h"

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/map/board_picture.h"

namespace pondrix {
namespace {

using testing_support::level_from_picture;

BoardGrid board_of(const std::vector<std::string>& picture) {
  std::string error;
  auto board = BoardGrid::build(level_from_picture(picture), &error);
  EXPECT_TRUE(board) << error;
  return *board;
}

// Replays moves with the board model alone; true when every tile ends up painted.
bool paints_everything(const BoardGrid& board, const std::vector<Direction>& moves) {
  std::vector<bool> painted(board.tiles().size(), false);
  painted[0] = true;
  Cell at = board.start();
  for (const Direction d : moves) {
    const auto move = board.move(at, d);
    if (!move.moved) return false;  // a solution never wastes a move on a refusal
    for (const int t : move.entered) painted[static_cast<std::size_t>(t)] = true;
    at = move.to;
  }
  for (const bool p : painted) {
    if (!p) return false;
  }
  return true;
}

// Plain breadth-first search over (cell, painted tiles), with none of the solver's shortcuts.
int brute_force_fewest(const BoardGrid& board, int limit) {
  using State = std::pair<std::pair<int, int>, std::vector<bool>>;
  std::vector<bool> first(board.tiles().size(), false);
  first[0] = true;
  std::set<State> seen;
  std::deque<std::pair<State, int>> queue;
  const State root{{board.start().x, board.start().z}, first};
  seen.insert(root);
  queue.emplace_back(root, 0);
  while (!queue.empty()) {
    auto [state, depth] = queue.front();
    queue.pop_front();
    bool all = true;
    for (const bool p : state.second) all = all && p;
    if (all) return depth;
    if (depth == limit) continue;
    for (const Direction d : kDirections) {
      const auto move = board.move({state.first.first, state.first.second}, d);
      if (!move.moved) continue;
      State next{{move.to.x, move.to.z}, state.second};
      for (const int t : move.entered) next.second[static_cast<std::size_t>(t)] = true;
      if (seen.insert(next).second) queue.emplace_back(next, depth + 1);
    }
  }
  return -1;
}

struct SolveCase {
  const char* name;
  std::vector<std::string> picture;
  int fewest;
};

class SolveFixture : public testing::TestWithParam<SolveCase> {};

TEST_P(SolveFixture, FindsAShortestSolutionThatReplays) {
  const BoardGrid board = board_of(GetParam().picture);
  const auto result = solve_board(board);
  ASSERT_EQ(result.status, SolveStatus::solved);
  EXPECT_EQ(static_cast<int>(result.moves.size()), GetParam().fewest);
  EXPECT_TRUE(paints_everything(board, result.moves));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SolveFixture,
    testing::Values(
        SolveCase{"only_the_start", {"###", "#S#", "###"}, 0},
        SolveCase{"corridor", {"######", "#Sooo#", "######"}, 1},
        SolveCase{"corner", {"#####", "#ooo#", "#o###", "#S#..", "###.."}, 2},
        // Two dead ends off the corridor's end: one of them is entered and left.
        SolveCase{"dead_end_spurs", {"#####", "###o#", "###o#", "#Soo#", "###o#", "#####"}, 3},
        // A ring of seven tiles and moves of two: every side costs a move.
        SolveCase{"ring", {"#####", "#ooo#", "#o#o#", "#Soo#", "#####"}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelSolver, ReportsWhyABoardCannotBeSolved) {
  // The lone tile at the right has walls on every side: no path crosses it.
  const BoardGrid walled = board_of({"#######", "#Soo#o#", "#######"});
  const auto unreachable = solve_board(walled);
  EXPECT_EQ(unreachable.status, SolveStatus::unreachable);
  EXPECT_EQ(unreachable.unreachable, std::vector<int>{3});

  // Right and down each lead into a pocket with no way out: the way back has nothing to stop
  // the piece, so the move is refused. Every tile is on a path, but not on one route.
  const BoardGrid trap = board_of({"#.##.", ".Soo#", "#o###", "#o#..", "###.."});
  EXPECT_EQ(brute_force_fewest(trap, 10), -1);
  EXPECT_EQ(solve_board(trap).status, SolveStatus::unsolvable);

  const BoardGrid spur = board_of({"#####", "###o#", "###o#", "#Soo#", "###o#", "#####"});
  SolveOptions two;
  two.max_moves = 2;
  EXPECT_EQ(solve_board(spur, two).status, SolveStatus::over_limit);
  SolveOptions tiny;
  tiny.max_states = 2;
  EXPECT_EQ(solve_board(spur, tiny).status, SolveStatus::too_large);
}

// Small random boards, solver against plain breadth-first search. Walls are dense enough that
// most boards are solvable in a few moves; the unsolvable ones must agree too.
TEST(LevelSolver, AgreesWithPlainSearchOnRandomBoards) {
  std::uint64_t state = 12345;
  const auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>(state >> 33);
  };
  int solved = 0;
  for (int round = 0; round < 300; ++round) {
    const int w = 3 + next() % 4;
    const int h = 3 + next() % 4;
    std::vector<std::string> picture(static_cast<std::size_t>(h + 2), std::string(w + 2, '#'));
    for (int z = 1; z <= h; ++z) {
      for (int x = 1; x <= w; ++x) {
        const int roll = next() % 10;
        picture[z][x] = roll < 6 ? 'o' : roll < 9 ? '#' : '.';
      }
    }
    picture[1 + next() % h][1 + next() % w] = 'S';
    const BoardGrid board = board_of(picture);
    const int expected = brute_force_fewest(board, 12);
    SolveOptions options;
    options.max_moves = 12;
    const auto result = solve_board(board, options);
    std::string drawn;
    for (const auto& row : picture) drawn += row + "\n";
    if (expected < 0) {
      EXPECT_NE(result.status, SolveStatus::solved) << drawn;
      continue;
    }
    ++solved;
    ASSERT_EQ(result.status, SolveStatus::solved) << drawn;
    EXPECT_EQ(static_cast<int>(result.moves.size()), expected) << drawn;
    EXPECT_TRUE(paints_everything(board, result.moves)) << drawn;
  }
  EXPECT_GT(solved, 30);  // the comparison must not pass by finding nothing to compare
}

}  // namespace
}  // namespace pondrix
