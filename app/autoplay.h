#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/player_input.h"
#include "engine/core/object.h"
#include "map/board_grid.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace pondrix::app {

// What a run of the bot ended with, for its one line.
struct AutoplayReport {
  int won = 0;
  int level = 0;
  int currency = 0;
  int stamina = 0;
  int skins = 0;
  double seconds = 0;  // game seconds
};

// "autoplay: won=3 level=3 currency=150 stamina=3 skins=1 seconds=41"
[[nodiscard]] std::string autoplay_line(const AutoplayReport& report);

// Plays levels the way a person does, between frames (FrameLoopOptions::before_frame): it looks
// at the scene, decides what a player would press, and presses it through the same input stream
// as the script driver, one gesture at a time. On the main screen it taps start; in play it reads
// the board, plans the moves and swipes them one by one, each after the last slide has ended; on
// the result screen it takes the plain reward (or the doubled one once, with `take_double`); a
// panel that opened by itself is left by its close button, after its free offer when it has one;
// out of stamina it takes the stamina window's first offer it can (free, video, currency), and
// when none works it closes the window and waits on the main screen for the next point, on long
// frames so the wait costs little.
//
// It never hangs: a level gets a bounded number of frames, and a screen on which nothing can be
// pressed for a while ends the run; failure() then says why and where.
class Autoplay {
 public:
  Autoplay(engine::Scene& scene, int levels, bool take_double);

  // Queues this frame's input; false when the run is over (all levels won, or given up).
  bool before_frame();
  // The frame length the next frame should have (the loop's simulated frame).
  [[nodiscard]] double frame_seconds() const { return frame_seconds_; }
  // The loop ended before the bot did (a frame limit).
  void stopped_early(const std::string& why);

  [[nodiscard]] AutoplayReport report() const;
  [[nodiscard]] const std::string& failure() const { return failure_; }
  [[nodiscard]] bool succeeded() const { return failure_.empty() && won_ >= levels_; }

  // Frames one level may take, waits for stamina included, before the bot gives up.
  static constexpr std::int64_t kFramesPerLevel = 30'000;
  // Game seconds without anything to press, outside a wait for stamina, before it gives up.
  static constexpr double kStuckSeconds = 60;
  // The longest wait for a stamina point, with a margin over its 300-second countdown.
  static constexpr double kStaminaWaitSeconds = 400;

 private:
  enum class Act { acted, idle };
  Act decide();
  Act result_screen(engine::GameObject& layer);
  Act stamina_window(engine::GameObject& layer);
  Act panels();
  Act main_screen();
  Act play();
  bool press(engine::GameObject* target, const std::string& name);
  void tap_at(engine::Vec2 centre);
  void give_up(const std::string& why);
  [[nodiscard]] std::string where() const;
  [[nodiscard]] bool level_settled() const;

  engine::Scene& scene_;
  int levels_;
  bool take_double_;
  int won_ = 0;
  std::optional<Gesture> gesture_;
  double frame_seconds_;
  std::string failure_;
  bool over_ = false;
  int last_state_ = -1;
  std::int64_t level_frames_ = 0;
  double idle_since_ = 0;    // game time of the last thing done or seen change
  double settle_until_ = 0;  // no decision before this game time, after a tap
  // Presses per button while panels are open: one pressed over and over without effect (a
  // video that keeps failing) is left alone, so the bot tries the next way out.
  std::map<const engine::GameObject*, int> presses_;
  // The stamina window's offers tried since it opened, and whether the result screen's double
  // reward has been asked for on this screen.
  std::vector<std::string> tried_offers_;
  bool asked_double_ = false;
  int presses_result_ = 0;
  bool waiting_for_stamina_ = false;
  double wait_started_ = 0;  // game time the wait for a stamina point began
  // The board being played, its plan and how far it has got.
  engine::Handle<engine::GameObject> planned_board_;
  std::vector<Direction> plan_;
  std::size_t next_move_ = 0;
  bool sliding_ = false;
};

}  // namespace pondrix::app
