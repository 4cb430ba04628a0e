/*
 * Ties the success event of the mesh's animator to a handler that puts the animator back to state
 * 0 and clears the parent piece's moving flag.
 */
#include "play/player_animation_helper.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "play/player_animation_clips.h"
#include "play/player_controller.h"

namespace pondrix {

void PlayerAnimationHelper::on_create() {
  engine::GameObject* parent = game_object().parent();
  // With no parent or no controller on it the handle stays null, and the event then resets only
  // the animator.
  papa = engine::Handle<PlayerController>(parent ? parent->get_component<PlayerController>()
                                                 : nullptr);
  if (auto* animator = game_object().get_component<engine::Animator>()) {
    animator->on_event(kPlayerAnimationSuccessEvent, [this] { on_animation_success(); });
  }
}

void PlayerAnimationHelper::on_animation_success() {
  if (auto* animator = game_object().get_component<engine::Animator>()) animator->set_state(0);
  if (PlayerController* piece = papa.get()) piece->is_moving = false;
}

}  // namespace pondrix
