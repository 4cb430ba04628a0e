#pragma once

#include "engine/core/component.h"

namespace pondrix {

// Drives the dent animation on a slideway tile's first child, which the tile activates on its
// first touch. The animator beside it plays the dent once and ends with an event bound to
// on_animation_success, which hands the tile back its renderer and removes this child.
class SlidewayAnimationHelper : public engine::Cloneable<SlidewayAnimationHelper> {
 public:
  // The name of the dent mesh under this object.
  static constexpr const char* kDentChild = "Slide_Dent";

  // Colours the dent mesh in the player's colour; runs each time the object is enabled.
  void init();
  // The end of the dent animation (an animation event; no code calls it).
  void on_animation_success();

  [[nodiscard]] const char* type_name() const override { return "SlidewayAnimationHelper"; }

 protected:
  void on_create() override;
  void on_enable() override { init(); }
};

}  // namespace pondrix
