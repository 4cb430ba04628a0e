#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map/board_grid.h"

namespace engine {
class Scene;
}

namespace pondrix {

class RockerController;

// "up,right,down,left": one move per name, separated by commas (spaces around a name are
// allowed). Nothing, with the reason in `error`, for an empty list or an unknown name.
[[nodiscard]] std::optional<std::vector<Direction>> parse_replay_moves(std::string_view text,
                                                                       std::string* error);

// The joystick angle of a move: up 0, left 90, right −90, down 180.
[[nodiscard]] float replay_angle(Direction direction);

// One move as a thumb makes it on the joystick: a press on the base's centre, a drag most of
// the way to its rim in the move's direction, a release.
void drag_joystick(RockerController& joystick, Direction direction);

struct ReplayOptions {
  // Adds the registry, the map builder and the board templates; empty: the game's own.
  std::function<void(engine::Scene&)> add_board;
  // Builds the whole scene (the game's, with its screens) instead of the play parts; the level
  // then starts by a press of the start button, as a player starts it. Empty: the play parts
  // (build_play_scene with add_board), started by the flow's two states.
  std::function<void(engine::Scene&)> build_scene;
  double frame_seconds = 1.0 / 60.0;
};

enum class ReplayOutcome { won, out_of_steps, unfinished };

struct ReplayResult {
  ReplayOutcome outcome = ReplayOutcome::unfinished;
  int moves = 0;  // slides made
  int budget = 0;
  int painted = 0;
  int total = 0;
};

// Plays level `level` as the player would: the piece drops on its start tile, play begins, and
// each move is fed to the joystick as a press, a drag and a release, waiting for each slide to
// end. Writes one line per move (each whole, after its slide, so log lines the slide writes come
// before it) and then exactly one result line:
//   result: won moves=M budget=B
//   result: out-of-steps moves=M budget=B painted=P/T
//   result: unfinished moves=M budget=B painted=P/T
// It runs on a scratch settings store whose player level is `level` (so the budget is the
// table's for that level and the level asset `level` is the one played); the player's own save
// is never opened. The native bridge is the process's.
ReplayResult run_replay(int level, const std::vector<Direction>& moves, std::ostream& out,
                        const ReplayOptions& options = {});

// The command: parses `moves_text` and plays it. A malformed list or a negative level writes
// the reason to `err` and returns 2; a replay that ran returns 0 whatever its result.
int run_replay_command(int level, std::string_view moves_text, std::ostream& out, std::ostream& err,
                       const ReplayOptions& options = {});

}  // namespace pondrix
