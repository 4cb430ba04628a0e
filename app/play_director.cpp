#include "app/play_director.h"

#include <string>

#include "engine/anim/tween.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/zorvane.h"
#include "play/game_controller.h"
#include "play/player_controller.h"
#include "rewards/ad_controller.h"
#include "ui/layer_group.h"
#include "ui/success_helper.h"

namespace pondrix::app {
namespace {

// The game screen's buttons take this long to slide in; moves count after it.
constexpr double kButtonsSeconds = 0.5;
// The result screen's place between the win and the next board.
constexpr double kSettlementSeconds = 2.0;
// The header buttons travel this far, and this long, between the main and the game screen.
constexpr float kButtonSlide = 300;
constexpr double kButtonSlideSeconds = 0.35;

engine::Routine enter_play(bool* entering) {
  co_await engine::wait_seconds(PlayerController::kDropSeconds + 0.2);
  EventController::SendMessage(Game_State::Enter_Game);
  EventController::SendMessage(Game_State::In_Game);
  co_await engine::wait_seconds(kButtonsSeconds);
  if (GameController* flow = GameController::Instance()) flow->m_state = Game_State::In_Game;
  *entering = false;
}

engine::Routine settle_and_level_up() {
  co_await engine::wait_realtime(kSettlementSeconds);
  EventController::SendMessage(Game_State::Game_Settlement);
  EventController::SendMessage(Game_State::Success);
  // The result screen levels up, pays the reward and returns to the main screen itself.
  LayerGroup* layers = LayerGroup::Instance();
  engine::GameObject* result = layers ? layers->layer("Success") : nullptr;
  if (result && result->get_component<SuccessHelper>()) {
    layers->open_layer("Success");
    co_return;
  }
  EventController::SendMessage(Game_Event::Level_Up);
  EventController::SendMessage(Game_State::Enter_Main);
}

}  // namespace

void PlayDirector::on_create() {
  if (start_level >= 0) {
    if (Zorvane* hub = Zorvane::Instance()) hub->player_data.level = start_level;
  }
  landed_action = make_handler([this] { landed(); });
  won_action = make_handler([this] { won(); });
  main_action = make_handler([this] { back_to_main(); });
  enter_game_action = make_handler([this] { slide_buttons(kButtonSlide); });
}

void PlayDirector::on_start() {
  const std::pair<engine::GameObject*, void (PlayDirector::*)()> buttons[] = {
      {skip_button.get(), &PlayDirector::on_click_skip},
      {restart_button.get(), &PlayDirector::on_click_restart}};
  for (const auto& [object, handler] : buttons) {
    engine::Button* button = object ? object->get_component<engine::Button>() : nullptr;
    if (!button) continue;
    button->on_click.remove_all_listeners();
    button->on_click.add_listener([this, handler = handler] { (this->*handler)(); });
  }
}

void PlayDirector::on_enable() {
  EventController::AddListener(Game_Event::Map_Load_Success, landed_action);
  EventController::AddListener(Game_State::Game_Over, won_action);
  EventController::AddListener(Game_State::Enter_Main, main_action);
  EventController::AddListener(Game_State::Enter_Game, enter_game_action);
}

void PlayDirector::on_disable() {
  EventController::RemoveListener(Game_Event::Map_Load_Success, landed_action);
  EventController::RemoveListener(Game_State::Game_Over, won_action);
  EventController::RemoveListener(Game_State::Enter_Main, main_action);
  EventController::RemoveListener(Game_State::Enter_Game, enter_game_action);
}

void PlayDirector::slide_buttons(float toward_centre) const {
  // Skip sits at the right edge, restart at the left: toward the centre is −x and +x.
  const std::pair<engine::GameObject*, float> buttons[] = {{skip_button.get(), -toward_centre},
                                                           {restart_button.get(), toward_centre}};
  for (const auto& [button, dx] : buttons) {
    if (!button) continue;
    const float x = button->transform().local_position().x;
    engine::tween_local_move_axis(*button, engine::Axis::x, x + dx, kButtonSlideSeconds)
        .ease(engine::Ease::sine_out);
  }
}

void PlayDirector::show_level() {
  const Zorvane* hub = Zorvane::Instance();
  if (!hub) return;
  if (cash_label) cash_label->text = std::to_string(hub->player_data.default_currency);
  if (power_label) power_label->text = std::to_string(hub->player_data.ph);
  // The level labels redraw themselves on this, as they will when the main screen is back.
  EventController::SendMessage(UIEvent::Update_Level);
}

void PlayDirector::landed() {
  show_level();
  const GameController* flow = GameController::Instance();
  // A restart keeps playing; only a fresh board enters play.
  if (entering_ || (flow && flow->m_state == Game_State::In_Game)) return;
  entering_ = true;
  start_routine(enter_play(&entering_));
}

void PlayDirector::won() {
  slide_buttons(-kButtonSlide);
  start_routine(settle_and_level_up());
}

void PlayDirector::on_click_skip() {
  EventController::SendMessage(Audio_Event::Click);
  // A completed video counts the level as won; anything else changes nothing.
  // The answer comes later, on the main thread; the director may be gone by then.
  const engine::Handle<PlayDirector> self(*this);
  ADController::show_video([self] {
    if (!self) return;
    if (GameController* flow = GameController::Instance()) {
      if (flow->m_state != Game_State::In_Game) return;
    }
    // Whatever was moving stops where it is: the level is over.
    engine::kill_all_tweens(self->scene());
    EventController::SendMessage(Game_State::Game_Over);
    EventController::SendMessage(Game_Event::Firework);
  });
}

void PlayDirector::on_click_restart() {
  const GameController* flow = GameController::Instance();
  if (flow && flow->m_state != Game_State::In_Game) return;
  EventController::SendMessage(Audio_Event::Click);
  ADController::show_insertscreen();
  engine::log("456");
  // The same board is built again at once; the curtain hides the rebuild, and the record button
  // comes back once it has faded.
  if (LayerGroup* layers = LayerGroup::Instance()) {
    layers->open_layer("Load", [] { ADController::restart_game_success(); });
  }
  ADController::restart_game_call();
  EventController::SendMessage(Game_Event::Restart);
}

void PlayDirector::back_to_main() {
  // The next board (or the same one, after running out of steps) is built under the curtain;
  // when the curtain has faded the piece drops on it.
  LayerGroup* layers = LayerGroup::Instance();
  if (layers) {
    layers->open_layer("Load", [] {
      EventController::SendMessage(Game_Event::Map_Load_Success);
      EventController::SendMessage(Game_State::In_Main);
    });
  }
  EventController::SendMessage(Game_Event::Create_Map);
  if (!layers) {
    engine::log_warning("no layer stack: the next board appears without the curtain");
    EventController::SendMessage(Game_Event::Map_Load_Success);
    EventController::SendMessage(Game_State::In_Main);
  }
}

}  // namespace pondrix::app
