#pragma once

#include "engine/core/component.h"

namespace engine {

class GameObject;

// Opacity and pointer input of an interface subtree, as one switch: the drawn alpha of every
// element below is multiplied by `alpha`; with `interactable` false no control below takes
// clicks (and controls show their disabled look); with `blocks_raycasts` false pointer input
// passes through the subtree to whatever lies below. Groups nest: alphas multiply, and any
// group above that is not interactable or does not block makes the whole subtree so.
class CanvasGroup : public Cloneable<CanvasGroup> {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocks_raycasts = true;

  [[nodiscard]] const char* type_name() const override { return "CanvasGroup"; }
};

// The product of the enabled groups' alphas from `object` up to its root.
[[nodiscard]] float group_alpha(const GameObject& object);
// False when an enabled group on `object` or above is not interactable.
[[nodiscard]] bool groups_interactable(const GameObject& object);
// False when an enabled group on `object` or above lets pointer input through.
[[nodiscard]] bool groups_block_raycasts(const GameObject& object);

}  // namespace engine
