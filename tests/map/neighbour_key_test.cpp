// The board model's foresight of the tiling pass: on built boards, every auto-tiled cell's rays
// build the key that BoardGrid::neighbour_key worked out from the record alone.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "map/board_grid.h"
#include "map/ground_item.h"
#include "tests/map/board_fixture.h"
#include "tests/map/board_picture.h"

namespace pondrix {
namespace {

using testing_support::apply_turns;
using testing_support::kRing;
using testing_support::level_from_picture;
using testing_support::playable;
using testing_support::Turn;

struct KeyCase {
  const char* what;
  std::vector<std::string> picture;
  std::vector<Turn> turns;
  int off_grid;  // turned cells whose key the model cannot foresee
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.what;
}

class NeighbourKeys : public testing_support::BoardFixture,
                      public ::testing::WithParamInterface<KeyCase> {};

TEST_P(NeighbourKeys, AreWhatTheBuiltCellsRaysSee) {
  const KeyCase& c = GetParam();
  LevelMessage level = playable(level_from_picture(c.picture));
  apply_turns(level, c.turns);
  std::string error;
  const std::optional<BoardGrid> grid = BoardGrid::build(level, &error);
  ASSERT_TRUE(grid) << error;
  assets.write_level(0, level);
  compose();
  frames(4, 0.021);

  int tiled = 0;
  int unforeseen = 0;
  engine::GameObject& built = board();
  for (std::size_t i = 0; i < built.child_count(); ++i) {
    const engine::GameObject& item = *built.child(i);
    const auto* cell = item.get_component<GroundItem>();
    if (!cell || !cell->four_axis_detection) continue;
    ++tiled;
    const engine::Vec3 p = item.transform().position();
    const Cell at{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))};
    const std::optional<std::string> key = grid->neighbour_key(at);
    if (!key) {
      ++unforeseen;
      continue;
    }
    EXPECT_EQ(cell->_str, *key) << "at (" << at.x << ", " << at.z << ")";
  }
  EXPECT_EQ(tiled, static_cast<int>(grid->auto_tiled().size()));
  EXPECT_EQ(unforeseen, c.off_grid);
}

glm::quat yaw(float degrees) {
  return engine::quat_from_euler({0, degrees, 0});
}

INSTANTIATE_TEST_SUITE_P(
    Boards, NeighbourKeys,
    ::testing::Values(
        KeyCase{"ring", kRing, {}, 0},
        // Quarter turns keep the rays on the grid and move the key round; other turns take
        // them off it.
        KeyCase{"turned cells",
                kRing,
                {{0, 4, yaw(90)},
                 {4, 0, yaw(180)},
                 {2, 0, yaw(-90)},
                 {2, 2, yaw(270)},
                 {2, 4, yaw(45)}},
                1},
        // A record written without a rotation holds all zeros, which the builder takes for none.
        KeyCase{"no rotation", kRing, {{1, 0, glm::quat(0, 0, 0, 0)}}, 0},
        // Rays cross empty squares, sideways and along diagonals, to whatever stands beyond.
        KeyCase{"far rays",
                {"#...#.#", ".o.o...", "..#....", ".o.o..#", "#...#.."},
                {{2, 2, yaw(90)}},
                0},
        // Plain cells stop the rays and read as nothing.
        KeyCase{"plain cells", {"#D#o", "oDo#", "#o#D"}, {}, 0},
        KeyCase{"tiles all round but one diagonal",
                {"#####", "#ooo#", "#o#o#", "#oo##", "#####"},
                {},
                0}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace pondrix
