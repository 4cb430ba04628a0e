#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace pondrix {

class PlayerController;

// On the piece's "Mesh" child: the end of an arrival clip puts the mesh back to rest and frees
// the piece for the next move.
class PlayerAnimationHelper : public engine::Cloneable<PlayerAnimationHelper> {
 public:
  // The piece this mesh belongs to, found at creation on the parent.
  engine::Handle<PlayerController> papa;

  void on_animation_success();

  [[nodiscard]] const char* type_name() const override { return "PlayerAnimationHelper"; }

 protected:
  void on_create() override;
};

}  // namespace pondrix
