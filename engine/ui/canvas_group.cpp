/*
 * Answers three questions about an object by walking from it to its root and combining the enabled
 * CanvasGroups on the way. A disabled group counts as absent, and nothing is cached between calls.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

float group_alpha(const GameObject& object) {
  float alpha = 1;
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (const auto* g = o->get_component<CanvasGroup>(); g && g->enabled()) {
      // Clamping each group first means an alpha of 2 cannot make up for a 0.5 above it: the
      // product stays 0.5.
      alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    }
  }
  return alpha;
}

bool groups_interactable(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (const auto* g = o->get_component<CanvasGroup>(); g && g->enabled() && !g->interactable) {
      return false;
    }
  }
  return true;
}

bool groups_block_raycasts(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (const auto* g = o->get_component<CanvasGroup>(); g && g->enabled() && !g->blocks_raycasts) {
      return false;
    }
  }
  return true;
}

}  // namespace engine
