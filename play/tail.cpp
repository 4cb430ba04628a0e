/*
 * Switches the trail renderer on its own object on and off as the flow enters a game and returns
 * to the main screen.
 */
#include "play/tail.h"

#include "engine/core/game_object.h"
#include "engine/render/trail_renderer.h"

namespace pondrix {

// Kept as members so that the handlers removed on disable are the ones added on enable.
void Tail::on_create() {
  in_game_action = make_handler([this] { enter_game_call(); });
  in_main_action = make_handler([this] { enter_main_call(); });
}

void Tail::on_enable() {
  EventController::AddListener(Game_State::In_Game, in_game_action);
  EventController::AddListener(Game_State::In_Main, in_main_action);
}

void Tail::on_disable() {
  EventController::RemoveListener(Game_State::In_Game, in_game_action);
  EventController::RemoveListener(Game_State::In_Main, in_main_action);
}

void Tail::enter_game_call() {
  if (auto* trail = game_object().get_component<engine::TrailRenderer>()) trail->set_enabled(true);
}

void Tail::enter_main_call() {
  if (auto* trail = game_object().get_component<engine::TrailRenderer>()) {
    // Disables only the renderer, so this component keeps listening for the next In_Game.
    trail->set_enabled(false);
  }
}

}  // namespace pondrix
