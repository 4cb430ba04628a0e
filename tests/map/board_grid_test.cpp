/*
 * Builds grids from small levels drawn as text and checks how a slide ends, which tile becomes the
 * start and which records are refused. Each picture becomes a level record through
 * level_from_picture, then BoardGrid::build turns it into a grid that is queried or moved from its
 * start. Expected cells follow the picture's axes: x counts columns from the left and z counts
 * rows up from the bottom, so (1, 1) lies in the second row from the bottom. The tests share no
 * state.
 */
#include "map/board_grid.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/map/board_picture.h"

namespace pondrix {
namespace {

using testing_support::level_from_picture;

struct MoveCase {
  const char* name;
  std::vector<std::string> picture;
  Direction direction;
  bool moved;
  // Resting cell; a refused move must report the start cell here and leave entered empty.
  Cell to;
  std::vector<int> entered;  // tile indices: 0 is S, then the others top row first
};

class BoardMove : public testing::TestWithParam<MoveCase> {};

TEST_P(BoardMove, SlidesToTheCellBeforeTheFirstBlocker) {
  const MoveCase& c = GetParam();
  std::string error;
  const auto board = BoardGrid::build(level_from_picture(c.picture), &error);
  ASSERT_TRUE(board) << error;
  const auto move = board->move(board->start(), c.direction);
  EXPECT_EQ(move.moved, c.moved);
  EXPECT_EQ(move.to, c.to) << "at (" << move.to.x << ", " << move.to.z << ")";
  EXPECT_EQ(move.entered, c.entered);
}

// Order matters in entered. In tiles_beside_untouched the start is (1, 2), and the tiles above it
// are (1, 4) with index 1 and (1, 3) with index 2, because the top row is numbered first. Sliding
// up crosses index 2 before index 1, hence {2, 1}.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoardMove,
    testing::Values(
        MoveCase{"corridor", {"#####", "#Soo#", "#####"}, Direction::right, true, {3, 1}, {1, 2}},
        MoveCase{"blocker_beside_refuses",
                 {"#####", "#Soo#", "#####"},
                 Direction::left,
                 false,
                 {1, 1},
                 {}},
        // Nothing to hit: the ray finds no blocker, which refuses the move like a wall beside.
        MoveCase{
            "open_edge_refuses", {"#####", "#Soo.", "#####"}, Direction::right, false, {1, 1}, {}},
        // Empty squares neither stop nor paint; a plain ground cell blocks like any other.
        MoveCase{"over_empty_squares",
                 {"#######", "#So..oD", "#######"},
                 Direction::right,
                 true,
                 {5, 1},
                 {1, 2}},
        // Tiles beside the path are never entered.
        MoveCase{"tiles_beside_untouched",
                 {"###", "#o#", "#o#", "oSo", "#o#", "###"},
                 Direction::up,
                 true,
                 {1, 4},
                 {2, 1}},
        MoveCase{"down_the_screen",
                 {"###", "#S#", "#o#", "#o#", "###"},
                 Direction::down,
                 true,
                 {1, 1},
                 {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardGrid, RayReachesOneHundredCellsAndNoFurther) {
  for (const int gap : {100, 101}) {
    // S stands at x = 0 and the wall at x = gap. A gap of 100 leaves 99 tiles to enter and puts
    // the wall on the last cell the ray reaches; 101 puts it one cell beyond, so the move is
    // refused.
    std::vector<std::string> row(1,
                                 "S" + std::string(static_cast<std::size_t>(gap - 1), 'o') + "#");
    const auto board = BoardGrid::build(level_from_picture(row));
    ASSERT_TRUE(board);
    const auto move = board->move(board->start(), Direction::right);
    EXPECT_EQ(move.moved, gap <= BoardGrid::kRayCells) << gap;
    if (move.moved) {
      EXPECT_EQ(move.entered.size(), static_cast<std::size_t>(gap - 1));
    }
  }
}

TEST(BoardGrid, StartIsTheFirstTileInRecordOrderAndHeightIsIgnored) {
  // With no S drawn, the tiles keep column order, and the stable partition preserves it, so (1, 1)
  // stays ahead of (2, 1). Twelve squares less two tiles give the ten ground cells.
  LevelMessage level = level_from_picture({"####", "#oo#", "####"});
  // Ground items first, then the tiles: the first tile, not the first item, is the start.
  std::stable_partition(level.message.begin(), level.message.end(),
                        [](const level_item_message& m) { return m.item_name == "GroundTrigger"; });
  for (auto& item : level.message) item.position.y = 7.0f;
  const auto board = BoardGrid::build(level);
  ASSERT_TRUE(board);
  EXPECT_EQ(board->start(), (Cell{1, 1}));
  EXPECT_EQ(board->tiles().size(), 2u);
  EXPECT_EQ(board->ground_count(), 10);
  EXPECT_EQ(board->picture(), "####\n#So#\n####\n");
}

TEST(BoardGrid, RefusesRecordsItCannotPlaceOnCells) {
  struct Case {
    // Doubles as the fragment the build's error text must contain.
    const char* what;
    LevelMessage level;
  };
  // S is recorded first, so index 1 is the left wall, moved here from x = 0 to x = 0.5.
  LevelMessage off_grid = level_from_picture({"#S#"});
  off_grid.message[1].position.x = 0.5f;
  LevelMessage shared = level_from_picture({"#S#"});
  shared.message.push_back(shared.message[0]);
  const Case cases[] = {
      {"off the cell grid", off_grid},
      {"shares cell (1, 0) with item 0", shared},
      {"no slideway tile", level_from_picture({"###"})},
      {"no items", LevelMessage{}},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(BoardGrid::build(c.level, &error)) << c.what;
    EXPECT_NE(error.find(c.what), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace pondrix
