#include "map/level_generator.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "map/board_grid.h"
#include "map/level_validation.h"

namespace pondrix {
namespace {

struct Aim {
  int index;
  int budget;
};

class GeneratedLevels : public testing::TestWithParam<Aim> {};

TEST_P(GeneratedLevels, AreRepeatableAndMeetTheirAims) {
  const auto [index, budget] = GetParam();
  std::string error;
  const auto first = generate_level(index, budget, 7, &error);
  ASSERT_TRUE(first) << error;
  const auto again = generate_level(index, budget, 7);
  ASSERT_TRUE(again);
  EXPECT_EQ(level_message_text(first->level), level_message_text(again->level));

  const LevelReport report = check_level(first->level, budget);
  ASSERT_TRUE(report.ok) << report.problem;
  EXPECT_EQ(report.fewest, first->fewest_moves);
  EXPECT_GE(report.fewest, lowest_fewest_moves(budget));
  EXPECT_LE(report.fewest, budget);

  // Every tile is walled in on all eight sides, so the piece never leaves the track and the
  // auto-tiled walls see a neighbour in each direction.
  const auto board = BoardGrid::build(first->level);
  ASSERT_TRUE(board);
  for (const Cell& t : board->tiles()) {
    for (int dz = -1; dz <= 1; ++dz) {
      for (int dx = -1; dx <= 1; ++dx) {
        EXPECT_NE(board->kind({t.x + dx, t.z + dz}), CellKind::empty);
      }
    }
  }

  // Every empty square joins the outside, side by side, through squares that show nothing
  // (empty ones, and ground cells that see no tile, which the tiling leaves bare): none is shut
  // in among the walls, where it would show as a pit.
  const auto shows_nothing = [&](Cell c) {
    if (board->kind(c) == CellKind::slideway) return false;
    if (board->kind(c) == CellKind::empty) return true;
    for (int dz = -1; dz <= 1; ++dz) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (board->kind({c.x + dx, c.z + dz}) == CellKind::slideway) return false;
      }
    }
    return true;
  };
  const int width = board->width() + 2;
  const auto at = [&](Cell c) {
    return static_cast<std::size_t>((c.z - board->min_z() + 1) * width + c.x - board->min_x() + 1);
  };
  std::vector<bool> reached(static_cast<std::size_t>(width * (board->height() + 2)), false);
  std::vector<Cell> todo = {{board->min_x() - 1, board->min_z() - 1}};
  reached[0] = true;
  while (!todo.empty()) {
    const Cell c = todo.back();
    todo.pop_back();
    for (const Direction d : kDirections) {
      const Cell n = step(c, d);
      if (n.x < board->min_x() - 1 || n.z < board->min_z() - 1 || n.x > board->max_x() + 1 ||
          n.z > board->max_z() + 1 || !shows_nothing(n) || reached[at(n)]) {
        continue;
      }
      reached[at(n)] = true;
      todo.push_back(n);
    }
  }
  for (int z = board->min_z(); z <= board->max_z(); ++z) {
    for (int x = board->min_x(); x <= board->max_x(); ++x) {
      if (board->kind({x, z}) == CellKind::empty) {
        EXPECT_TRUE(reached[at({x, z})]) << "pit at " << x << ", " << z;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GeneratedLevels,
                         testing::Values(Aim{0, 1}, Aim{3, 12}, Aim{45, 5}, Aim{100, 18},
                                         Aim{138, 50}, Aim{183, 4}));

TEST(LevelGenerator, SeedsMatterAndBadBudgetsAreRefused) {
  const auto a = generate_level(60, 14, 1);
  const auto b = generate_level(60, 14, 2);
  ASSERT_TRUE(a && b);
  EXPECT_NE(level_message_text(a->level), level_message_text(b->level));
  for (const int budget : {0, -3}) {
    std::string error;
    EXPECT_FALSE(generate_level(5, budget, 1, &error));
    EXPECT_NE(error.find("budget"), std::string::npos);
  }
}

}  // namespace
}  // namespace pondrix
