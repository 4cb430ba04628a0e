#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/board_plan.h"
#include "app/panel_exit.h"
#include "app/script_driver.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_queue.h"
#include "framework/zorvane.h"
#include "map/map_controller.h"
#include "play/game_controller.h"
#include "play/interface_paths.h"
#include "play/play_scene.h"
#include "play/player_controller.h"
#include "play/replay.h"
#include "ui/layer_group.h"
#include "ui/ph_window.h"

namespace pondrix::app {
namespace {

constexpr double kPlayFrameSeconds = 1.0 / 60.0;
// A player looks before the next tap: panels react to a press with a tween or a video, and a
// second press during it would be a second choice, not the same one.
constexpr double kSettleSeconds = 0.6;
// A way out pressed this often while it stays on screen is doing nothing (a failing video).
constexpr int kMaxPressesPerButton = 3;

// The stamina window's offers, best first: free, a video, then currency; each starts the level.
constexpr const char* kStaminaOffers[] = {ui_paths::kPowerFreeButton,
                                          ui_paths::kPowerFirstVideoButton,
                                          ui_paths::kPowerVideoButton, ui_paths::kPowerCashButton};
constexpr const char* kStaminaCloses[] = {ui_paths::kPowerFirstCloseButton,
                                          ui_paths::kPowerCloseButton};

// The state's number is the index, so the names must follow the enum's order and the bound 9 must
// grow with the table. The -1 of flow_state() falls outside and reads "no flow".
const char* state_name(int state) {
  static const char* const kNames[] = {"Standby",   "Enter_Game",      "In_Game",
                                       "Game_Over", "Game_Settlement", "Enter_Main",
                                       "In_Main",   "Success",         "Failed"};
  return state >= 0 && state < 9 ? kNames[state] : "no flow";
}

int flow_state() {
  const GameController* flow = GameController::Instance();
  return flow ? static_cast<int>(flow->m_state) : -1;
}

// Null covers a missing layer group, a missing layer and one that is not active in the hierarchy,
// so callers can test for "on screen" with one check.
engine::GameObject* open_layer(std::string_view key) {
  const LayerGroup* layers = LayerGroup::Instance();
  engine::GameObject* layer = layers ? layers->layer(key) : nullptr;
  return layer && layer->active_in_hierarchy() ? layer : nullptr;
}

}  // namespace

// Seconds are rounded to the nearest whole number: 41.4 prints as 41, 41.5 as 42.
std::string autoplay_line(const AutoplayReport& r) {
  std::ostringstream o;
  o << "autoplay: won=" << r.won << " level=" << r.level << " currency=" << r.currency
    << " stamina=" << r.stamina << " skins=" << r.skins
    << " seconds=" << static_cast<long long>(std::llround(r.seconds));
  return o.str();
}

Autoplay::Autoplay(engine::Scene& scene, int levels, bool take_double)
    : scene_(scene),
      levels_(levels),
      take_double_(take_double),
      frame_seconds_(kPlayFrameSeconds) {}

// Without the hub the player's figures stay 0, while wins and time are still filled in.
AutoplayReport Autoplay::report() const {
  AutoplayReport r;
  r.won = won_;
  r.seconds = scene_.time().time;
  if (const Zorvane* hub = Zorvane::Instance()) {
    const PlayerData& p = hub->player_data;
    r.level = p.level;
    r.currency = p.default_currency;
    r.stamina = p.ph;
    r.skins = static_cast<int>(p.skins.size());
  }
  return r;
}

// succeeded() can be true before over_ is set, while the last win still settles; a frame limit hit
// in that gap must not turn the run into a failure.
void Autoplay::stopped_early(const std::string& why) {
  if (!over_ && !succeeded()) give_up(why + ", on " + where());
}

// The first reason is kept, as later ones may only follow from it.
void Autoplay::give_up(const std::string& why) {
  over_ = true;
  if (failure_.empty()) failure_ = why;
}

bool Autoplay::before_frame() {
  if (over_) return false;
  const double now = scene_.time().time;
  if (scene_.time().frame_count == 0) idle_since_ = now;

  // A win is the flow leaving play for Game_Over; the next level's frames count from there.
  const int state = flow_state();
  if (state != last_state_) {
    // Only a direct step from In_Game to Game_Over between two calls counts; reaching Game_Over
    // from another state adds no win.
    if (last_state_ == static_cast<int>(Game_State::In_Game) &&
        state == static_cast<int>(Game_State::Game_Over)) {
      ++won_;
      level_frames_ = 0;
    }
    last_state_ = state;
    idle_since_ = now;
  }
  // Calls that merely feed a gesture or wait are counted too. At 1/60 s a frame, 30,000 frames are
  // 500 game seconds.
  if (++level_frames_ > kFramesPerLevel) {
    give_up("level " + std::to_string(report().level) + " not won after " +
            std::to_string(kFramesPerLevel) + " frames, on " + where());
    return false;
  }

  engine::InputQueue& queue = scene_.service<engine::InputQueue>();
  // While step() returns true the frame belongs to the gesture. Once it returns false the gesture
  // is dropped and the same call goes on to the checks below.
  if (gesture_ && gesture_->step(queue)) return true;
  gesture_.reset();
  // A missing piece counts as a slide that has ended, so a board removed in mid-slide does not
  // hold the bot here.
  if (sliding_) {
    const PlayerController* piece = PlayerController::Instance();
    if (piece && piece->is_moving) return true;
    sliding_ = false;
  }
  // The last win alone does not end the run: until the level has settled, decide() still runs and
  // can take the reward. Testing this before decide() keeps the bot from starting one level too
  // many.
  if (won_ >= levels_ && level_settled()) {
    over_ = true;
    return false;
  }
  if (now < settle_until_) return true;

  const Act act = decide();
  // play() can give up from inside decide(), so the result counts only if the run is still on.
  if (over_) return false;
  // Chosen after decide(), because that call can begin or end the wait for stamina.
  frame_seconds_ = waiting_for_stamina_ ? engine::Time::max_delta_time : kPlayFrameSeconds;
  if (act == Act::acted) {
    idle_since_ = now;
    return true;
  }
  const double limit = waiting_for_stamina_ ? kStaminaWaitSeconds : kStuckSeconds;
  if (now - idle_since_ > limit) {
    give_up("nothing to press for " + std::to_string(static_cast<int>(limit)) + " s, on " +
            where());
    return false;
  }
  return true;
}

// The layers are checked besides the flow: an open "Success" or "Load" holds settling back even
// when the state has moved on.
bool Autoplay::level_settled() const {
  const int s = flow_state();
  const bool between = s == static_cast<int>(Game_State::Game_Over) ||
                       s == static_cast<int>(Game_State::Game_Settlement) ||
                       s == static_cast<int>(Game_State::Success) ||
                       s == static_cast<int>(Game_State::Enter_Main);
  return !between && !open_layer("Success") && !open_layer("Load");
}

// The first match wins, in nearly the order decide() looks. "the main screen" is also the fallback
// for whatever matched nothing, so the flow name in brackets tells such cases apart.
std::string Autoplay::where() const {
  std::string out;
  if (open_layer("Success")) {
    out = "the result screen";
  } else if (open_layer("PH")) {
    out = "the stamina window";
  } else if (const std::string panels = open_panels(scene_); !panels.empty()) {
    out = "the panel " + panels;
  } else if (flow_state() == static_cast<int>(Game_State::In_Game)) {
    out = "the game screen";
  } else {
    out = "the main screen";
  }
  return out + " (flow " + state_name(flow_state()) + ")";
}

// tap_refusal() answers with a reason, or with an empty string when the tap can go ahead; the
// reason is dropped here because callers just try their next choice.
bool Autoplay::press(engine::GameObject* target, const std::string& name) {
  engine::Vec2 centre{0, 0};
  if (!tap_refusal(scene_, target, name, &centre).empty()) return false;
  tap_at(centre);
  return true;
}

// The first step is queued at once, in the frame that made the decision; before_frame() feeds the
// rest. The settle time therefore counts from the start of the tap, not from its end.
void Autoplay::tap_at(engine::Vec2 centre) {
  gesture_ = Gesture::tap(centre);
  gesture_->step(scene_.service<engine::InputQueue>());
  settle_until_ = scene_.time().time + kSettleSeconds;
}

Autoplay::Act Autoplay::decide() {
  // A panel may open over the result screen (the roulette after some wins): its way out
  // comes first, as the screen's buttons are covered until it closes.
  if (engine::GameObject* result = open_layer("Success")) {
    if (result_screen(*result) == Act::acted) return Act::acted;
    return panels();
  }
  asked_double_ = false;
  presses_result_ = 0;
  if (engine::GameObject* window = open_layer("PH")) {
    // A player watches the video an offer asked for: the window ignores presses meanwhile, and
    // neither the next offer nor the close is tried until this one has failed.
    if (const auto* w = window->get_component<PHWindow>(); w && w->waiting_for_video()) {
      return Act::idle;
    }
    if (stamina_window(*window) == Act::acted) return Act::acted;
  } else {
    tried_offers_.clear();
  }
  if (panels() == Act::acted) return Act::acted;
  if (waiting_for_stamina_) {
    const Zorvane* hub = Zorvane::Instance();
    if (hub && hub->player_data.ph <= 0) return Act::idle;
    waiting_for_stamina_ = false;
    engine::log("autoplay: a stamina point came after " +
                std::to_string(std::lround(scene_.time().time - wait_started_)) + " game seconds");
  }
  if (play() == Act::acted) return Act::acted;
  return main_screen();
}

// With take_double the first press asks for the double and makes the count 1; if the layer is
// still open later, the plain reward is pressed once and the count becomes 2, after which the
// handler is idle. Without take_double the single plain press is the last.
Autoplay::Act Autoplay::result_screen(engine::GameObject& layer) {
  // One choice per screen: the plain reward stays pressable through the exit, and each press
  // would pay again. The double is asked for once; when its video fails the plain one follows.
  if (presses_result_ > 0 && !(asked_double_ && presses_result_ == 1)) return Act::idle;
  const bool want_double = take_double_ && !asked_double_;
  const char* choice = want_double ? ui_paths::kSuccessDouble : ui_paths::kSuccessDefault;
  // A refused press leaves the flag and the count as they were, so the same choice is tried again
  // on a later call.
  if (!press(layer.find(choice), choice)) return Act::idle;
  asked_double_ = asked_double_ || want_double;
  ++presses_result_;
  return Act::acted;
}

Autoplay::Act Autoplay::stamina_window(engine::GameObject& layer) {
  for (const char* offer : kStaminaOffers) {
    if (std::find(tried_offers_.begin(), tried_offers_.end(), offer) != tried_offers_.end()) {
      continue;
    }
    if (press(layer.find(offer), offer)) {
      tried_offers_.push_back(offer);
      engine::log(std::string("autoplay: stamina window: ") + offer);
      return Act::acted;
    }
  }
  for (const char* close : kStaminaCloses) {
    if (press(layer.find(close), close)) {
      const Zorvane* hub = Zorvane::Instance();
      waiting_for_stamina_ = hub && hub->player_data.ph <= 0;
      if (waiting_for_stamina_) {
        wait_started_ = scene_.time().time;
        engine::log(std::string("autoplay: stamina window: ") + close +
                    "; no offer works, waiting on the main screen for a point");
      }
      return Act::acted;
    }
  }
  return Act::idle;
}

// The filter makes the search pass over a button already pressed three times, so another way out
// can be found. The exit comes with its centre, which is why tap_at() is called directly rather
// than through press().
Autoplay::Act Autoplay::panels() {
  const std::optional<PanelExit> exit =
      find_panel_exit(scene_, [this](const engine::GameObject& b) {
        const auto it = presses_.find(&b);
        return it == presses_.end() || it->second < kMaxPressesPerButton;
      });
  if (!exit) {
    presses_.clear();
    return Act::idle;
  }
  ++presses_[exit->button];
  tap_at(exit->centre);
  return Act::acted;
}

// The state is tested before the button, so a start button still visible while the flow changes
// state is not pressed.
Autoplay::Act Autoplay::main_screen() {
  const int s = flow_state();
  if (s != static_cast<int>(Game_State::Standby) && s != static_cast<int>(Game_State::In_Main)) {
    return Act::idle;
  }
  return press(find_element(scene_, ui_paths::kStartButton), ui_paths::kStartButton) ? Act::acted
                                                                                     : Act::idle;
}

// Sends at most one swipe a call and sets sliding_, which keeps before_frame() from deciding again
// until the piece rests.
Autoplay::Act Autoplay::play() {
  if (flow_state() != static_cast<int>(Game_State::In_Game)) return Act::idle;
  const PlayerController* piece = PlayerController::Instance();
  const MapController* map = MapController::Instance();
  engine::GameObject* board = map ? map->current_board() : nullptr;
  if (!piece || !board || piece->is_moving) return Act::idle;
  // A swipe that starts on a panel or a curtain is the panel's, not the joystick's.
  const auto* events = scene_.find_service<engine::EventSystem>();
  if (events && events->raycast(kJoystickPosition)) return Act::idle;
  if (planned_board_.get() != board) {
    // A new board, or the same level built again after a restart: plan from its start.
    BoardPlan plan = plan_board(*board, piece->transform().position(), piece->step);
    if (!plan.error.empty()) {
      give_up("level " + std::to_string(report().level) + ": " + plan.error);
      return Act::idle;
    }
    // The plan belongs to this board object: later calls with the same one continue at next_move_,
    // a different one is planned from move 0.
    planned_board_ = board;
    plan_ = std::move(plan.moves);
    next_move_ = 0;
  }
  if (next_move_ >= plan_.size()) {
    give_up("level " + std::to_string(report().level) + ": every planned move was made and the " +
            "level is not won");
    return Act::idle;
  }
  // The index advances as the swipe is queued, so each planned move is sent once.
  gesture_ = Gesture::drag(replay_angle(plan_[next_move_++]));
  gesture_->step(scene_.service<engine::InputQueue>());
  sliding_ = true;
  return Act::acted;
}

}  // namespace pondrix::app
