/*
 * Keeps the step counter in line with the game flow through three event listeners. Entering a game
 * shows the holder and has the piece set its steps, returning to the main screen hides it, and
 * each step event copies the piece's count into the text.
 */
#include "play/step_helper.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "play/player_controller.h"

namespace pondrix {

// The handlers are made once and kept, because on_disable must hand RemoveListener the same ones
// that on_enable added.
void StepHelper::on_create() {
  enter_game_action = make_handler([this] { enter_game_call(); });
  enter_main_action = make_handler([this] { enter_main_call(); });
  update_step_action = make_handler([this] { step_change(); });
}

void StepHelper::on_enable() {
  EventController::AddListener(Game_State::Enter_Game, enter_game_action);
  EventController::AddListener(Game_State::Enter_Main, enter_main_action);
  EventController::AddListener(Game_Event::Update_Step, update_step_action);
}

void StepHelper::on_disable() {
  EventController::RemoveListener(Game_State::Enter_Game, enter_game_action);
  EventController::RemoveListener(Game_State::Enter_Main, enter_main_action);
  EventController::RemoveListener(Game_Event::Update_Step, update_step_action);
}

void StepHelper::enter_game_call() {
  if (engine::GameObject* holder = son.get()) holder->set_active(true);
  if (PlayerController* piece = PlayerController::Instance()) piece->update_step();
}

void StepHelper::enter_main_call() {
  // Hides the holder, not this component: once disabled, it would no longer hear the Enter_Game
  // that shows the counter again.
  if (engine::GameObject* holder = son.get()) holder->set_active(false);
}

void StepHelper::step_change() {
  engine::Text* text = show.get();
  const PlayerController* piece = PlayerController::Instance();
  // Without a text or a piece the last number stays.
  if (text && piece) text->text = std::to_string(piece->step);
}

}  // namespace pondrix
