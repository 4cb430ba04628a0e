/*
 * Plays a list of moves on a level by itself and reports how it went. The text is parsed into
 * directions, each direction becomes a press, drag and release on the joystick, and frames are run
 * until the piece has stopped. Each move gives one line of output, and the final state gives the
 * result line. The scratch settings store must be installed before the scene is built, and the
 * level set before the first frame.
 */
#include "play/replay.h"

#include <cctype>
#include <ostream>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_input.h"
#include "framework/event_controller.h"
#include "framework/zorvane.h"
#include "map/map_controller.h"
#include "map/slideway_item.h"
#include "play/game_controller.h"
#include "play/interface_paths.h"
#include "play/play_scene.h"
#include "play/player_controller.h"
#include "ui/layer_group.h"

namespace pondrix {
namespace {

// The casts are needed because std::isspace is undefined for negative values, which a plain char
// can hold. Text made only of blanks comes back empty.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

engine::Vec2 push_of(Direction d) {
  switch (d) {
    case Direction::up:
      return {0, 1};
    case Direction::down:
      return {0, -1};
    case Direction::left:
      return {-1, 0};
    case Direction::right:
      return {1, 0};
  }
  return {0, 0};
}

engine::PointerEvent pointer(engine::PointerPhase phase, engine::Vec2 at, engine::Vec2 pressed) {
  engine::PointerEvent e;
  e.phase = phase;
  e.position = at;
  e.press_position = pressed;
  return e;
}

// Writes the total in every case, so the pointer must not be null. Without a board both counts are
// 0.
int painted_tiles(int* total) {
  std::vector<SlidewayItem*> tiles;
  if (const MapController* map = MapController::Instance()) {
    if (engine::GameObject* board = map->current_board()) {
      board->get_components_in_children(tiles, true);
    }
  }
  int painted = 0;
  for (const SlidewayItem* t : tiles) painted += t->is_active ? 1 : 0;
  *total = static_cast<int>(tiles.size());
  return painted;
}

}  // namespace

std::optional<std::vector<Direction>> parse_replay_moves(std::string_view text,
                                                         std::string* error) {
  std::vector<Direction> moves;
  std::size_t start = 0;
  int index = 1;
  // For "up, left" the first pass takes "up" and moves start past the comma, and the second trims
  // " left" and ends, as no comma follows. An empty text fails as move 1 and "up," as move 2. The
  // first bad word discards the moves read so far.
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view piece =
        trim(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
    bool known = false;
    for (const Direction d : kDirections) {
      if (piece == direction_name(d)) {
        moves.push_back(d);
        known = true;
      }
    }
    if (!known) {
      if (error) {
        *error = piece.empty() ? "move " + std::to_string(index) + " is empty"
                               : "move " + std::to_string(index) + " \"" + std::string(piece) +
                                     "\" is not up, down, left or right";
      }
      return std::nullopt;
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
    ++index;
  }
  return moves;
}

void drag_joystick(RockerController& joystick, Direction direction) {
  const engine::Vec2 centre = joystick.base_center();
  // The push is 0.4 of the joystick's size from its centre. The press position stays at the centre
  // in all three events, so the drag keeps its full length on release.
  const engine::Vec2 to = centre + push_of(direction) * kJoystickSize * 0.4f;
  joystick.on_pointer_down(pointer(engine::PointerPhase::down, centre, centre));
  joystick.on_drag(pointer(engine::PointerPhase::drag, to, centre));
  joystick.on_pointer_up(pointer(engine::PointerPhase::up, to, centre));
}

// These angles match the ranges in PlayerController::move_event: 0 is forward, 90 left and -90
// right, while 180 lies outside those three ranges and so means behind.
float replay_angle(Direction direction) {
  switch (direction) {
    case Direction::up:
      return 0;
    case Direction::left:
      return 90;
    case Direction::right:
      return -90;
    case Direction::down:
      return 180;
  }
  return 0;
}

ReplayResult run_replay(int level, const std::vector<Direction>& moves, std::ostream& out,
                        const ReplayOptions& options) {
  // The player's own save is never touched: everything this run writes goes to a scratch store.
  engine::MemorySettingsStore scratch;
  const engine::ScopedSettingsStore installed(scratch);

  ReplayResult result;
  {
    // The inner block destroys the scene while the scratch store is still installed, so a save
    // made during teardown goes there too.
    engine::Scene scene;
    if (options.build_scene) {
      options.build_scene(scene);
    } else {
      PlaySceneOptions parts_options;
      parts_options.add_board = options.add_board;
      (void)build_play_scene(scene, parts_options);
    }
    const double dt = options.frame_seconds;
    auto run_for = [&scene, dt](double seconds) {
      // The small tolerance absorbs rounding: ten additions of 0.1 come to just under 1, which
      // would otherwise run an eleventh frame for one second. The frame time must be above zero or
      // the loop does not end.
      for (double t = 0; t < seconds - 1e-9; t += dt) scene.run_frame(dt);
    };

    scene.load();
    // Set between the load and the first frame, so that the board is built for this level. The 0.2
    // s beyond the drop leaves time for the physics step that the landing waits for.
    if (Zorvane* hub = Zorvane::Instance()) hub->player_data.level = level;
    // The first frame builds the board of the player's level and drops the piece on it.
    run_for(PlayerController::kDropSeconds + 0.2);

    GameController* flow = GameController::Instance();
    PlayerController* piece = PlayerController::Instance();
    const engine::GameObject* canvas = scene.find("Canvas");
    const engine::GameObject* rocker = canvas ? canvas->find(ui_paths::kRocker) : nullptr;
    RockerController* joystick = rocker ? rocker->get_component<RockerController>() : nullptr;
    // The joystick is found through the canvas, so passing this check also proves that canvas is
    // not null below.
    if (!flow || !piece || !joystick) {
      out << "result: unfinished moves=0 budget=0 painted=0/0\n";
      return result;
    }
    // Play begins as on the game screen: with its start button in the game's own scene, else
    // with the flow's two states; moves count once the game buttons are in.
    engine::Button* start = nullptr;
    const engine::GameObject* b = canvas->find(ui_paths::kStartButton);
    if (options.build_scene && b) start = b->get_component<engine::Button>();
    if (start) {
      (void)start->press();
      // Gives up after ten simulated seconds. If the state has not been reached by then, the moves
      // below are reported as ignored.
      for (double t = 0; flow->m_state != Game_State::In_Game && t < 10; t += dt) {
        scene.run_frame(dt);
      }
    } else {
      EventController::SendMessage(Game_State::Enter_Game);
      EventController::SendMessage(Game_State::In_Game);
      run_for(0.5);
      // Set directly as well, because move_event refuses every drag in any other state.
      flow->m_state = Game_State::In_Game;
    }
    // Read before the first move, since each slide takes one from step.
    result.budget = piece->step;
    const LayerGroup* layers = LayerGroup::Instance();
    const engine::GameObject* window = layers ? layers->layer("Step") : nullptr;
    auto window_open = [window] { return window && window->active_self(); };

    int number = 0;
    for (const Direction move : moves) {
      ++number;
      // Written whole once the slide is over: the board logs while it slides.
      std::ostringstream line;
      line << "move " << number << ": " << direction_name(move) << " -> ";
      if (flow->m_state != Game_State::In_Game) {
        line << "ignored, the level is over\n";
        out << line.str() << std::flush;
        continue;
      }
      // Taken before the drag, so that a refusal can be explained: below 1 the budget was used up,
      // otherwise there was no room.
      const int steps_before = piece->step;
      drag_joystick(*joystick, move);
      // Read before any frame runs. A move that is taken sets the flag at once in slide, so false
      // means that the drag was refused.
      const bool slid = piece->is_moving;
      // The tween, its contacts and the arrival advance only with frames. The ten-second limit
      // keeps a slide that does not finish from hanging the run.
      for (double t = 0; piece->is_moving && t < 10; t += dt) scene.run_frame(dt);
      scene.run_frame(dt);
      int total = 0;
      const int painted = painted_tiles(&total);
      if (!slid) {
        line << (steps_before < 1 ? "refused, no steps left" : "refused, no room") << "\n";
        out << line.str() << std::flush;
        continue;
      }
      ++result.moves;
      // Rounded because the tween works in floats: a plain cast would turn 2.9999 into 2.
      const engine::Vec3 at = piece->transform().position();
      line << "stopped at (" << static_cast<int>(std::lround(at.x)) << ", "
           << static_cast<int>(std::lround(at.z)) << "), painted " << painted << "/" << total
           << ", steps left " << piece->step << "\n";
      out << line.str() << std::flush;
    }
    // Counted again after the loop, so an empty move list still reports the board's totals.
    result.painted = painted_tiles(&result.total);
    // A fully painted board counts as won even if the flow has not reached Game_Over yet. The
    // total must be above 0, or a missing board with 0 of 0 painted would pass as a win.
    const bool won = flow->m_state == Game_State::Game_Over ||
                     (result.total > 0 && result.painted == result.total);
    result.outcome = won             ? ReplayOutcome::won
                     : window_open() ? ReplayOutcome::out_of_steps
                                     : ReplayOutcome::unfinished;
  }
  switch (result.outcome) {
    case ReplayOutcome::won:
      out << "result: won moves=" << result.moves << " budget=" << result.budget << "\n";
      break;
    case ReplayOutcome::out_of_steps:
      out << "result: out-of-steps moves=" << result.moves << " budget=" << result.budget
          << " painted=" << result.painted << "/" << result.total << "\n";
      break;
    case ReplayOutcome::unfinished:
      out << "result: unfinished moves=" << result.moves << " budget=" << result.budget
          << " painted=" << result.painted << "/" << result.total << "\n";
      break;
  }
  return result;
}

int run_replay_command(int level, std::string_view moves_text, std::ostream& out, std::ostream& err,
                       const ReplayOptions& options) {
  if (level < 0) {
    err << "pondrix: --level must be 0 or more, not " << level << "\n";
    return 2;
  }
  std::string error;
  const std::optional<std::vector<Direction>> moves = parse_replay_moves(moves_text, &error);
  if (!moves) {
    err << "pondrix: bad --moves: " << error << "\n";
    return 2;
  }
  run_replay(level, *moves, out, options);
  // Zero means that the run took place, whatever its outcome; a loss shows only in the printed
  // result line. Bad arguments return 2 before a scene is built.
  return 0;
}

}  // namespace pondrix
