#include "ui/firework_helper.h"

#include <vector>

#include "engine/core/game_object.h"

namespace pondrix {

void FireworkHelper::on_create() {
  firework_action = make_handler([this] { firework_call(); });
}

void FireworkHelper::on_enable() {
  EventController::AddListener(Game_Event::Firework, firework_action);
}

void FireworkHelper::on_disable() {
  EventController::RemoveListener(Game_Event::Firework, firework_action);
}

void FireworkHelper::firework_call() {
  // An effect's enable hook runs inside set_active and may re-parent or destroy things; walk
  // handles taken before the first one goes off.
  std::vector<engine::Handle<engine::GameObject>> effects;
  const engine::GameObject& own = game_object();
  for (std::size_t i = 0; i < own.child_count(); ++i) effects.emplace_back(own.child(i));
  for (const auto& effect : effects) {
    if (engine::GameObject* e = effect.get()) e->set_active(true);
  }
}

}  // namespace pondrix
