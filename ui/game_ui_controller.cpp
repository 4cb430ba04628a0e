/*
 * Turns button presses and game-state messages into slides, layers and further messages. Creation
 * records where the sliding elements rest, moves the game buttons out and binds the presses;
 * enabling then subscribes the handlers made at creation. State handlers move the screen and often
 * publish the next state from a tween's end or a layer's callback. Late callbacks that need the
 * controller hold a handle, because it may be gone when they run. The hub's player record decides
 * whether a start is allowed and whether the first-game steps apply.
 */
#include "ui/game_ui_controller.h"

#include <array>
#include <string>
#include <utility>

#include "engine/anim/tween.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "framework/zorvane.h"
#include "play/game_controller.h"
#include "play/interface_paths.h"
#include "rewards/ad_controller.h"
#include "rewards/tolvani_ads_manager.h"
#include "ui/layer_group.h"

namespace pondrix {
namespace {

constexpr const char* kGuideName = "guide";

// Returns the hub's own record, not a copy, so the writes in in_game_call and settlement change
// shared data. It is null without a hub, which each caller checks.
PlayerData* hub_player_record() {
  Zorvane* hub = Zorvane::Instance();
  return hub ? &hub->player_data : nullptr;
}

void play_click_sound() {
  EventController::SendMessage(Audio_Event::Click);
}

// Both open_layer overloads do nothing when this returns null, so an action passed to the second
// one is dropped and never runs.
LayerGroup* layers(std::string_view key) {
  LayerGroup* group = LayerGroup::Instance();
  if (!group) {
    engine::log_error(std::string("GameUIController: no layers to open \"") + std::string(key) +
                      "\"");
  }
  return group;
}

void open_layer(std::string_view key) {
  if (LayerGroup* group = layers(key)) group->open_layer(key);
}

void open_layer(std::string_view key, std::function<void()> action) {
  if (LayerGroup* group = layers(key)) group->open_layer(key, std::move(action));
}

// The level begins: the flow's two states, in order.
void start_level() {
  EventController::SendMessage(Game_State::Enter_Game);
  EventController::SendMessage(Game_State::In_Game);
}

void set_alpha(engine::GameObject* object, float alpha) {
  if (!object) return;
  if (auto* group = object->get_component<engine::CanvasGroup>()) group->alpha = alpha;
}

// A slide of the local x to `x`.
engine::Tween slide_x(engine::GameObject& object, float x, double seconds, engine::Ease ease) {
  return engine::tween_local_move_axis(object, engine::Axis::x, x, seconds).ease(ease);
}

void place_x(engine::GameObject* object, float x) {
  if (!object) return;
  const engine::Vec3 p = object->transform().local_position();
  object->transform().set_local_position({x, p.y, 0});
}

}  // namespace

void GameUIController::on_create() {
  instance = this;
  enter_main_action = make_handler([this] { enter_main_call(); });
  in_main_action = make_handler([this] { in_main_call(); });
  enter_game_action = make_handler([this] { enter_game_call(); });
  in_game_action = make_handler([this] { in_game_call(); });
  game_over_action = make_handler([this] { game_over_call(); });
  game_success_action = make_handler([this] { game_success_call(); });
  click_start_action = make_handler([this] { click_start_call(); });
  // Every slide travels from or to the laid-out place: a slide cut short (a skip stops every
  // tween) must not shift where the next one starts.
  for (const char* path : kSlidPaths) {
    if (const engine::GameObject* object = game_object().find(path)) {
      homes_.emplace_back(path, object->transform().local_position().x);
    }
  }
  // Must follow the loop above: the buttons are placed relative to home_x, and measuring them
  // afterwards would record the hidden place as their home.
  hide_game_buttons();
  bind_buttons();
}

// Paths are compared by text, not by pointer. A result of 0 can also be a real home, so a caller
// cannot detect an unknown path; an element that slides has to be listed in kSlidPaths.
float GameUIController::home_x(const char* path) const {
  for (const auto& [p, x] : homes_) {
    if (std::string_view(p) == path) return x;
  }
  return 0;
}

void GameUIController::bind_buttons() {
  const std::pair<const char*, void (GameUIController::*)()> bindings[] = {
      {ui_paths::kStartButton, &GameUIController::on_click_start},
      {ui_paths::kSkipButton, &GameUIController::on_click_skip},
      {ui_paths::kRestartButton, &GameUIController::on_click_restart},
      {ui_paths::kSetButton, &GameUIController::on_click_set},
      {ui_paths::kStoreButton, &GameUIController::on_click_store},
      {ui_paths::kSignButton, &GameUIController::on_click_sign},
      {ui_paths::kZhuanButton, &GameUIController::on_click_zhuan},
      {ui_paths::kDoorButton, &GameUIController::on_click_door},
      {ui_paths::kOpenButton, &GameUIController::on_click_open},
  };
  const engine::Handle<GameUIController> self(this);
  for (const auto& [path, handler] : bindings) {
    engine::GameObject* object = game_object().find(path);
    engine::Button* button = object ? object->get_component<engine::Button>() : nullptr;
    if (!button) {
      engine::log_error(std::string("GameUIController: no button at \"") + path + "\"");
      continue;
    }
    // The member pointer is copied into the listener, since the bindings table is gone once this
    // method returns.
    button->on_click.add_listener([self, handler] {
      if (GameUIController* controller = self.get()) (controller->*handler)();
    });
  }
}

// on_enable and on_disable both walk this list, so an event added here is subscribed and removed
// in step. The pointers refer to members and are valid only while this component lives.
std::array<std::pair<EventKey, const EventHandler*>, 7> GameUIController::subscriptions() const {
  return {{{Game_State::Enter_Main, &enter_main_action},
           {Game_State::In_Main, &in_main_action},
           {Game_State::Enter_Game, &enter_game_action},
           {Game_State::In_Game, &in_game_action},
           {Game_State::Game_Over, &game_over_action},
           {Game_State::Success, &game_success_action},
           {UIEvent::Click_Start, &click_start_action}}};
}

void GameUIController::on_enable() {
  for (const auto& [key, handler] : subscriptions()) EventController::AddListener(key, *handler);
}

void GameUIController::on_disable() {
  for (const auto& [key, handler] : subscriptions()) EventController::RemoveListener(key, *handler);
}

void GameUIController::on_start() {
  ADController::show_online();
  EventController::SendMessage(UIEvent::Default_Currency);
  const PlayerData* data = hub_player_record();
  if (!data || !data->first_game) return;
  // A new player meets the level first; these come back with the first return to the main screen.
  for (const char* path :
       {ui_paths::kZhuanButton, ui_paths::kSignButton, ui_paths::kOnlineButton}) {
    if (engine::GameObject* object = game_object().find(path)) object->set_active(false);
  }
}

void GameUIController::on_destroy() {
  if (instance.get() == this) instance = nullptr;
}

void GameUIController::on_click_start() {
  TolvaniAdsManager::ShowBanner(0);
  play_click_sound();
  PlayerData* data = hub_player_record();
  if (!data) {
    engine::log_error("GameUIController: no hub, so no stamina to start with");
    return;
  }
  // Nothing slides from here directly: the message reaches click_start_call through the
  // subscription, and that calls leave_main.
  if (data->can_game()) {
    EventController::SendMessage(UIEvent::Click_Start);
    return;
  }
  // The stamina window runs this once the player has refilled or paid: the play is paid for, so
  // no recommendation panel and no further point.
  const engine::Handle<GameUIController> self(this);
  open_layer("PH", [self] {
    if (GameUIController* controller = self.get()) controller->leave_main(&start_level);
  });
}

// first_game is read when the slide has ended, not at the press. A new player goes straight into
// the level; otherwise, and also without a hub, show_recommend takes over.
void GameUIController::click_start_call() {
  leave_main([] {
    const PlayerData* data = hub_player_record();
    if (data && data->first_game) {
      start_level();
    } else {
      ADController::show_recommend();
    }
  });
}

// Only the start button's slide carries `then`, so a missing button among the other four delays
// nothing. Without a start button `then` runs at once, before the others begin to move.
void GameUIController::leave_main(std::function<void()> then) {
  engine::GameObject& root = game_object();
  if (engine::GameObject* start = root.find(ui_paths::kStartButton)) {
    // Disabled before it moves, so a second press during the slide starts nothing.
    if (auto* button = start->get_component<engine::Button>()) button->set_enabled(false);
    slide_x(*start, home_x(ui_paths::kStartButton) - kStartTravel, kMainSlideSeconds,
            engine::Ease::sine_in)
        .on_complete(std::move(then));
  } else {
    engine::log_error("GameUIController: no start button; the level starts at once");
    if (then) then();
  }
  // The sign picks the side: a store button with its home at 400 ends at 700, and an online button
  // at -400 ends at -700.
  const std::pair<const char*, float> others[] = {{ui_paths::kStoreButton, kHeadTravel},
                                                  {ui_paths::kSignButton, kHeadTravel},
                                                  {ui_paths::kZhuanButton, -kHeadTravel},
                                                  {ui_paths::kOnlineButton, -kHeadTravel}};
  for (const auto& [path, dx] : others) {
    if (engine::GameObject* object = root.find(path)) {
      (void)slide_x(*object, home_x(path) + dx, kMainSlideSeconds, engine::Ease::sine_out);
    }
  }
}

// The start button, disabled by leave_main, is enabled again only when its delayed slide back has
// ended. show_sign(true) runs at that same moment, even if the button has been destroyed by then.
void GameUIController::return_main() {
  engine::GameObject& root = game_object();
  if (engine::GameObject* start = root.find(ui_paths::kStartButton)) {
    // Back to its laid-out place, wherever an interrupted slide left it.
    const engine::Handle<engine::GameObject> held(start);
    engine::tween_local_move_axis(*start, engine::Axis::x, 0, kMainSlideSeconds)
        .ease(engine::Ease::sine_out)
        .delay(kStartReturnDelay)
        .on_complete([held] {
          if (engine::GameObject* object = held.get()) {
            if (auto* button = object->get_component<engine::Button>()) button->set_enabled(true);
          }
          ADController::show_sign(true);
        });
  }
  if (engine::GameObject* store = root.find(ui_paths::kStoreButton)) {
    (void)slide_x(*store, home_x(ui_paths::kStoreButton), kMainSlideSeconds,
                  engine::Ease::sine_out);
  }
  for (const char* path :
       {ui_paths::kSignButton, ui_paths::kZhuanButton, ui_paths::kOnlineButton}) {
    if (engine::GameObject* object = root.find(path)) {
      object->set_active(true);
      (void)slide_x(*object, home_x(path), kMainSlideSeconds, engine::Ease::sine_out);
    }
  }
}

// The two buttons hide on opposite sides, skip at its home + 300 and restart at its home - 300.
// The target comes from the home and not from the present place, so repeated calls do not push
// them further out.
void GameUIController::hide_game_buttons() {
  place_x(game_object().find(ui_paths::kSkipButton), home_x(ui_paths::kSkipButton) + kHeadTravel);
  place_x(game_object().find(ui_paths::kRestartButton),
          home_x(ui_paths::kRestartButton) - kHeadTravel);
}

void GameUIController::on_click_skip() {
  play_click_sound();
  const engine::Handle<GameUIController> self(this);
  // The level is won in this callback, not at the press. With no GameController the state check is
  // passed over and the skip counts. Game_Over then reaches game_over_call, which hides the
  // buttons and starts the settlement.
  ADController::show_video([self] {
    // A second video asked for before the first answered, or one answered after the level
    // ended, must not win the level again.
    if (const GameController* flow = GameController::Instance();
        flow && flow->m_state != Game_State::Enter_Game && flow->m_state != Game_State::In_Game) {
      engine::log("skip: the level is over; the video changes nothing");
      return;
    }
    // The level counts as won: nothing of the game screen may keep moving into the result.
    if (GameUIController* controller = self.get()) engine::kill_all_tweens(controller->scene());
    // Sent after the tweens are stopped, so that a tween started by a listener is not stopped
    // along with the old ones.
    EventController::SendMessage(Game_State::Game_Over);
    EventController::SendMessage(Game_Event::Firework);
  });
}

void GameUIController::on_click_restart() {
  play_click_sound();
  ADController::show_insertscreen();
  engine::log("456");
  // The record button hides now and comes back once the curtain has faded over the new board.
  open_layer("Load", [] { ADController::restart_game_success(); });
  ADController::restart_game_call();
  EventController::SendMessage(Game_Event::Restart);
}

void GameUIController::on_click_set() {
  play_click_sound();
  open_layer("Set");
}

void GameUIController::on_click_store() {
  play_click_sound();
  // Until the store has its content, the layer is an empty object that would open unseen and
  // never close.
  const LayerGroup* group = LayerGroup::Instance();
  const engine::GameObject* store = group ? group->layer("Store") : nullptr;
  if (!store || store->child_count() == 0) {
    engine::log("GameUIController: the store has nothing to show yet");
    return;
  }
  open_layer("Store");
}

void GameUIController::on_click_sign() {
  ADController::show_sign(false);
}

void GameUIController::on_click_zhuan() {
  ADController::show_turntable(false, {}, true);
}

// The first nine taps only count, the 10th shows the open button, 11 and 12 change nothing, and
// the 13th hides it and resets the count. The next reveal then takes ten more taps.
void GameUIController::on_click_door() {
  ++door_count;
  engine::GameObject* open = game_object().find(ui_paths::kOpenButton);
  if (door_count == kDoorReveal) {
    if (open) open->set_active(true);
  } else if (door_count >= kDoorHide) {
    if (open) open->set_active(false);
    door_count = 0;
  }
}

void GameUIController::on_click_open() {
  open_layer("Door");
}

// The curtain is opened before Create_Map is sent, so the board changes behind it. The callback
// runs later and sends its two messages even if this controller is gone; only the slide back
// depends on the handle.
void GameUIController::enter_main_call() {
  const engine::Handle<GameUIController> self(this);
  open_layer("Load", [self] {
    EventController::SendMessage(Game_Event::Map_Load_Success);
    EventController::SendMessage(Game_State::In_Main);
    if (GameUIController* controller = self.get()) controller->return_main();
  });
  EventController::SendMessage(Game_Event::Create_Map);
}

void GameUIController::in_main_call() {
  set_alpha(game_object().find(ui_paths::kCashGroup), 1);
  set_alpha(game_object().find(ui_paths::kPowerGroup), 1);
  EventController::SendMessage(UIEvent::Update_Level);
}

void GameUIController::enter_game_call() {
  set_alpha(game_object().find(ui_paths::kCashGroup), 0);
  set_alpha(game_object().find(ui_paths::kPowerGroup), 0);
}

// The play is counted and saved as soon as the state arrives, before the buttons are in place, so
// a level that is left early still counts. Without a hub the slides still run, but there is no
// count and no guide.
void GameUIController::in_game_call() {
  PlayerData* data = hub_player_record();
  if (data) {
    ++data->play_count;
    data->save();
  }
  if (engine::GameObject* skip = game_object().find(ui_paths::kSkipButton)) {
    (void)slide_x(*skip, home_x(ui_paths::kSkipButton), kGameSlideSeconds,
                  engine::Ease::sine_out);
  }
  if (engine::GameObject* restart = game_object().find(ui_paths::kRestartButton)) {
    // Play begins only once the buttons are in place.
    slide_x(*restart, home_x(ui_paths::kRestartButton), kGameSlideSeconds, engine::Ease::sine_out)
        .on_complete([] {
      if (GameController* flow = GameController::Instance()) flow->m_state = Game_State::In_Game;
    });
  } else if (GameController* flow = GameController::Instance()) {
    // With no restart button there is no slide end to wait for, so play begins at once instead of
    // never.
    flow->m_state = Game_State::In_Game;
  }
  if (!data || data->level != 0) return;
  const engine::GameObject* original = guide.get();
  if (!original) {
    engine::log_error("GameUIController: no guide template for the first level");
    return;
  }
  engine::GameObject& copy = scene().instantiate(*original, &game_object());
  // game_success_call finds the copy by this name to destroy it, so both places must use
  // kGuideName.
  copy.set_name(kGuideName);
  copy.transform().set_local_position({0, 0, 0});
  copy.transform().set_local_scale({1, 1, 1});
}

void GameUIController::game_over_call() {
  hide_game_buttons();
  start_routine(settlement());
}

// The wait is in real time, so a changed game time scale does not stretch it. first_game is
// cleared and saved before the messages go out, so their listeners see the first game as finished.
// Success then comes back to this class as game_success_call.
engine::Routine GameUIController::settlement() {
  co_await engine::wait_realtime(kSettlementSeconds);
  if (PlayerData* data = hub_player_record(); data && data->first_game) {
    data->first_game = false;
    data->save();
  }
  EventController::SendMessage(Game_State::Game_Settlement);
  EventController::SendMessage(Game_State::Success);
}

void GameUIController::game_success_call() {
  open_layer("Success");
  // Removes the copy made by in_game_call; when a level had no guide, nothing is found and nothing
  // happens.
  if (engine::GameObject* shown = game_object().find(kGuideName)) scene().destroy(*shown);
}

}  // namespace pondrix
