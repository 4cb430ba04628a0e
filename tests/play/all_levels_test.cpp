// Every shipped level played through the real input path: the solver's moves are fed to the
// joystick as presses, drags and releases, at 60 and at 5 frames a second. Each shard plays its
// levels one after the other in one scene, going from level to level as the game does (back to
// the main screen, the next board built, the piece dropped under the curtain).

#include <optional>

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "framework/step_table.h"
#include "map/board_grid.h"
#include "map/level_solver.h"
#include "play/replay.h"
#include "play/step_helper.h"
#include "play/step_window_helper.h"
#include "tests/play/play_fixture.h"

namespace pondrix {
namespace {

constexpr int kLevels = 195;
constexpr int kShards = 13;
constexpr int kPerShard = kLevels / kShards;

struct Shard {
  double frame_seconds;
  int index;
};

void PrintTo(const Shard& s, std::ostream* os) {
  *os << "levels " << s.index * kPerShard << " to " << s.index * kPerShard + kPerShard - 1 << " at "
      << std::lround(1 / s.frame_seconds) << " fps";
}

class AllLevelsTest : public testing_support::PlayFixture,
                      public ::testing::WithParamInterface<Shard> {
 protected:
  void SetUp() override {
    frame_seconds = GetParam().frame_seconds;
    PlayFixture::SetUp();
  }

  // The player's level becomes `level` and its board is put in front of the player: at the
  // start of the run by the first frame, later as the return to the main screen does it.
  void bring_level(int level, bool first) {
    if (first) {
      start(level);
      return;
    }
    Zorvane::Instance()->player_data.level = level;
    EventController::SendMessage(Game_Event::Create_Map);
    frames(1, frame_seconds);  // the old board goes at the end of this frame
    EventController::SendMessage(Game_Event::Map_Load_Success);
    EventController::SendMessage(Game_State::In_Main);
    run_game_seconds(0.75);
  }

  [[nodiscard]] Cell piece_cell() const {
    const engine::Vec3 p = piece_position();
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))};
  }

  // Feeds `moves` to the joystick; each must slide the piece where the board model says.
  void play_moves(const BoardGrid& board, const std::vector<Direction>& moves) {
    Cell at = board.start();
    for (std::size_t i = 0; i < moves.size(); ++i) {
      const BoardGrid::Move expected = board.move(at, moves[i]);
      drag_joystick(*parts.joystick, moves[i]);
      ASSERT_TRUE(parts.piece->is_moving) << "move " << i + 1 << " " << direction_name(moves[i]);
      settle();
      ASSERT_FALSE(parts.piece->is_moving);
      ASSERT_EQ(piece_cell(), expected.to) << "move " << i + 1 << " " << direction_name(moves[i]);
      at = expected.to;
    }
  }

  void play_level(int level) {
    SCOPED_TRACE("Level" + std::to_string(level));
    const std::optional<LevelMessage> record =
        ResourcesController::Instance()->get_map_message(level);
    ASSERT_TRUE(record);
    std::string error;
    const std::optional<BoardGrid> board = BoardGrid::build(*record, &error);
    ASSERT_TRUE(board) << error;
    const SolveResult solved = solve_board(*board);
    ASSERT_EQ(solved.status, SolveStatus::solved);
    const int length = static_cast<int>(solved.moves.size());
    const int budget = step_budget(level);
    ASSERT_LE(length, budget);

    ASSERT_EQ(piece_cell(), board->start());
    enter_play();
    EXPECT_EQ(parts.piece->step, budget) << "the budget is loaded on entering the game";
    EXPECT_EQ(parts.counter->show->text, std::to_string(budget));

    // The win, within the budget, with every tile counted exactly once.
    play_moves(*board, solved.moves);
    EXPECT_EQ(parts.flow->m_state, Game_State::Game_Over);
    EXPECT_EQ(budget - parts.piece->step, length);
    EXPECT_EQ(parts.flow->total_count(), static_cast<int>(board->tiles().size()));
    EXPECT_EQ(parts.flow->active_count(), parts.flow->total_count());
    EXPECT_EQ(painted(), parts.flow->total_count());
    EXPECT_FALSE(step_window_open());

    // A budget one move short: restart, and the window opens when the steps run out.
    parts.flow->m_state = Game_State::In_Game;
    EventController::SendMessage(Game_Event::Restart);
    run_game_seconds(0.75);
    ASSERT_EQ(parts.flow->active_count(), 1);
    ASSERT_EQ(parts.piece->step, budget) << "a restart refills the budget";
    parts.piece->step = length - 1;
    std::vector<Direction> short_of_one(solved.moves.begin(), solved.moves.end() - 1);
    play_moves(*board, short_of_one);
    EXPECT_EQ(parts.flow->m_state, Game_State::In_Game);
    EXPECT_LT(parts.flow->active_count(), parts.flow->total_count());
    EXPECT_EQ(step_window_open(), length > 1) << "a first move refused opens nothing";
    drag_joystick(*parts.joystick, solved.moves.back());
    frames(2, frame_seconds);
    EXPECT_FALSE(parts.piece->is_moving) << "no steps: the last move is refused";

    // Back to the main screen; the level is abandoned.
    if (step_window_open()) {
      parts.step_window->on_click_close();
    } else {
      EventController::SendMessage(Game_State::Enter_Main);
    }
    EXPECT_FALSE(step_window_open());
    EXPECT_EQ(Zorvane::Instance()->player_data.level, level);
  }
};

TEST_P(AllLevelsTest, EachLevelIsWonThroughTheJoystickWithinItsBudget) {
  const int first = GetParam().index * kPerShard;
  for (int level = first; level < first + kPerShard; ++level) {
    bring_level(level, level == first);
    play_level(level);
    if (HasFatalFailure()) return;
  }
}

std::vector<Shard> all_shards() {
  std::vector<Shard> out;
  for (const double dt : {1.0 / 60, 1.0 / 5}) {
    for (int i = 0; i < kShards; ++i) out.push_back({dt, i});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, AllLevelsTest, ::testing::ValuesIn(all_shards()),
                         [](const auto& info) {
                           const int fps =
                               static_cast<int>(std::lround(1 / info.param.frame_seconds));
                           return std::to_string(fps) + "fps_levels" +
                                  std::to_string(info.param.index * kPerShard) + "to" +
                                  std::to_string(info.param.index * kPerShard + kPerShard - 1);
                         });

}  // namespace
}  // namespace pondrix
