/*
 * Checks level replays from text to verdict: move names are parsed into directions, run_replay
 * plays them on a numbered level and writes a line per move plus a result line, and
 * run_replay_command returns an exit code on top. Move lists are derived from the level's own
 * board, either as the solver's answer or as a deliberately poor walk, so the expected outcome
 * follows from the level data. EventController is static, so the fixture clears it before and
 * after each test to keep one replay from reaching the next.
 */
#include "play/replay.h"

#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "framework/event_controller.h"
#include "framework/step_table.h"
#include "map/level_solver.h"
#include "map/resources_controller.h"
#include "tests/map/board_picture.h"

namespace pondrix {
namespace {

// A final newline adds no empty entry, so "a\nb\n" gives two lines and the tests can compare the
// size with the move count. Empty text gives an empty vector, on which back() must not be called.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A file that cannot be opened leaves the text empty, and the result then depends on
// parse_level_message. Callers assert the optional before they use the board.
std::optional<BoardGrid> shipped_board(int level) {
  const std::string file = ResourcesController::asset_dir() + "/Pondrix/Cfg/Level/Level" +
                           std::to_string(level) + ".json";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::optional<LevelMessage> record = parse_level_message(text.str());
  return record ? BoardGrid::build(*record) : std::nullopt;
}

// `count` moves that all slide and never paint the whole board, picked on the board model.
std::vector<Direction> wasteful_moves(const BoardGrid& board, int count) {
  std::vector<Direction> out;
  // Tile 0 counts as painted before the first move, so sliding back over it is not fresh paint.
  std::set<int> painted{0};
  Cell at = board.start();
  for (int i = 0; i < count; ++i) {
    std::optional<std::pair<Direction, BoardGrid::Move>> best;
    std::size_t best_new = 0;
    for (const Direction d : kDirections) {
      BoardGrid::Move m = board.move(at, d);
      if (!m.moved) continue;
      std::size_t fresh = 0;
      for (const int t : m.entered) fresh += painted.count(t) ? 0 : 1;
      // Greedy choice: the slide that enters the fewest unpainted tiles wins. The strict
      // comparison keeps the earlier direction on a tie, so fresh counts of 3, 0, 0 pick the
      // second one and the walk is the same on each run.
      if (!best || fresh < best_new) {
        best.emplace(d, std::move(m));
        best_new = fresh;
      }
    }
    // With no direction left to slide the list ends short of `count`, which is why the caller
    // asserts its size.
    if (!best) break;
    out.push_back(best->first);
    painted.insert(best->second.entered.begin(), best->second.entered.end());
    at = best->second.to;
  }
  return out;
}

class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override { EventController::Clear(); }
  void TearDown() override { EventController::Clear(); }

  std::string replay(int level, const std::vector<Direction>& moves, ReplayResult* result = {}) {
    std::ostringstream out;
    const ReplayResult r = run_replay(level, moves, out);
    if (result) *result = r;
    return out.str();
  }

  engine::LogCapture log;
};

TEST(ReplayMoves, ParsesTheFourNamesAndNamesTheFirstBadOne) {
  std::string error;
  EXPECT_EQ(
      parse_replay_moves("up,right, down ,left", &error),
      (std::vector<Direction>{Direction::up, Direction::right, Direction::down, Direction::left}));
  // Positions in the messages count from 1, names are case-sensitive, and a trailing comma opens
  // one more, empty move: "up," fails at move 2.
  const std::pair<const char*, const char*> bad[] = {
      {"", "move 1 is empty"},
      {"up,,down", "move 2 is empty"},
      {"up,", "move 2 is empty"},
      {"up,Left", "move 2 \"Left\" is not up, down, left or right"},
      {"north", "move 1 \"north\" is not up, down, left or right"},
  };
  for (const auto& [text, reason] : bad) {
    EXPECT_EQ(parse_replay_moves(text, &error), std::nullopt) << text;
    EXPECT_EQ(error, reason);
  }
  EXPECT_EQ(replay_angle(Direction::up), 0);
  EXPECT_EQ(replay_angle(Direction::left), 90);
  EXPECT_EQ(replay_angle(Direction::right), -90);
  EXPECT_EQ(replay_angle(Direction::down), 180);
}

TEST_F(ReplayTest, TheSolutionWinsWithALinePerMoveAndTheResultLast) {
  const int level = 12;
  const std::optional<BoardGrid> board = shipped_board(level);
  ASSERT_TRUE(board);
  const SolveResult solved = solve_board(*board);
  ASSERT_EQ(solved.status, SolveStatus::solved);
  std::vector<Direction> moves = solved.moves;
  moves.push_back(Direction::up);  // after the win: ignored

  ReplayResult result;
  const std::vector<std::string> lines = lines_of(replay(level, moves, &result));
  // With n solving moves, `moves` holds n + 1 and the output n + 2 lines: the ignored move is at
  // index n and the result at n + 1. The assertion also guards the indexing below.
  ASSERT_EQ(lines.size(), moves.size() + 1);
  for (std::size_t i = 0; i < solved.moves.size(); ++i) {
    EXPECT_TRUE(lines[i].starts_with("move " + std::to_string(i + 1) + ": " +
                                     direction_name(moves[i]) + " -> stopped at"))
        << lines[i];
  }
  EXPECT_EQ(lines[moves.size() - 1],
            "move " + std::to_string(moves.size()) + ": up -> ignored, the level is over");
  // The ignored extra move is not counted in moves=.
  EXPECT_EQ(lines.back(), "result: won moves=" + std::to_string(solved.moves.size()) +
                              " budget=" + std::to_string(step_budget(level)));
  EXPECT_EQ(result.outcome, ReplayOutcome::won);
}

TEST_F(ReplayTest, RunningOutOfStepsAndStoppingShortAreTold) {
  const int level = 12;
  const std::optional<BoardGrid> board = shipped_board(level);
  ASSERT_TRUE(board);
  const int budget = step_budget(level);
  const int tiles = static_cast<int>(board->tiles().size());

  std::vector<Direction> waste = wasteful_moves(*board, budget);
  ASSERT_EQ(static_cast<int>(waste.size()), budget);
  // One move more than the budget: the walk spends every step, and this repeat is the one that
  // gets refused.
  waste.push_back(waste.front());
  ReplayResult result;
  std::vector<std::string> lines = lines_of(replay(level, waste, &result));
  ASSERT_EQ(result.outcome, ReplayOutcome::out_of_steps);
  EXPECT_TRUE(lines[lines.size() - 2].ends_with("refused, no steps left"))
      << lines[lines.size() - 2];
  EXPECT_EQ(lines.back(), "result: out-of-steps moves=" + std::to_string(budget) +
                              " budget=" + std::to_string(budget) + " painted=" +
                              std::to_string(result.painted) + "/" + std::to_string(tiles));
  EXPECT_LT(result.painted, tiles);

  // Two moves of the same walk neither paint the board nor use up the steps, so the replay ends
  // undecided.
  waste.resize(2);
  lines = lines_of(replay(level, waste, &result));
  EXPECT_EQ(result.outcome, ReplayOutcome::unfinished);
  EXPECT_EQ(lines.back(), "result: unfinished moves=2 budget=" + std::to_string(budget) +
                              " painted=" + std::to_string(result.painted) + "/" +
                              std::to_string(tiles));
}

TEST_F(ReplayTest, TheCommandRefusesBadInputAndNeverTouchesThePlayersStore) {
  engine::MemorySettingsStore own;
  own.set_string("PondrixZorvane.Framework.Tools.PlayerData", R"({"level":7,"ph":3})");
  const auto before = own.values();
  // Declared after `own`, so it is destroyed first and the installed store outlives its
  // installation.
  const engine::ScopedSettingsStore installed(own);

  std::ostringstream out, err;
  EXPECT_EQ(run_replay_command(3, "up,sideways", out, err), 2);
  EXPECT_EQ(err.str(),
            "pondrix: bad --moves: move 2 \"sideways\" is not up, down, left or right\n");
  EXPECT_TRUE(out.str().empty());
  EXPECT_EQ(run_replay_command(-1, "up", out, err), 2);

  // Emptied so that the count below covers this run alone: four moves and the result make five
  // lines.
  out.str("");
  EXPECT_EQ(run_replay_command(3, "up,down,left,right", out, err), 0);
  const std::vector<std::string> lines = lines_of(out.str());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_TRUE(lines.back().starts_with("result: ")) << lines.back();
  EXPECT_TRUE(lines.back().find("budget=" + std::to_string(step_budget(3))) != std::string::npos)
      << "the budget is level 3's, not the saved level 7's";
  EXPECT_EQ(own.values(), before) << "the player's store is untouched";
}

}  // namespace
}  // namespace pondrix
