#pragma once

#include "engine/core/component.h"

namespace engine {

// Opacity and pointer input of an interface subtree, as one switch: the drawn alpha of every
// element below is multiplied by `alpha`; with `interactable` false no control below takes
// clicks; with `blocks_raycasts` false pointer input passes through the subtree.
class CanvasGroup : public Cloneable<CanvasGroup> {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocks_raycasts = true;

  [[nodiscard]] const char* type_name() const override { return "CanvasGroup"; }
};

}  // namespace engine
