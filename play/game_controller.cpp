/*
 * Keeps the flow state in step with the event bus and decides when a board is won. on_create makes
 * the handlers, on_enable adds them and on_disable removes them, so creation has to come first.
 * on_start asks for the map and the music, then starts the delayed placement. From there each
 * tile's first touch raises a count, and the touch that brings it to the total announces the win.
 */
#include "play/game_controller.h"

#include <string>

#include "engine/core/log.h"
#include "rewards/ad_controller.h"
#include "rewards/plan_manager.h"
#include "rewards/tolvani_ads_manager.h"

namespace pondrix {
namespace {

// One second of real time after play begins, the share panel's screenshot is taken.
engine::Routine screenshot_routine() {
  co_await engine::wait_realtime(1);
  // Looked up after the wait, so a manager that came or went during that second is handled
  // correctly.
  if (PlanManager* plan = PlanManager::Instance()) plan->SetCapture();
}

// One second of real time after the first board, the game-start placement runs.
engine::Routine game_start_routine() {
  co_await engine::wait_realtime(1);
  ADController::get_more_ad(ADController::game_start);
}

}  // namespace

void GameController::on_create() {
  instance = this;
  // The handlers capture this component, so they must be off the bus before it is destroyed.
  enter_main_action = make_handler([this] { enter_main_call(); });
  in_main_action = make_handler([this] { in_main_call(); });
  enter_game_action = make_handler([this] { enter_game_call(); });
  in_game_action = make_handler([this] { in_game_call(); });
  game_over_action = make_handler([this] { game_over_call(); });
  game_settlement_action = make_handler([this] { game_settlement_call(); });
  game_success_action = make_handler([this] { game_success_call(); });
  game_failed_action = make_handler([this] { game_failed_call(); });
  click_start_action = make_handler([this] { click_start_call(); });
}

void GameController::on_enable() {
  EventController::AddListener(Game_State::Enter_Main, enter_main_action);
  EventController::AddListener(Game_State::In_Main, in_main_action);
  EventController::AddListener(Game_State::Enter_Game, enter_game_action);
  EventController::AddListener(Game_State::In_Game, in_game_action);
  EventController::AddListener(Game_State::Game_Over, game_over_action);
  EventController::AddListener(Game_State::Game_Settlement, game_settlement_action);
  EventController::AddListener(Game_State::Success, game_success_action);
  EventController::AddListener(Game_State::Failed, game_failed_action);
  EventController::AddListener(UIEvent::Click_Start, click_start_action);
}

void GameController::on_disable() {
  // Mirrors on_enable pair by pair; a listener added there needs its removal here, or it would
  // still be called while the component is disabled.
  EventController::RemoveListener(Game_State::Enter_Main, enter_main_action);
  EventController::RemoveListener(Game_State::In_Main, in_main_action);
  EventController::RemoveListener(Game_State::Enter_Game, enter_game_action);
  EventController::RemoveListener(Game_State::In_Game, in_game_action);
  EventController::RemoveListener(Game_State::Game_Over, game_over_action);
  EventController::RemoveListener(Game_State::Game_Settlement, game_settlement_action);
  EventController::RemoveListener(Game_State::Success, game_success_action);
  EventController::RemoveListener(Game_State::Failed, game_failed_action);
  EventController::RemoveListener(UIEvent::Click_Start, click_start_action);
}

void GameController::on_start() {
  EventController::SendMessage(Game_Event::Create_Map);
  EventController::SendMessage(Audio_Event::BGM);
  start_routine(game_start_routine());
}

void GameController::on_destroy() {
  // An older controller destroyed late must not clear the pointer to a newer one.
  if (instance == this) instance = nullptr;
}

void GameController::enter_main_call() {
  // The state is stored before the placement is requested, so code run by the request already
  // reads Enter_Main.
  m_state = Game_State::Enter_Main;
  ADController::get_more_ad(ADController::game_end);
}

void GameController::in_game_call() {
  start_routine(screenshot_routine());
}

void GameController::active_slideway() {
  ++active_slideway_count;
  engine::log(std::to_string(active_slideway_count) + "/" + std::to_string(all_of_slideway));
  // Equality lets the win go out once: with 12 tiles the 12th call passes and a 13th would not.
  // The total has to be set and the count reset before the first touch; with a total still at 0,
  // the first call compares 1 with 0 and returns.
  if (active_slideway_count != all_of_slideway) return;
  engine::log("win");
  TolvaniAdsManager::CloseBanner(0);
  // The flow change is sent ahead of the firework.
  EventController::SendMessage(Game_State::Game_Over);
  EventController::SendMessage(Game_Event::Firework);
}

}  // namespace pondrix
