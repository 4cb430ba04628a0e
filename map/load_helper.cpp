#include "map/load_helper.h"

#include <utility>

#include "engine/anim/tween.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

namespace pondrix {

void LoadHelper::on_create() {
  if (!game_object().get_component<engine::CanvasGroup>()) {
    game_object().add_component<engine::CanvasGroup>();
  }
}

void LoadHelper::on_enable() {
  auto* group = game_object().get_component<engine::CanvasGroup>();
  if (!group) return;
  group->alpha = 1;
  engine::tween_fade(*group, 0, kFadeSeconds).delay(kOpaqueSeconds).on_complete([this] {
    faded();
  });
}

void LoadHelper::on_disable() {
  // A curtain hidden early must not finish an old fade when it is shown again.
  engine::kill_tweens(game_object());
}

void LoadHelper::faded() {
  // Taken out before it runs: an action handed over meanwhile waits for the next showing.
  std::function<void()> action = std::move(callback);
  callback = nullptr;
  if (action) action();
  game_object().set_active(false);
}

}  // namespace pondrix
