#include "map/level_validation.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/map/board_picture.h"

namespace pondrix {
namespace {

using testing_support::apply_turns;
using testing_support::kRing;
using testing_support::level_from_picture;
using testing_support::Turn;

struct BareCase {
  const char* what;
  std::vector<std::string> picture;
  std::vector<Turn> turns;
  std::vector<std::string> bare;  // as describe_untiled writes them, in record order
};

void PrintTo(const BareCase& c, std::ostream* os) {
  *os << c.what;
}

class BareWalls : public testing::TestWithParam<BareCase> {};

TEST_P(BareWalls, AreTheCellsThatSeeATileButFindNoMesh) {
  const BareCase& c = GetParam();
  LevelMessage level = level_from_picture(c.picture);
  apply_turns(level, c.turns);
  const auto board = BoardGrid::build(level);
  ASSERT_TRUE(board);
  std::vector<std::string> bare;
  for (const UntiledGround& cell : untiled_ground(*board)) bare.push_back(describe_untiled(cell));
  EXPECT_EQ(bare, c.bare);
}

glm::quat about(float degrees, glm::vec3 axis) {
  return glm::angleAxis(glm::radians(degrees), axis);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, BareWalls,
    testing::Values(
        BareCase{"walls all round", kRing, {}, {}},
        // Tiles on all four sides and ground at one diagonal: the table has no such wall.
        BareCase{"one diagonal walled",
                 {"#####", "#ooo#", "#o#o#", "#oo##", "#####"},
                 {},
                 {"(2, 2) key 11121111"}},
        // The top cell sees no tile and is bare on purpose; below it, the wall that sees it
        // across the gap reads ground where the table wants nothing.
        BareCase{
            "a cell further off", {"#..", "...", "###", "#o#", "###"}, {}, {"(0, 2) key 20212000"}},
        // A plain cell stops the rays and reads as nothing.
        BareCase{"a plain cell in the wall",
                 {"#####", "#ooo#", "Do#o#", "#ooo#", "#####"},
                 {},
                 {"(0, 3) key 22110000", "(0, 1) key 01122000"}},
        // Quarter turns keep the key foreseeable; other turns and tipping a cell over do not.
        BareCase{"turned cells",
                 kRing,
                 {{4, 4, about(90, {0, 1, 0})},
                  {4, 0, about(45, {0, 1, 0})},
                  {0, 0, about(180, {0, 0, 1})}},
                 {"(0, 0) turned off the cell grid", "(4, 0) turned off the cell grid"}}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

TEST(LevelCheck, ABareWallFailsASolvableLevelAndNamesTheCell) {
  const LevelReport report =
      check_level(level_from_picture({"#####", "#ooo#", "#o#o#", "#oo##", "#####"}), 12);
  EXPECT_FALSE(report.ok);
  EXPECT_GT(report.fewest, 0) << "still solved";
  ASSERT_EQ(report.untiled.size(), 1u);
  EXPECT_EQ(report.problem,
            "1 ground cell(s) would have no wall mesh, the first at (2, 2) key 11121111");

  // With a solving problem too, both are named.
  const LevelReport trapped = check_level(
      level_from_picture({"#####", "#ooo#", "#o#o#", "#oo##", "#####", "#o###", "#####"}), 12);
  EXPECT_FALSE(trapped.ok);
  EXPECT_EQ(trapped.problem,
            "1 tile(s) can never be painted, the first at (1, 1); 1 ground cell(s) would have no "
            "wall mesh, the first at (2, 4) key 11121111");
}

}  // namespace
}  // namespace pondrix
